// The short-lived cameras in the game manager's world: the synchronized-block
// camera (time scale, AI, preset, safe zone, phases, framing), the zoom camera
// and the level-up camera, and the grab's drop of the covering cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/FovConversion.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/LevelUpCameraCtrl.h"
#include "game/components/camera/controllers/SynchronizedBlockCameraCtrl.h"
#include "game/components/camera/controllers/ZoomCameraCtrl.h"
#include "game/components/camera/effects/CameraFX.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A fixed 16:9 ratio, so the vertical angles behind the expected distances do not depend on a real
// screen.
float WideAspect() { return 16.0f / 9.0f; }

// An effect that lasts until it is taken off the list.
class CLastingFX : public CCameraFX {
    DECLARE_TYPE(CLastingFX, CCameraFX)
public:
    // As the effect does not end by itself, a drop in the effect count means that something
    // removed it.
    bool IsFinished() override { return false; }
};
DEFINE_TYPE(CLastingFX) {}

class ShortCamerasTest : public ::testing::Test {
protected:
    // The types and the engine come up before the game manager, and the manager before the
    // entities it creates. The camera component is initialised before its controllers are fetched.
    void SetUp() override {
        RegisterAllTypes();
        engine::render::CRenderCamera::SetScreenAspectSource(&WideAspect);
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        m_pKeys = CGlobalRntStringsMng::GetInstance();
        m_pHero = Make("Hero", CVector3D(0.0f, 0.0f, 0.0f));
        m_pHero->SetDimensions(CVector3D(100.0f, 200.0f, 100.0f));
        // The zoom falls back to this radius when it is given a distance of 0.
        m_pHero->SetRadius(40.0f);
        Add<CInputComponent>(m_pHero, "INPUT");
        // Six hundred units along x from the hero, which puts the middle between the two at x 300.
        m_pBoss = Make("Boss01", CVector3D(600.0f, 0.0f, 0.0f));
        m_pBoss->SetDimensions(CVector3D(100.0f, 200.0f, 100.0f));

        CEntity* pCameraEntity = m_pManager->CreateEntity("MainCamera", true);
        m_pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
        ASSERT_TRUE(pCameraEntity != nullptr && m_pCamera != nullptr);
        m_pCamera->Setup(m_pKeys->m_sCAMERA, 5000, 0.0f);
        pCameraEntity->AddComponent(m_pCamera);
        pCameraEntity->UpdateComponentCache();
        // The height of 500 and the view along -z matter later: the block and level-up cameras
        // keep the direction and height they find at activation.
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 500.0f, 2000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        // Pure follow lies underneath all the short cameras, so it is the one expected back on top
        // when they end.
        m_pCamera->ActivateCtrlByName(m_pKeys->m_sPUREFOLLOW, true);
        m_pBlock = dynamic_cast<CSynchronizedBlockCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sSYNCRONIZEDBLOCK));
        m_pZoom = dynamic_cast<CZoomCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sZOOM));
        m_pLevelUp = dynamic_cast<CLevelUpCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sLEVELUP));
        // A controller that is absent or of another class stops the test here, before a null
        // pointer is used.
        ASSERT_TRUE(m_pBlock != nullptr && m_pZoom != nullptr && m_pLevelUp != nullptr);
    }
    // The cutscene player and the manager with its entities go while the engine still exists; the
    // engine follows after its items are cleared.
    void TearDown() override {
        CCutscenePlayer::DestroyInstance();
        CGameManager::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        // The source is static and would otherwise stay in place for the tests that run next.
        engine::render::CRenderCamera::SetScreenAspectSource(nullptr);
    }

    // The manager creates the entity and the test deletes none, since TearDown destroys the
    // manager.
    CEntity* Make(const char* szName, const CVector3D& vPosition) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(vPosition);
        return pEntity;
    }
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        // The cast is unchecked and relies on T::Create returning a T.
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        // The cache is refreshed after the component has been added, so that lookups through the
        // entity find it.
        pEntity->UpdateComponentCache();
        return p;
    }
    // The block's preset as the start-up script declares it, with a shake.
    void LoadBlockPreset() {
        CProps table;
        // The block camera looks its preset up under this id; the same text is used for the shake
        // it has to remove.
        table.SetString(CRntString("sID"), "BLOCK_SYCHRO");
        table.SetString(CRntString("sClass"), "CLastingFX");
        // Starts at 0.4 so that the 0 written at activation shows as a change.
        table.SetFloat(CRntString("fShakeTime"), 0.4f);
        ASSERT_TRUE(m_pManager->LoadDamagePreset(&table));
    }
    // A shake in the camera's effect list under the id, kept by the test.
    CLastingFX* AddShake(const char* szId) {
        auto* pShake = CreateTypedObject<CLastingFX>(CLastingFX::GetStaticType(), base::mem::E_ALLOC_LOGIC);
        pShake->m_sID = CRntString(szId);
        m_pCamera->AddEffect(pShake, false);
        // Kept so the test can free it later, also when the camera has already taken it off its
        // list.
        m_apShakes.push_back(pShake);
        return pShake;
    }
    // One tick of 16 ms through the camera component, which updates the top controller and drops
    // it once it is disabled.
    void Frame() { m_pCamera->Update(0.016f); }
    CCameraCtrl* Top() const { return m_pCamera->GetTopCtrl(); }

    CGameManager* m_pManager = nullptr;
    const CGlobalRntStringsMng* m_pKeys = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pBoss = nullptr;
    CCameraComponent* m_pCamera = nullptr;
    CSynchronizedBlockCameraCtrl* m_pBlock = nullptr;
    CZoomCameraCtrl* m_pZoom = nullptr;
    CLevelUpCameraCtrl* m_pLevelUp = nullptr;
    struct SShakes {
        std::vector<CLastingFX*> m_ap;
        // The fixture object is destroyed after TearDown, so the shakes are freed when the camera
        // that listed them is already gone.
        ~SShakes() {
            for (CLastingFX* p : m_ap) base::mem::Delete(p);
        }
        void push_back(CLastingFX* p) { m_ap.push_back(p); }
    } m_apShakes;
};

