// The free camera in the game: the request that runs it, the cheat marker,
// the fly speed, the turning with its pitch floor, and the cutscene takes
// listed from a small scratch folder.
#include <gtest/gtest.h>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/FreeCameraCtrl.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tests/support/files/ScratchFiles.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Runs the free camera inside a real game manager, with the pure-follow controller active beneath
// it. A request on the component takes effect at its next Update, which puts the free controller
// on top or takes it off. Most input tests then queue pad events or fill the input directly and
// call UpdateDesired themselves, without ticking the controller.
class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        CEntity* pEntity = m_pManager->CreateEntity("MainCamera", true);
        m_pCamera = CreateComponent<CCameraComponent>(FindType(CRntString("CCameraComponent")));
        ASSERT_TRUE(pEntity != nullptr && m_pCamera != nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 5000, 0.0f);
        pEntity->AddComponent(m_pCamera);
        pEntity->UpdateComponentCache();
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 15000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        // Gives the component another controller to run, so ending the free camera returns to an
        // ordinary one.
        m_pCamera->ActivateCtrlByName(m_pKeys->m_sPUREFOLLOW, true);
        m_pFree = static_cast<CFreeCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sFREECAMERA));
        // Confirms the unchecked cast above before any test uses the pointer.
        ASSERT_TRUE(CTypedObject::IsA(m_pFree, CFreeCameraCtrl::GetStaticType()));
        // The fly speed is static and outlives the fixture. Without this reset a test would start
        // with whatever speed the previous one reached.
        CFreeCameraCtrl::SetFlySpeed(CFreeCameraCtrl::kStartSpeed);
    }
    void TearDown() override {
        // The manager created the camera entity, so the fixture does not delete it. It goes before
        // the engine and the type registry.
        CGameManager::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CGlobalRntStringsMng::DestroyInstance();
        ShutdownTypeRegistry();
    }
    // The request raised and one camera frame run: the free camera on top.
    void StartFreeCamera() {
        m_pCamera->SetFreeCameraRequest(true);
        m_pCamera->Update(0.0f);
        ASSERT_EQ(m_pCamera->GetTopCtrl(), m_pFree);
    }
    // Queues one held event for the next ReadInput. A hold does not carry over: a test must queue
    // it again for each frame, and a frame without it counts as released.
    void Hold(uint32_t uButton) {
        SPadObserverData& pad = m_pFree->GetPadObserver();
        pad.m_aEvents[pad.m_iEventCount++] = SPadEvent{uButton, E_PAD_EVENT_HELD, 0.0f, 1.0f, 0};
    }
    // A missing section, a missing value and a stored false all read as not marked. GetBool has to
    // run before bValue is tested, which the left-to-right order of && ensures.
    bool Cheater() {
        bool bValue = false;
        CBlackboard::CSection* pSection = m_pManager->GetGameBlackboard().GetSection(CRntString("GAME"));
        return pSection != nullptr && pSection->GetBool(CRntString("I_AM_A_CHEATER"), bValue) && bValue;
    }

    CGameManager* m_pManager = nullptr;
    const CGlobalRntStringsMng* m_pKeys = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CFreeCameraCtrl* m_pFree = nullptr;
};

