// Stages over the engine's scene slots (no device): the slot reset and the
// stage's camera, the slot's switches and "SCENE_BLEND" after ApplySceneBlend,
// and what the destructor leaves behind.
#include <gtest/gtest.h>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/manager/SceneSlot.h"
#include "engine/scene/services/BaseSceneDrawService.h"
#include "gui/core/Stage.h"

using base::global::CRntString;
using GUI::CStage;

namespace {

// The fixture's helpers read this slot, so a stage or camera under test has to be put on the same
// one. Valid indices run from 0 to 7, as the last test shows by having -1 and 8 refused.
constexpr int kSlot = 2;

class StageTest : public ::testing::Test {
protected:
    StageTest() {
        // The allocator has to be in place first, because the scene manager on the next line is
        // created through base::mem.
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    }
    ~StageTest() override {
        // A stage that is a local of a test body is destroyed before this destructor runs, so its
        // own destructor still finds the engine.
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    static engine::scene::CSceneSlot* Slot() { return CEngine::GetInstance()->GetSceneSlot(kSlot); }
    // The blend the slot's HUD draw service was last given.
    static float SceneBlend() {
        // Neither cast is checked at run time: the slot's draw service has to be a
        // CBaseSceneDrawService and its render service the post-process one.
        auto* pService = static_cast<engine::scene::services::CBaseSceneDrawService*>(
            CEngine::GetInstance()->GetSceneManager()->GetDrawService(kSlot));
        return static_cast<engine::render::services::CPostprocessStd2DRenderDrawService*>(pService->GetRenderService())
            ->GetSceneBlend();
    }
};

TEST_F(StageTest, ConstructionLeavesAnEmptySceneWithTheStagesCamera) {
    CStage stage(CRntString("Up"), kSlot);
    EXPECT_TRUE(stage.GetName() == CRntString("Up"));
    EXPECT_EQ(stage.GetSceneSlot(), kSlot);
    EXPECT_FALSE(stage.IsEnabled());
    EXPECT_EQ(stage.GetBlend(), 1.0f);
    EXPECT_EQ(stage.GetBlendOverride(), -1.0f);
    ASSERT_NE(Slot()->GetScene(), nullptr) << "an empty scene";

    engine::items::camera::CCamera* pCamera = stage.GetCamera();
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(stage.OwnsCamera());
    // The stage's camera is registered with the engine under its id, and the destructor test
    // relies on that to see it disappear.
    EXPECT_EQ(CEngine::GetInstance()->FindItem(pCamera->GetId()), pCamera);
    EXPECT_TRUE(CEngine::GetInstance()->IsActiveCamera(pCamera, kSlot));
    EXPECT_EQ(pCamera->GetSceneSlot(), kSlot);
    EXPECT_EQ(pCamera->GetSceneItem()->GetScene(), Slot()->GetScene());
    EXPECT_TRUE(pCamera->IsVisible());
    EXPECT_FLOAT_EQ(pCamera->GetFocusDistance(), -500.0f);
    ASSERT_NE(pCamera->GetDirection(), nullptr);
    EXPECT_NEAR(pCamera->GetDirection()->z, -1.0f, 1e-5f);
    base::math::CVector3D position;
    pCamera->GetWorldPosition(position);
    EXPECT_EQ(position, base::math::CVector3D());

    // Another camera takes the slot; ApplyCamera gives it back to the stage's.
    engine::items::camera::CCamera* pOther = CEngine::GetInstance()->CreateCamera();
    CEngine::GetInstance()->SetActiveCamera(pOther, kSlot);
    EXPECT_FALSE(CEngine::GetInstance()->IsActiveCamera(pCamera, kSlot));
    stage.ApplyCamera();
    EXPECT_TRUE(CEngine::GetInstance()->IsActiveCamera(pCamera, kSlot));
    // The test created this camera and the stage does not own it, so it is destroyed here while
    // the engine is still up.
    CEngine::GetInstance()->DestroyItem(pOther);
}

TEST_F(StageTest, TheSlotIsOnOnlyWhenEnabledWithABlendAboveZero) {
    struct SCase {
        const char* szName;
        bool bEnabled;
        float fBlend, fOverride;
        bool bActive;
        float fSceneBlend;
    };
    // The expected blend is the override when it is 0 or more, otherwise the stage's blend, and
    // the slot is on when the stage is enabled and that result is above 0. Override 0.75 over
    // blend 0 gives 0.75 and on; the disabled row still hands 0.5 to the draw service while both
    // switches go off.
    const SCase aCases[] = {
        {"never enabled", false, 1.0f, -1.0f, false, 1.0f},
        {"enabled", true, 1.0f, -1.0f, true, 1.0f},
        {"override 0 wins over blend 1", true, 1.0f, 0.0f, false, 0.0f},
        {"override -0.5 is ignored", true, 1.0f, -0.5f, true, 1.0f},
        {"enabled with blend 0", true, 0.0f, -1.0f, false, 0.0f},
        {"half blend", true, 0.5f, -1.0f, true, 0.5f},
        {"an override replaces the blend", true, 0.0f, 0.75f, true, 0.75f},
        {"disabled with an override", false, 0.5f, 0.5f, false, 0.5f},
    };
    // One stage serves all the rows, so each row sets all three inputs and nothing carries over
    // from the row before.
    CStage stage(CRntString("Up"), kSlot);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        // The slot starts the opposite way, so each switch is seen to move.
        Slot()->SetDrawEnabled(!c.bActive);
        Slot()->SetUpdateEnabled(!c.bActive);
        stage.SetEnabled(c.bEnabled);
        stage.SetBlend(c.fBlend);
        stage.SetBlendOverride(c.fOverride);
        stage.ApplySceneBlend();
        EXPECT_EQ(Slot()->IsDrawEnabled(), c.bActive);
        EXPECT_EQ(Slot()->IsUpdateEnabled(), c.bActive);
        EXPECT_EQ(SceneBlend(), c.fSceneBlend);
    }
}

TEST_F(StageTest, DestroyingAStageClearsItsCameraAndUnloadsTheSlot) {
    CEngine* pEngine = CEngine::GetInstance();
    auto* pStage = base::mem::New<CStage>(base::mem::E_ALLOC_APP, CRntString("Up"), kSlot);
    // The id is read while the stage is alive, since its camera pointer cannot be used after the
    // deletion.
    const uint32_t uId = pStage->GetCamera()->GetId();
    ASSERT_TRUE(pEngine->IsActiveCamera(pStage->GetCamera(), kSlot));
    base::mem::Delete(pStage);
    EXPECT_EQ(Slot()->GetCamera(), nullptr);
    EXPECT_EQ(Slot()->GetScene(), nullptr);
    EXPECT_EQ(pEngine->FindItem(uId), nullptr);
    pEngine->ClearItems(0);

    // A camera that is not the stage's stays the slot's.
    pStage = base::mem::New<CStage>(base::mem::E_ALLOC_APP, CRntString("Up"), kSlot);
    engine::items::camera::CCamera* pOther = pEngine->CreateCamera();
    // The stage's camera is now displaced, so the destructor has to leave the slot's camera alone
    // and still unload the scene.
    pEngine->SetActiveCamera(pOther, kSlot);
    base::mem::Delete(pStage);
    EXPECT_TRUE(pEngine->IsActiveCamera(pOther, kSlot));
    EXPECT_EQ(Slot()->GetScene(), nullptr);
    // The slot lets go of the camera before it is destroyed, so it is not left pointing at a dead
    // item.
    pEngine->SetActiveCamera(nullptr, kSlot);
    pEngine->DestroyItem(pOther);
}

TEST_F(StageTest, ASlotOutsideTheEightIsRefused) {
    // The death test runs the constructor in a child process and looks for the text in its error
    // output, so this process carries on. 8 is the first index past the end and -1 the last one
    // before the start.
    EXPECT_DEATH(CStage(CRntString("Bad"), 8), "assertion");
    EXPECT_DEATH(CStage(CRntString("Bad"), -1), "assertion");
}

}  // namespace