TEST_F(ShortCamerasTest, ASynchronizedBlockWithTheWindowClosedEndsOnItsSecondTick) {
    LoadBlockPreset();
    // Makes the scale differ from 1.0 before the block starts; otherwise a reset to 1.0 and a
    // restore of the old value would look the same at the end.
    m_pManager->SetSlomo(0.7f, 0.0f);
    // The opponent and the time scale are given before activation, because activation is what
    // applies them.
    m_pBlock->SetOpponent(m_pBoss);
    m_pBlock->SetTimeScale(0.25f);
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
    ASSERT_EQ(Top(), m_pBlock);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.25f);
    EXPECT_FALSE(m_pManager->IsAIEnabled());
    EXPECT_EQ(m_pBlock->GetPresetName(), CRntString("BLOCK_SYCHRO"));
    // No player attack component: the shake lasts the window left, 0.
    EXPECT_EQ(m_pManager->FindLogicFXPreset(CRntString("BLOCK_SYCHRO"))->m_fShakeTime, 0.0f);
    ASSERT_EQ(m_pCamera->GetSafeZoneEntities().GetCount(), 1);
    EXPECT_EQ(m_pCamera->GetSafeZoneEntities().GetHead()->m_value.m_wpEntity.Get(), m_pBoss);
    // Two shakes with different ids, to show that the block removes by id and does not empty the
    // list.
    AddShake("BLOCK_SYCHRO");  // the preset's
    AddShake("OTHER");

    // The end takes three ticks: the first enters the ending phase, the second disables the
    // controller and the third lets the camera drop it. What it took is checked after the third.
    Frame();
    EXPECT_EQ(m_pBlock->GetPhase(), CSynchronizedBlockCameraCtrl::E_PHASE_ENDING);
    EXPECT_FALSE(m_pBlock->IsDisabled());
    EXPECT_EQ(m_pBlock->GetOwnInterp(), CSynchronizedBlockCameraCtrl::kTickInterp);
    Frame();
    EXPECT_TRUE(m_pBlock->IsDisabled());
    Frame();  // the camera drops it
    EXPECT_EQ(Top()->GetName(), m_pKeys->m_sPUREFOLLOW);
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sSYNCRONIZEDBLOCK));
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f) << "1.0, not the 0.7 from before";
    EXPECT_TRUE(m_pManager->IsAIEnabled());
    EXPECT_TRUE(m_pCamera->GetSafeZoneEntities().IsEmpty());
    EXPECT_EQ(m_pCamera->GetEffectCount(), 1) << "the preset's shake is gone, the other stays";
    EXPECT_TRUE(m_pBlock->GetPresetName().IsEmpty());
}