// The mode stat follows the request both ways, but the cheat marker is set once and is not taken
// back when the camera ends.
TEST_F(FreeCameraTest, RunsWhileRequestedAndMarksTheCheatForGood) {
    EXPECT_TRUE(m_pFree->IsDisabled());
    StartFreeCamera();
    EXPECT_TRUE(Cheater());
    EXPECT_FLOAT_EQ(base::stats::GetStat("FREE_CAMERA_MODE"), 1.0f);
    // The free camera starts with the direction given to Init, so switching to it does not turn
    // the view.
    EXPECT_EQ(m_pFree->m_vDesiredDir, CVector3D(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(m_pFree->QueryModeFlag());
    m_pCamera->SetFreeCameraRequest(false);
    m_pCamera->Update(0.0f);
    EXPECT_NE(m_pCamera->GetTopCtrl(), m_pFree);
    EXPECT_FLOAT_EQ(base::stats::GetStat("FREE_CAMERA_MODE"), 0.0f);
    EXPECT_TRUE(Cheater()) << "the marker stays";
}

TEST_F(FreeCameraTest, ReadOnlyBlackboardGetsNoMarker) {
    // Must be set before the camera starts, as the marker is written then. The camera itself still
    // runs, which StartFreeCamera asserts.
    m_pManager->GetGameBlackboard().m_bReadOnly = true;
    StartFreeCamera();
    EXPECT_FALSE(Cheater());
    m_pManager->GetGameBlackboard().m_bReadOnly = false;
}

TEST_F(FreeCameraTest, HeldL1SpeedsUpToItsCapAndReleaseResets) {
    StartFreeCamera();
    // Each held frame multiplies the speed by 1.25, starting from 800: 1000, 1250 and so on. After
    // 2441.40625 the next step would be about 3051.8, so it is cut to 3000 and stays there.
    const float kSpeeds[] = {1000.0f, 1250.0f, 1562.5f, 1953.125f, 2441.40625f, 3000.0f, 3000.0f};
    for (float fSpeed : kSpeeds) {
        Hold(512);
        m_pFree->ReadInput();
        EXPECT_TRUE(m_pFree->GetInput().m_bFast);
        m_pFree->UpdateDesired();
        EXPECT_FLOAT_EQ(CFreeCameraCtrl::GetFlySpeed(), fSpeed);
    }
    // No event was queued for this frame, so the button reads as released and the speed drops
    // straight back to 800.
    m_pFree->ReadInput();
    m_pFree->UpdateDesired();
    EXPECT_FLOAT_EQ(CFreeCameraCtrl::GetFlySpeed(), 800.0f);
}

TEST_F(FreeCameraTest, ForwardWinsOverBackwardAndFliesAtTheSpeed) {
    StartFreeCamera();
    const CVector3D vStart = m_pFree->m_vCurrentPos;
    Hold(2);
    Hold(1);
    // Both directions are held in the same frame. The view points along -z, so forward lowers z by
    // the speed of 800.
    m_pFree->ReadInput();
    m_pFree->UpdateDesired();
    EXPECT_NEAR(m_pFree->m_vDesiredPos.z, vStart.z - 800.0f, 0.01f);
    Hold(2);
    m_pFree->ReadInput();
    m_pFree->UpdateDesired();
    // Measured from the start and not from the previous desired position: the step is added to the
    // current position, which does not move because the controller is never ticked.
    EXPECT_NEAR(m_pFree->m_vDesiredPos.z, vStart.z + 800.0f, 0.01f);
}

// A pitch is undone when it leaves |d.z| under 0.3 and also smaller than before. Both conditions
// are needed, or a view already along x could not be pitched.
TEST_F(FreeCameraTest, PitchBelowTheFloorIsUndoneOnlyWhenItLowersDepth) {
    StartFreeCamera();
    // Nearly upward: one pitch raises |d.z| and stands, the other lowers it below 0.3 and is undone.
    const CVector3D vSteep = CVector3D(0.0f, 0.94f, -0.34f).GetNormalized();
    int32_t iUndone = 0;
    for (float fStick : {1.0f, -1.0f}) {
        // Each stick direction starts from the same view, so the second pass does not depend on
        // the first.
        m_pFree->m_vDesiredDir = vSteep;
        m_pFree->Input() = CFreeCameraCtrl::SInput();
        m_pFree->Input().m_fRightY = fStick;
        m_pFree->UpdateDesired();
        // An undone pitch leaves the direction where it was, to within about 0.00001.
        if (m_pFree->m_vDesiredDir.SquaredDistance(vSteep) < 1e-10f) ++iUndone;
        else EXPECT_GT(std::fabs(m_pFree->m_vDesiredDir.z), 0.3f);
    }
    // One of the two signs must be undone; the test leaves open which.
    EXPECT_EQ(iUndone, 1);
    // Along x (d.z = 0) a pitch is never undone.
    m_pFree->m_vDesiredDir = CVector3D(1.0f, 0.0f, 0.0f);
    m_pFree->Input().m_fRightY = 1.0f;
    // Here |d.z| starts at 0, under the floor, but a pitch cannot lower it further, so the turn
    // stands.
    m_pFree->UpdateDesired();
    EXPECT_GT(std::fabs(m_pFree->m_vDesiredDir.y), 0.1f);
}

// Stepping wraps at both ends, with -1 meaning that no take is selected. A selection also changes
// what the backward button does.
TEST_F(FreeCameraTest, TakesStepAroundAndASelectedTakeMakesBackwardLeave) {
    test_support::CScratchFiles files;
    files.Put("cutscenes/intro/takes/01/intro01.bqvcu", "x");
    files.Put("cutscenes/intro/takes/02/intro02.bqvcu", "x");
    files.Put("cutscenes/boss/boss.bqvcu", "x");
    StartFreeCamera();
    EXPECT_EQ(m_pFree->GetSelectedTake(), -1);
    // A step back from none selects the last take.
    m_pFree->StepTake(-1);
    EXPECT_EQ(m_pFree->GetTakes().GetCount(), 3);
    EXPECT_EQ(m_pFree->GetSelectedTake(), 2);
    m_pFree->StepTake(1);
    EXPECT_EQ(m_pFree->GetSelectedTake(), 0) << "past the last: the first";
    m_pFree->StepTake(-1);
    EXPECT_EQ(m_pFree->GetSelectedTake(), 2) << "back from the first: the last";

    // Forward still flies; backward now ends the free camera.
    const CVector3D vStart = m_pFree->m_vCurrentPos;
    Hold(1);
    m_pFree->ReadInput();
    m_pFree->UpdateDesired();
    EXPECT_NEAR(m_pFree->m_vDesiredPos.z, vStart.z - 800.0f, 0.01f);
    Hold(2);
    // With a take selected, backward withdraws the request instead of flying. The desired z
    // returns to the start, neither 800 further back nor at the point the forward step had set.
    m_pFree->ReadInput();
    m_pFree->UpdateDesired();
    EXPECT_FALSE(m_pCamera->IsFreeCameraRequested());
    EXPECT_NEAR(m_pFree->m_vDesiredPos.z, vStart.z, 0.01f);
    // The request is already gone, but the controller leaves the top only at this update.
    m_pCamera->Update(0.0f);
    EXPECT_NE(m_pCamera->GetTopCtrl(), m_pFree);
}

TEST_F(FreeCameraTest, FloorUnderTheCameraIsTheNearestTriangleBelow) {
    auto* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("l01"), CRntString("s01"));
    // Adds a level right triangle with its right angle at (fX0, fZ0). Its mean z is (2 * fZ0 +
    // fZ1) / 3, so -1000 and 2000 give 0.
    auto add = [&](float fY, float fX0, float fX1, float fZ0, float fZ1) {
        auto* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_LOGIC);
        pPolygon->InitTriangle(CVector3D(fX0, fY, fZ0), CVector3D(fX1, fY, fZ0), CVector3D(fX0, fY, fZ1));
        pScenario->GetPolygons().PushBack(pPolygon);
    };
    add(-500.0f, -1000.0f, 1000.0f, -1000.0f, 2000.0f);  // the floor, its corners' mean z 0
    add(-100.0f, 5000.0f, 6000.0f, -100.0f, 100.0f);     // higher, but off to the side
    add(-900.0f, -1000.0f, 1000.0f, -1000.0f, 2000.0f);  // below the floor
    add(400.0f, -1000.0f, 1000.0f, -1000.0f, 2000.0f);   // above the camera
    m_pManager->SetScenario(pScenario);
    // This point lies inside the wide triangles: 1100 / 2000 + 1300 / 3000 is about 0.98, under 1.
    // The free camera need not be running for the search.
    m_pFree->m_vCurrentPos = CVector3D(100.0f, 0.0f, 300.0f);
    CVector3D vFloor;
    ASSERT_TRUE(m_pFree->FindFloorUnderCamera(vFloor));
    // The x is the camera's own, y is the floor's -500 raised by 200, and z is the mean of the
    // triangle's corners, not the camera's 300.
    EXPECT_EQ(vFloor, CVector3D(100.0f, -300.0f, 0.0f));
    // Now below all four triangles, so none qualifies and the search reports failure.
    m_pFree->m_vCurrentPos = CVector3D(100.0f, -1000.0f, 300.0f);
    EXPECT_FALSE(m_pFree->FindFloorUnderCamera(vFloor));
    m_pManager->SetScenario(nullptr);
}

// Without scratch files the list is empty, and the step must leave -1 in place instead of wrapping
// to an index that does not exist.
TEST_F(FreeCameraTest, NoTakesLeaveTheSelectionAlone) {
    StartFreeCamera();
    m_pFree->StepTake(-1);
    EXPECT_EQ(m_pFree->GetTakes().GetCount(), 0);
    EXPECT_EQ(m_pFree->GetSelectedTake(), -1);
}

}  // namespace