TEST_F(ShortCamerasTest, WithoutThePresetNothingIsAppliedOrRemoved) {
    // This shake has the id of the preset, but the preset was not loaded. It must survive, because
    // the block removes effects by the preset name it stored, and that name stayed empty.
    AddShake("BLOCK_SYCHRO");
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
    EXPECT_TRUE(m_pBlock->GetPresetName().IsEmpty());
    EXPECT_TRUE(m_pCamera->GetSafeZoneEntities().IsEmpty()) << "no opponent";
    // The same three ticks to end as with the preset.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sSYNCRONIZEDBLOCK));
    EXPECT_EQ(m_pCamera->GetEffectCount(), 1);
}

TEST_F(ShortCamerasTest, TheBlockFramesBothFromItsActivationDirectionAndHeight) {
    // The field of view is 45 degrees, so half of it, 22.5, is what gets converted. The tangent
    // comes to about 0.227 vertically, against about 0.414 horizontally on the line below.
    const float fTanY =
        std::tan(engine::items::camera::HorizontalToVerticalFov(22.5f, WideAspect()) * 3.14159265f / 180.0f);
    const float fTanX = std::tan(0.39269909f);
    struct SCase {
        float fBossHeight;
        bool bBossIsOpponent;
    };
    // The two heights make a different side decide the distance: the width for the boss of 200,
    // the height for the one of 4000.
    for (const SCase& c : {SCase{200.0f, true}, SCase{4000.0f, true}}) {
        SCOPED_TRACE(c.fBossHeight);
        m_pBoss->SetDimensions(CVector3D(100.0f, c.fBossHeight, 100.0f));
        m_pBlock->SetOpponent(m_pBoss);
        m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
        m_pBlock->UpdateDesired();
        // Hero's box: x +-150 and y +-150 around its centre; the boss's: 600 +- 150, its
        // height / 2 + 50 around its position.
        const float fHalfX = (750.0f + 150.0f) * 0.5f;
        // The row of boxes runs from -150 to 750, so half of it is 450. The height takes the
        // larger of the hero's 150 and the boss's own half: 150 for a height of 200, and 2050 for
        // 4000.
        const float fTop = std::fmax(150.0f, c.fBossHeight * 0.5f + 50.0f);
        // The camera needs the larger of the two fits. For the small boss that is 450 / 0.414,
        // about 1086, against about 662 for the height; for the tall one the height asks for about
        // 9046.
        const float fDistance = std::fmax(fHalfX / fTanX, fTop / fTanY);
        EXPECT_NEAR(m_pBlock->GetDistance(), fDistance, 0.1f);
        EXPECT_NEAR(m_pBlock->m_vDesiredPos.x, 300.0f, 0.01f);
        EXPECT_NEAR(m_pBlock->m_vDesiredPos.y, 500.0f, 0.01f) << "the height at activation";
        // The view runs along -z and the centre lies at z 0, so the wanted z equals the distance.
        EXPECT_NEAR(m_pBlock->m_vDesiredPos.z, fDistance, 0.1f);
        EXPECT_EQ(m_pBlock->m_vDesiredDir, CVector3D(0.0f, 0.0f, -1.0f));
        // Ends this pass, so the next activation reads its direction and height afresh with the
        // new boss size.
        m_pCamera->DeactivateAll();
    }
    // No target and the player is the opponent: 1250 back from the origin.
    m_pBlock->SetOpponent(m_pHero);
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
    m_pBlock->UpdateDesired();
    // Even without anything to frame, the height found at activation is kept.
    EXPECT_EQ(m_pBlock->m_vDesiredPos, CVector3D(0.0f, 500.0f, 1250.0f));
}

TEST_F(ShortCamerasTest, ANewOpponentOnTopJoinsTheSafeZoneOnce) {
    m_pBlock->SetOpponent(m_pBoss);
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
    CEntity* pOther = Make("Grunt01", CVector3D(-300.0f, 0.0f, 0.0f));
    // Setting an opponent while the block is on top adds it to the safe zone at once, without
    // waiting for another activation. The repeat must not add it twice.
    m_pBlock->SetOpponent(pOther);
    m_pBlock->SetOpponent(pOther);
    // The boss and the grunt: the earlier opponent stays in the zone until the block ends, and
    // then both leave it.
    EXPECT_EQ(m_pBlock->GetAddedEntities().GetCount(), 2);
    EXPECT_EQ(m_pBlock->GetOpponent(), pOther);
    m_pCamera->DeactivateAll();
    EXPECT_TRUE(m_pCamera->GetSafeZoneEntities().IsEmpty());
}

TEST_F(ShortCamerasTest, ZoomStartsFromTheNamedEntityAndBacksAwayWhenClose) {
    // The zoom needs a target to keep running; the test after this one shows what happens without
    // it.
    m_pCamera->SetTargetEntityByName(CRntString("Hero"));
    // The controller comes on top even for an unknown name, but the distance, the duration and the
    // time scale given with it are not applied.
    m_pCamera->ActivateZoom(CRntString("Nobody"), 2.0f, 300.0f, CRntString(""), 0.5f);
    EXPECT_EQ(Top(), m_pZoom);
    EXPECT_EQ(m_pZoom->GetDistance(), 0.0f) << "an unknown name changes nothing";
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);

    // A distance of 0 asks for the entity's own size instead, here the radius of 40 set in SetUp.
    m_pCamera->ActivateZoom(CRntString("Hero"), 2.0f, 0.0f, CRntString(""), 0.5f);
    EXPECT_EQ(m_pZoom->GetDistance(), 40.0f) << "the entity's radius";
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
    EXPECT_EQ(m_pZoom->GetOwnInterp(), CZoomCameraCtrl::kInterp);

    struct SCase {
        const char* szNode;
        CVector3D vFrom;
        CVector3D vPrevious;
        CVector3D vPos;
        CVector3D vDir;
    };
    // In the last case the line from (0, 0, 1000) to the previous spot (1000, 0, 1000) runs along
    // +x. Standing 40 back from the hero on that heading gives (-40, 0, 0), and the view is the
    // way from the current position to there.
    const SCase aCases[] = {
        // Closer than the distance: back away, looking the way it moves.
        {"", CVector3D(0.0f, 0.0f, 10.0f), CVector3D(), CVector3D(0.0f, 0.0f, 40.0f), CVector3D(0.0f, 0.0f, 1.0f)},
        {"", CVector3D(0.0f, 0.0f, 1000.0f), CVector3D(), CVector3D(0.0f, 0.0f, 40.0f), CVector3D(0.0f, 0.0f, -1.0f)},
        // A node that cannot be found: the heading toward the previous desired position.
        {"Head", CVector3D(0.0f, 0.0f, 1000.0f), CVector3D(1000.0f, 0.0f, 1000.0f), CVector3D(-40.0f, 0.0f, 0.0f),
         CVector3D(-40.0f, 0.0f, -1000.0f).GetNormalized()},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.vFrom.z);
        // Starts anew for each case. The positions are written after the start and right before
        // the calculation, so they are the ones it works from.
        m_pCamera->ActivateZoom(CRntString("Hero"), 2.0f, 0.0f, CRntString(c.szNode), 0.5f);
        m_pZoom->m_vCurrentPos = c.vFrom;
        m_pZoom->m_vDesiredPos = c.vPrevious;
        m_pZoom->UpdateDesired();
        // Squared distances: 1e-4 allows an error of 0.01 units, and 1e-6 one of 0.001 in the
        // direction.
        EXPECT_NEAR(m_pZoom->m_vDesiredPos.SquaredDistance(c.vPos), 0.0f, 1e-4f);
        EXPECT_NEAR(m_pZoom->m_vDesiredDir.SquaredDistance(c.vDir), 0.0f, 1e-6f);
        EXPECT_FALSE(m_pZoom->IsDisabled());
    }
    // Past its duration it finishes; the camera passes on and the scale saved by the last
    // start comes back.
    m_pCamera->ActivateZoom(CRntString("Hero"), 2.0f, 0.0f, CRntString(""), 0.3f);
    // The zooms before this one had already set 0.5, so that is the scale this start found and
    // saved, not the 1.0 from the beginning.
    EXPECT_FLOAT_EQ(m_pZoom->GetSavedTimeScale(), 0.5f);
    // A single step of 2.5 seconds passes the duration of 2 and finishes the zoom; the short step
    // after it lets the camera drop it.
    m_pCamera->Update(2.5f);
    m_pCamera->Update(0.016f);
    EXPECT_EQ(Top()->GetName(), m_pKeys->m_sPUREFOLLOW);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
}

TEST_F(ShortCamerasTest, AZoomWithoutTargetFinishesAtItsNextUpdate) {
    m_pCamera->ActivateZoom(CRntString("Hero"), 5.0f, 100.0f, CRntString(""), 1.0f);
    EXPECT_EQ(Top(), m_pZoom);
    // Updates the controller directly, so the disabled state can be seen before the camera
    // component drops it. The duration of 5 seconds has not run out, so the lack of a target is
    // what ends it.
    m_pZoom->Update();
    EXPECT_TRUE(m_pZoom->IsDisabled());
}

TEST_F(ShortCamerasTest, LevelUpWithoutRampEndsAtTheSecondUpdateAndGivesBackWhatItTook) {
    auto* pLife = Add<CPlayerLifeComponent>(m_pHero, "LIFE");
    ASSERT_EQ(CPlayerLifeComponent::Of(m_pHero), pLife);
    // No ramp time is set, so the scale is expected at its target right after activation.
    m_pLevelUp->m_fTargetTimeScale = 0.2f;
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);
    ASSERT_EQ(Top(), m_pLevelUp);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.2f);
    EXPECT_FALSE(m_pManager->IsAIEnabled());
    EXPECT_TRUE(pLife->AreHitsIgnored());
    EXPECT_EQ(m_pLevelUp->GetInterpMode(), CCameraCtrl::E_INTERP_IMMEDIATE);
    // Disabled at the second tick and dropped at the third. The scale, the AI and the hits are
    // checked after the third, when the camera has left.
    Frame();
    EXPECT_FALSE(m_pLevelUp->IsDisabled());
    Frame();
    EXPECT_TRUE(m_pLevelUp->IsDisabled());
    Frame();
    EXPECT_EQ(Top()->GetName(), m_pKeys->m_sPUREFOLLOW);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    EXPECT_TRUE(m_pManager->IsAIEnabled());
    EXPECT_FALSE(pLife->AreHitsIgnored());
    // Framing: the player's box from the direction and height the camera had.
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);
    // Calls the framing directly, with no tick in between that could start ending the camera
    // again.
    m_pLevelUp->UpdateDesired();
    EXPECT_NEAR(m_pLevelUp->m_vDesiredPos.y, 500.0f, 0.01f);
    EXPECT_NEAR(m_pLevelUp->m_vDesiredPos.z, m_pLevelUp->GetDistance(), 0.01f);
    // Half the box is 150 by 150: the vertical angle is the smaller, so its fit rules.
    const float fTanY = std::tan(2.0f * std::atan(std::tan(11.25f * 3.14159265f / 180.0f) / WideAspect()));
    // The vertical fit asks for 150 / 0.227, about 662, and the horizontal one for 150 / 0.414,
    // about 362, so the vertical fit decides.
    EXPECT_NEAR(m_pLevelUp->GetDistance(), 150.0f / fTanY, 0.1f);
}

TEST_F(ShortCamerasTest, LevelUpDuringACutsceneStartLeavesInvulnerabilityAlone) {
    auto* pLife = Add<CPlayerLifeComponent>(m_pHero, "LIFE");
    // Runs with hits counted and with hits ignored, since both states have to come out unchanged.
    for (bool bAlreadyIgnored : {false, true}) {
        SCOPED_TRACE(bAlreadyIgnored);
        pLife->SetHitsIgnored(bAlreadyIgnored);
        // The cutscene player is not updated in this test, so the asynchronous start stays pending
        // while the level-up camera begins and ends.
        CCutscenePlayer::GetInstance()->Play(CRntString("CutA"), 0, false, CCutscenePlayer::kCacherAsync);
        ASSERT_TRUE(CCutscenePlayer::GetInstance()->IsStartPending());
        m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);
        EXPECT_EQ(pLife->AreHitsIgnored(), bAlreadyIgnored);
        // Tells whether this controller switched the hits off. As it did not, deactivation must
        // not switch them on again.
        EXPECT_FALSE(m_pLevelUp->MadePlayerInvulnerable());
        m_pCamera->DeactivateAll();
        EXPECT_EQ(pLife->AreHitsIgnored(), bAlreadyIgnored);
        // Removes the pending start, so the next pass and the check after the loop begin without
        // one.
        CCutscenePlayer::DestroyInstance();
    }
    // Already invulnerable outside a cutscene: also left alone at the end.
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);
    // The last pass left the hits ignored, and that is the state this check depends on.
    EXPECT_FALSE(m_pLevelUp->MadePlayerInvulnerable());
    m_pCamera->DeactivateAll();
    EXPECT_TRUE(pLife->AreHitsIgnored());
}

TEST_F(ShortCamerasTest, AGrabDropsTheCoveringCamerasAndActivatesTheNextTop) {
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sSYNCRONIZEDBLOCK, false);
    ASSERT_EQ(Top(), m_pBlock);
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sLEVELUP)) << "covered, it left";
    // Puts the level-up camera on top of pure follow, which gives the drop below one covering
    // camera to take off.
    m_pCamera->ActivateCtrlByName(m_pKeys->m_sLEVELUP, false);  // covers the block the same way
    EXPECT_FALSE(m_pCamera->IsCtrlActive(m_pKeys->m_sSYNCRONIZEDBLOCK));
    // Takes off the covering camera and activates the one underneath. Being on top is not enough,
    // so IsActive is checked as well.
    m_pCamera->DropGrabCoveredCtrls();
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->GetName(), m_pKeys->m_sPUREFOLLOW);
    EXPECT_TRUE(Top()->IsActive());
    // The AI and the time scale are back, which shows that the dropped camera went through its
    // normal deactivation and was not just removed from the list.
    EXPECT_TRUE(m_pManager->IsAIEnabled());
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    m_pCamera->DropGrabCoveredCtrls();  // nothing of those classes on top: nothing happens
    EXPECT_EQ(Top()->GetName(), m_pKeys->m_sPUREFOLLOW);
}

}  // namespace
