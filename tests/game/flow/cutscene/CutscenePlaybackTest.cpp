// Cutscene playback: the time by speed, direction and hold frames, the end of
// a take, skipping, the hand-over of level entities, the camera's exit and the
// callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/math/Matrix4x4.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "graphics/items/GfxItemManager.h"
#include "services/input/observers/PadObserverManager.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "tests/game/flow/cutscene/CutsceneWorld.h"

using base::global::CRntString;

namespace {

constexpr const char* kPath = "cutscenes/introa/takes/01/introa01.bqvcu";
constexpr const char* kHero = "actors/characters/hero/charclasses/hero.bqvad";
constexpr const char* kMage = "actors/characters/mage/charclasses/mage.bqvad";
constexpr float kStep = 1.0f / 30.0f;

class CutscenePlaybackTest : public CutsceneWorld {
protected:
    void SetUp() override {
        CutsceneWorld::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState,
                                "calls = ''\nIntro = {}\n"
                                "function Intro.OnStart() calls = calls .. 'start;' end\n"
                                "function Intro.OnEnd() calls = calls .. 'end;' end\n"
                                "function Intro.PickStandIn() return { IngameEntityName = 'GuardA' } end\n"
                                "function Intro.PickNothing() return { Other = 'GuardA' } end\n"),
                  0);
        // Speed 2 on frames 10 to 19, a hold on frame 30; the actor range 5 to 50.
        PutActorClass(kHero, "Hero",
                      "anim Take 60 hero_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n"
                      "track \"Anim Speed\"\nrange 10 19\nprop \"Speed Multiplier\" f 2\n"
                      "track \"Cutscene Actor\"\nrange 5 50\nprop \"Ingame Entity Visible On End\" b 1\n"
                      "event 30 Hold\nprop ID i 166\n");
        PutActorClass(kMage, "Mage", "anim Take 60 mage_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n");
    }
    void TearDown() override {
        DestroyScriptState();
        CutsceneWorld::TearDown();
    }
    std::string Calls() {
        lua_getglobal(g_pScriptState, "calls");
        std::string s = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return s;
    }
    // A cutscene of the hero (main) and the mage, with the extra lines.
    CCutscene* LoadTake(const std::string& sHeroIngame = "\"\"", const std::string& sExtra = "",
                        const std::string& sTail = "") {
        PutCutsceneText(kPath, "action Take\nnext IntroB\nstart Intro.OnStart\nend Intro.OnEnd\n" + sExtra + "actor " +
                                   kHero + " 1 " + sHeroIngame + " \"\" \"\" -1\nactor " + kMage +
                                   " 0 \"\" \"\" \"\" -1\ncamera \"\"\nlightfile \"\"\n" + sTail);
        CCutscene* p = Load(kPath);
        EXPECT_NE(MainAnim(*p), nullptr);
        return p;
    }
};

TEST_F(CutscenePlaybackTest, TimeFollowsTheSpeedTrackAndTheDirection) {
    CCutscene* p = LoadTake();
    p->Start();
    EXPECT_FALSE(p->IsEnded());
    EXPECT_TRUE(p->IsPlaying());
    // Frames 0 to 9 run at speed 1.
    for (int i = 0; i < 10; ++i) p->Advance(kStep);
    EXPECT_NEAR(p->GetCutsceneTime(), 10.0f * kStep, 1e-5f);
    // Frame 10 has speed 2: the time moves twice the step, the main action with it.
    const float fAtTen = p->GetCutsceneTime();
    p->Advance(kStep);
    EXPECT_NEAR(p->GetCutsceneTime() - fAtTen, 2.0f * kStep, 1e-5f);
    EXPECT_NEAR(MainAnim(*p)->GetTime(), p->GetCutsceneTime(), 1e-5f);
    EXPECT_NEAR(p->GetTime(), p->GetCutsceneTime(), 1e-5f);
    // The other actor is timed from outside and follows the main action's time.
    CTestAnimation* pMage = Anim(p->FindActorEntityLike(CRntString("mage")));
    ASSERT_NE(pMage, nullptr);
    EXPECT_TRUE(pMage->m_bDrivenFromOutside);
    EXPECT_FLOAT_EQ(pMage->GetTime(), MainAnim(*p)->GetTime());

    // A reversed main action runs the cutscene time backwards.
    CCutscene* r = LoadTake();
    r->Start();
    r->Advance(3.0f * kStep);
    const float fForward = r->GetCutsceneTime();
    MainAnim(*r)->m_bBackwards = true;
    r->Advance(kStep);
    EXPECT_NEAR(r->GetCutsceneTime(), fForward - kStep, 1e-5f);
}

TEST_F(CutscenePlaybackTest, AHoldFrameKeepsTheMainActorAtItsStart) {
    CCutscene* p = LoadTake();
    p->Start();
    // Steps of 0.4 frames: frames 10 to 19 pass at speed 2.
    const float fSmall = 0.4f * kStep;
    while (int32_t(p->GetCutsceneTime() * 30.0f) < 30) p->Advance(fSmall);
    ASSERT_EQ(int32_t(p->GetCutsceneTime() * 30.0f), 30);
    int iInside = 0;
    while (int32_t(p->GetCutsceneTime() * 30.0f) == 30) {
        ++iInside;
        EXPECT_FLOAT_EQ(MainAnim(*p)->GetTime(), 1.0f);  // the start of frame 30
        p->Advance(fSmall);
    }
    EXPECT_GE(iInside, 2);
    // Out of the hold frame the action jumps to the cutscene time.
    EXPECT_EQ(int32_t(p->GetCutsceneTime() * 30.0f), 31);
    EXPECT_NEAR(MainAnim(*p)->GetTime(), p->GetCutsceneTime(), 1e-5f);
}

TEST_F(CutscenePlaybackTest, TheStepPastTheLastFrameEndsTheTakeWithoutUpdatingActors) {
    CCutscene* p = LoadTake();
    p->Start();
    p->JumpToFrame(58);
    EXPECT_FLOAT_EQ(MainAnim(*p)->GetTime(), 58.0f / 30.0f);
    p->JumpToFrame(500);  // clamped to the last frame
    EXPECT_FLOAT_EQ(MainAnim(*p)->GetTime(), 59.0f / 30.0f);
    CCutscene* q = LoadTake();
    q->Start();
    const size_t uSteps = MainAnim(*q)->m_Steps.size();
    q->Advance(2.5f);  // beyond the 60 frames
    EXPECT_TRUE(q->HasReachedEnd());
    EXPECT_TRUE(q->IsEnded());
    EXPECT_FALSE(q->IsPlaying());
    EXPECT_EQ(MainAnim(*q)->m_Steps.size(), uSteps);
    ASSERT_FALSE(m_Link.m_Next.empty());
    EXPECT_EQ(m_Link.m_Next.back(), "IntroB");
    // Once ended nothing advances.
    q->Advance(kStep);
    EXPECT_EQ(MainAnim(*q)->m_Steps.size(), uSteps);
}

TEST_F(CutscenePlaybackTest, OnlyASkippableCutsceneSkipsToItsEnd) {
    CCutscene* p = LoadTake();
    p->Start();
    EXPECT_FALSE(p->SkipToEnd());
    EXPECT_FALSE(p->HasReachedEnd());
    CCutscene* q = LoadTake("\"\"", "skippable 1\n");
    q->Start();
    EXPECT_TRUE(q->SkipToEnd());
    EXPECT_TRUE(q->HasReachedEnd());
    q->End();
    EXPECT_EQ(Calls(), "start;start;end;");
}

TEST_F(CutscenePlaybackTest, WithoutAMainActionACutsceneCountsAsEndedAfterStart) {
    PutCutsceneText(kPath, "action Take\ncamera \"\"\nlightfile \"\"\n");
    CCutscene* p = Load(kPath);
    p->Start();
    EXPECT_TRUE(p->IsEnded());
    p->Advance(kStep);
    EXPECT_EQ(p->GetTime(), 0.0f);
    EXPECT_EQ(p->GetDuration(), 0.0f);
    EXPECT_FALSE(p->SkipToEnd());
    CCutscene* pMissing = Load("cutscenes/none/takes/01/none01.bqvcu");
    pMissing->Start();
    EXPECT_TRUE(pMissing->IsEnded());
}

TEST_F(CutscenePlaybackTest, ASpeedOfZeroHoldsTheTimeWithoutDividingByIt) {
    PutActorClass(kHero, "Hero",
                  "anim Take 60 hero_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n"
                  "track \"Anim Speed\"\nrange 0 59\nprop \"Speed Multiplier\" f 0\n");
    CCutscene* p = LoadTake();
    p->Start();
    p->Advance(kStep);
    EXPECT_EQ(p->GetCutsceneTime(), 0.0f);
    ASSERT_FALSE(MainAnim(*p)->m_Steps.empty());
    EXPECT_EQ(MainAnim(*p)->m_Steps.back(), 0.0f);
}

TEST_F(CutscenePlaybackTest, InGameEntitiesAreFoundByNameOrByAScriptAndHandedBackAtTheEnd) {
    struct SCase {
        const char* szName;
        bool bFound;
    };
    const SCase cases[] = {
        {"GuardA", true}, {"=Intro.PickStandIn", true}, {"=Intro.PickNothing", false}, {"GuardB", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CEntity* pGuard = m_pManager->CreateEntity("GuardA", true);
        ASSERT_NE(pGuard, nullptr);
        m_pManager->FileLooseEntities();
        CCutscene* p = LoadTake(c.szName);
        p->Start();
        p->Advance(kStep);
        CCutscene::SActor* pHero = p->GetMainActor();
        EXPECT_EQ(pHero->m_wpIngameEntity.Get() != nullptr, c.bFound);
        if (c.bFound) {
            EXPECT_EQ(pHero->m_wpIngameEntity.Get(), pGuard);
            EXPECT_EQ(pHero->m_iRangeStart, 5);
            EXPECT_EQ(pHero->m_iRangeEnd, 50);
            EXPECT_TRUE(pHero->m_bIngameEntityVisibleOnEnd);
            for (int i = 0; i < 20; ++i) p->Advance(kStep);  // into the range
            EXPECT_EQ(pHero->m_iRangeStart, -1);
            EXPECT_FALSE(pHero->m_bHandedBack);
            p->Advance(2.5f);  // past the end, the range end not reached by a step
            p->End();
            // Handed back at the end; the flags are cleared again after it.
            EXPECT_EQ(pHero->m_iRangeEnd, -1);
        }
        pGuard->Destroy();
        m_pManager->DestroyPendingEntities();
    }
}

TEST_F(CutscenePlaybackTest, BeforeItsRangeTheLevelEntitysEnabledInputIsResetEachStep) {
    // Off the pad as while a cutscene has control; only the enabled input is reset.
    struct SCase {
        bool bEnabled;
        float fSuspendAfter;
    };
    const SCase cases[] = {{true, 0.0f}, {false, 1.0f}};
    CPadObserverManager::GetInstance();  // the registry the input's pad observer joins
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bEnabled ? "enabled" : "disabled");
        CEntity* pGuard = m_pManager->CreateEntity("GuardA", true);
        auto* pInput = base::mem::New<CInputComponent>(base::mem::E_ALLOC_LOGIC);
        pInput->Setup(CRntString("INPUT"), 0, 0.0f);
        pGuard->AddComponent(pInput);
        pGuard->UpdateComponentCache();
        m_pManager->FileLooseEntities();
        pInput->SetEnabled(c.bEnabled);
        pInput->SuspendObserver();
        ASSERT_FALSE(pInput->IsObserverRegistered());
        CCutscene* p = LoadTake("GuardA");
        p->Start();
        p->Advance(kStep);
        ASSERT_EQ(p->GetMainActor()->m_wpIngameEntity.Get(), pGuard);
        ASSERT_GE(p->GetMainActor()->m_iRangeStart, 0);
        pInput->SetSuspendTime(1.0f);
        p->Advance(kStep);
        EXPECT_FLOAT_EQ(pInput->GetSuspendTime(), c.fSuspendAfter);
        EXPECT_EQ(pInput->IsEnabled(), c.bEnabled);
        EXPECT_FALSE(pInput->IsObserverRegistered());
        p->End();
        pGuard->Destroy();
        m_pManager->DestroyPendingEntities();
    }
    CPadObserverManager::DestroyInstance();
}

TEST_F(CutscenePlaybackTest, AnInterruptedCutsceneHandsNothingBackAndCallsNoEndCallback) {
    CCharClass guardClass;
    CEntity* pGuard = m_pManager->CreateEntity("GuardA", true);
    pGuard->SetCharClass(&guardClass, CRntString("Guard"));
    m_pManager->FileLooseEntities();
    CCutscene* p = LoadTake("GuardA");
    p->Start();
    for (int i = 0; i < 20; ++i) p->Advance(kStep);
    p->End();
    EXPECT_TRUE(p->IsEnded());
    EXPECT_FALSE(p->HasReachedEnd());
    EXPECT_EQ(p->GetMainActor()->m_iRangeEnd, 50);
    EXPECT_EQ(Calls(), "start;");
    // Viewer mode calls neither callback.
    m_Link.m_bViewer = true;
    CCutscene* q = LoadTake();
    q->Start();
    q->Advance(2.5f);
    q->End();
    EXPECT_EQ(Calls(), "start;");
    pGuard->Destroy();
}

// With the engine up, so that the take's camera animation is made.
class CutsceneCameraTest : public CutscenePlaybackTest {
protected:
    void SetUp() override {
        CutscenePlaybackTest::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    }
    void TearDown() override {
        CutscenePlaybackTest::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
};

TEST_F(CutsceneCameraTest, ACameraTakeDrivesTheAnimatedController) {
    CEntity* pCamera = m_pManager->CreateEntity("CameraA", true);
    CCameraComponent* pCameraComponent =
        test::AddCamera(pCamera, base::math::CVector3D(0.0f, 0.0f, -1000.0f), base::math::CVector3D(0.0f, 0.0f, 1.0f));
    CAnimatedCameraCtrl* pAnimated = CAnimatedCameraCtrl::Of(pCameraComponent);
    ASSERT_NE(pAnimated, nullptr);
    CCameraCtrl* pRunning = pCameraComponent->GetTopCtrl();
    PutCutsceneText(kPath, std::string("action Take\nactor ") + kHero +
                               " 1 \"\" \"\" \"\" -1\ncamera \"cams/take.bccam\"\nlightfile \"\"\n");
    CCutscene* p = Load(kPath);
    ASSERT_NE(p->GetCameraAnimation(), nullptr);
    p->Start();
    // Configured with the take's animation, its time left to the cutscene, and on top.
    EXPECT_EQ(pCameraComponent->GetTopCtrl(), pAnimated);
    EXPECT_EQ(pAnimated->GetAnimation(), p->GetCameraAnimation());
    EXPECT_FALSE(pAnimated->IsBlendingThroughBase()) << "no initial factor: a raw change";
    for (int i = 0; i < 5; ++i) p->Advance(kStep);
    EXPECT_NEAR(pAnimated->GetTime(), MainAnim(*p)->GetTime(), 1e-5f);
    EXPECT_NE(pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED) << "manually controlled";
    // The end finishes it and lets the take's animation go; the running controller is back.
    p->End();
    EXPECT_EQ(pAnimated->GetState(), CAnimatedCameraCtrl::E_FINISHED);
    EXPECT_EQ(pAnimated->GetAnimation(), nullptr);
    EXPECT_EQ(pCameraComponent->GetTopCtrl(), pRunning);
}

TEST_F(CutscenePlaybackTest, AnExitBlendOfMinusOneSnapsTheCamera) {
    CEntity* pCamera = m_pManager->CreateEntity("CameraA", true);
    CCameraComponent* pCameraComponent =
        test::AddCamera(pCamera, base::math::CVector3D(0.0f, 0.0f, -1000.0f), base::math::CVector3D(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(m_pManager->GetCamera(), pCamera);
    // A controller beside the running one: the restart flags it to blend in too.
    CCameraCtrl* pOther = pCameraComponent->GetCtrl(base::global::CGlobalRntStringsMng::GetInstance()->m_sDYNAMIC);
    ASSERT_TRUE(CTypedObject::IsA(pOther, CDynamicCameraCtrl::GetStaticType()));
    // The takes have no camera animation: with "ANIMATED" switched off the running controller
    // stays on top through the cutscene.
    if (CCameraCtrl* pAnimated =
            pCameraComponent->GetCtrl(base::global::CGlobalRntStringsMng::GetInstance()->m_sANIMATED))
        pAnimated->m_bEnabled = false;
    struct SCase {
        const char* szTail;
        bool bSnap;
    };
    const SCase cases[] = {
        {"", true}, {"initfactor 0\nexitinterp -1\n", true}, {"initfactor 0\nexitinterp 0.5\n", false}};
    for (const SCase& c : cases) {
        CCutscene* p = LoadTake("\"\"", "", c.szTail);
        p->Start();
        pCameraComponent->GetTopCtrl()->SetBlendIn(c.bSnap);
        pOther->SetBlendIn(false);
        p->End();
        // Snapped: the running controller jumps (no blend-in).
        EXPECT_EQ(pCameraComponent->GetTopCtrl()->IsBlendIn(), !c.bSnap) << c.szTail;
        EXPECT_TRUE(pOther->IsBlendIn()) << c.szTail;
    }
}

}  // namespace

namespace {

TEST_F(CutscenePlaybackTest, TheHandBackPlacesTheLevelEntityOnTheActorsNode) {
    CCharClass guardClass;
    CEntity* pGuard = m_pManager->CreateEntity("GuardA", true);
    pGuard->SetCharClass(&guardClass, CRntString("Guard"));
    m_pManager->FileLooseEntities();
    // The level entity's hand-back action at its frame 12: the root at 0, the hand one step along x.
    auto* pGuardAnim = CreateComponent<CTestAnimation>(CTestAnimation::GetStaticType());
    pGuardAnim->Setup(CRntString("ANIMATION"), 1, 0.0f);
    pGuard->AddComponent(pGuardAnim);
    pGuard->UpdateComponentCache();
    ASSERT_NE(pGuardAnim->CreateAction(CRntString("Climb"), nullptr, false, 0), nullptr);
    ASSERT_NE(pGuardAnim->CreateAction(CRntString("relaxcombat"), nullptr, true, 0), nullptr);
    pGuardAnim->SetAction(CRntString("relaxcombat"), true, true, false);
    pGuardAnim->m_NodeTransform = [](const std::string& sAction, const std::string& sNode, float fTime,
                                     base::math::CMatrix4x4& out) {
        if (sAction != "Climb" || std::fabs(fTime - 12.0f / 30.0f) > 1e-6f) return false;
        if (sNode == "Hand") out.MakeTranslation(base::math::CVector3D(1.0f, 0.0f, 0.0f));
        return sNode == "DC_Root" || sNode == "Hand";
    };
    PutCutsceneText(kPath, std::string("action Take\nactor ") + kHero +
                               " 1 GuardA Climb Hand#Spare 12\ncamera \"\"\nlightfile \"\"\n");
    CCutscene* p = Load(kPath);
    ASSERT_NE(p->GetMainActor(), nullptr);
    EXPECT_EQ(std::string(p->GetMainActor()->m_sHandBackNode.CStr()), "Hand");
    // The actor's hand at the range end (frame 50) of its current action, turned about the vertical.
    MainAnim(*p)->m_NodeTransform = [](const std::string& sAction, const std::string& sNode, float fTime,
                                       base::math::CMatrix4x4& out) {
        if (sAction != "Take" || sNode != "Hand" || std::fabs(fTime - 50.0f / 30.0f) > 1e-6f) return false;
        out.Compose(base::math::CVector3D(5.0f, 0.0f, 2.0f), base::math::CVector3D(0.0f, 0.5f, 0.0f),
                    base::math::CVector3D(1.0f, 1.0f, 1.0f));
        return true;
    };
    p->Start();
    for (int i = 0; i < 5; ++i) p->Advance(kStep);  // the range begins at frame 5
    // The hand-back action is placed at its frame, driven from outside; a level entity
    // that is not the player keeps its own default loop.
    ASSERT_TRUE(pGuardAnim->IsCurrentAction(CRntString("Climb")));
    EXPECT_FLOAT_EQ(pGuardAnim->GetTime(), 12.0f / 30.0f);
    EXPECT_TRUE(pGuardAnim->GetCurrentAction()->m_bAlwaysRefreshPose);
    EXPECT_NE(std::string(pGuardAnim->GetDefaultLoop().CStr()), "relaxcombat");
    base::math::CMatrix4x4 actorHand;
    actorHand.Compose(base::math::CVector3D(5.0f, 0.0f, 2.0f), base::math::CVector3D(0.0f, 0.5f, 0.0f),
                      base::math::CVector3D(1.0f, 1.0f, 1.0f));
    const base::math::CVector3D vExpected = actorHand.TransformPoint(base::math::CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(pGuard->GetPosition().x, vExpected.x, 1e-4f);
    EXPECT_NEAR(pGuard->GetPosition().z, vExpected.z, 1e-4f);
    EXPECT_NEAR(std::fabs(pGuard->GetDirection().y), 0.5f, 1e-4f);
    EXPECT_FALSE(p->GetMainActor()->m_bHandedBack);
    // Steps through frame 50 give it back once.
    while (p->IsPlaying() && int32_t(p->GetCutsceneTime() * 30.0f) < 52) p->Advance(kStep);
    EXPECT_TRUE(p->GetMainActor()->m_bHandedBack);
    EXPECT_EQ(p->GetMainActor()->m_iRangeEnd, -1);
    EXPECT_FALSE(pGuardAnim->GetCurrentAction()->m_bAlwaysRefreshPose);
    pGuard->SetCharClass(nullptr, CRntString(""));
    pGuard->Destroy();
}

}  // namespace

namespace {

TEST_F(CutscenePlaybackTest, CinematicModeIsOnOnlyWhilePlaying) {
    CEngine* pEngine = CEngine::GetInstance();
    Load("cutscenes/none/takes/01/none01.bqvcu");
    EXPECT_FALSE(pEngine->IsCinematicMode());
    CCutscene* p = LoadTake();
    EXPECT_FALSE(pEngine->IsCinematicMode());
    p->Start();
    EXPECT_TRUE(pEngine->IsCinematicMode());
    EXPECT_EQ(m_Link.m_iProjectileRemovals, 1);
    p->Start();  // already playing: nothing is prepared twice
    EXPECT_EQ(m_Link.m_iProjectileRemovals, 1);
    p->End();
    EXPECT_FALSE(pEngine->IsCinematicMode());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->GetTime(), 0.0f);
}

}  // namespace

namespace {

std::vector<std::string> g_Switches;

bool ModelItemShown(CEntity* pEntity) {
    CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
    return pUpdater != nullptr && pUpdater->GetModel() != nullptr && pUpdater->GetModel()->IsVisible();
}

}  // namespace

// The actors' chain, noting each switch and whether its actor's model item was shown at that
// moment ("+model", "-model").
class CRecordingChain : public CChainComponent {
    DECLARE_TYPE(CRecordingChain, CChainComponent)
public:
    void SetEnabled(bool bEnabled) override {
        g_Switches.push_back(std::string(m_pOwner->GetName().CStr()) + ":chain:" + (bEnabled ? "1" : "0") +
                             (ModelItemShown(m_pOwner) ? "+model" : "-model"));
        CChainComponent::SetEnabled(bEnabled);
    }
};
DEFINE_TYPE(CRecordingChain) {}

namespace {

// The actors' model updaters with a model each: the render loaders and a rig model in the scratch folder.
class CutsceneModelTest : public CutscenePlaybackTest {
protected:
    void SetUp() override {
        CutscenePlaybackTest::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        m_Files.Put("RoomA/rig.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
    }
    // The cutscenes delete their actors (and models) first; the resources go before the loaders.
    void TearDown() override {
        CutscenePlaybackTest::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
    }
    // The entity's model updater with the rig loaded.
    static CModelUpdaterComponent* LoadRig(CEntity* pEntity) {
        CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
        EXPECT_NE(pUpdater, nullptr);
        if (pUpdater == nullptr) return nullptr;
        EXPECT_TRUE(pUpdater->LoadModel(CRntString("RoomA/rig.bcmdl"), CRntString()));
        return pUpdater;
    }
    static bool ModelShown(CEntity* pEntity) { return ModelItemShown(pEntity); }

    rmodel_test::CLoaderScope m_Loaders;
};

// Each chain switch notes whether its actor's model item was shown at that moment; a chain
// switched off hides its whip.
TEST_F(CutsceneModelTest, ActorsAreShownAndHiddenByNamePartOrAllTogether) {
    const std::string kParts =
        "component FX CFXComponent 1 0\ncomponent MODELUPDATER CModelUpdaterComponent 1 0\n"
        "component CHAIN CRecordingChain 1 0\n";
    PutActorClass(kHero, "Hero", kParts + "anim Take 60 hero_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n");
    PutActorClass(kMage, "Mage", kParts + "anim Take 60 mage_take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n");
    g_Switches.clear();
    CCutscene* p = LoadTake();
    p->Start();
    // Starting switches every actor's chain on.
    EXPECT_NE(std::find(g_Switches.begin(), g_Switches.end(), "Takeactors_mage:chain:1-model"), g_Switches.end());
    g_Switches.clear();
    CEntity* pHero = p->GetMainActor()->m_pEntity;
    CEntity* pMage = p->FindActorEntityLike(CRntString("mage"));
    ASSERT_NE(pMage, nullptr);
    // The mage's whip: a chain of the rig's links, drawn this frame.
    CChainComponent* pChain = CChainComponent::Of(pMage);
    ASSERT_NE(pChain, nullptr);
    base::file::CRntFile record;
    record.WriteFormatUnchecked("sifi", "RoomA/rig.bcmdl", 4, 1.0f, 0);
    pChain->SetParams(record);
    ASSERT_NE(pChain->GetChainModel(), nullptr);
    pChain->GetChainModel()->SetVisible(true);
    CModelUpdaterComponent* pHeroUpdater = LoadRig(pHero);
    CModelUpdaterComponent* pMageUpdater = LoadRig(pMage);
    ASSERT_TRUE(pHeroUpdater != nullptr && pMageUpdater != nullptr);
    ASSERT_TRUE(ModelShown(pHero) && ModelShown(pMage));
    auto enabled = [](CEntity* pEntity, ECachedComponent eWhich) {
        CComponent* pComponent = pEntity->GetCachedComponent(eWhich);
        return pComponent != nullptr && pComponent->IsEnabled();
    };
    ASSERT_TRUE(CTypedObject::IsA(pMage->GetCachedComponent(E_CACHED_EFFECTS), CFXComponent::GetStaticType()));
    ASSERT_TRUE(enabled(pMage, E_CACHED_EFFECTS) && enabled(pMage, E_CACHED_MODEL_UPDATER));
    p->SetActorVisible(CRntString("mage"), false);
    p->SetActorVisible(CRntString("nobody"), true);
    EXPECT_FALSE(enabled(pMage, E_CACHED_EFFECTS));
    EXPECT_TRUE(enabled(pMage, E_CACHED_MODEL_UPDATER));
    EXPECT_TRUE(enabled(pHero, E_CACHED_EFFECTS));
    EXPECT_FALSE(ModelShown(pMage));
    EXPECT_TRUE(pMageUpdater->IsVisible()) << "the model item alone is hidden";
    EXPECT_TRUE(ModelShown(pHero));
    EXPECT_EQ(g_Switches, (std::vector<std::string>{"Takeactors_mage:chain:0-model"}));
    EXPECT_FALSE(pChain->IsEnabled());
    EXPECT_FALSE(pChain->GetChainModel()->IsVisible());
    p->SetActorVisible(CRntString("mage"), true);
    EXPECT_TRUE(pChain->IsEnabled());
    EXPECT_TRUE(enabled(pMage, E_CACHED_EFFECTS));
    EXPECT_TRUE(ModelShown(pMage));
    g_Switches.clear();
    p->HideActors();  // the list first, then the main actor
    for (CEntity* pEntity : {pHero, pMage}) {
        EXPECT_FALSE(enabled(pEntity, E_CACHED_EFFECTS)) << pEntity->GetName().CStr();
        EXPECT_FALSE(enabled(pEntity, E_CACHED_MODEL_UPDATER)) << pEntity->GetName().CStr();
        EXPECT_FALSE(ModelShown(pEntity)) << pEntity->GetName().CStr();
    }
    EXPECT_EQ(g_Switches, (std::vector<std::string>{"Takeactors_mage:chain:0-model", "Takeactors_hero:chain:0-model"}));
    p->End();
}

}  // namespace

// Records the "N" of every event block the animation hands it.
class CTestCallbacks : public CCallbacksComponent {
    DECLARE_TYPE(CTestCallbacks, CCallbacksComponent)
public:
    bool OnCallback(CProps& params) override {
        int32_t iN = -1;
        params.GetInt(CRntString("N"), iN, false);
        m_Seen.push_back(iN);
        return CCallbacksComponent::OnCallback(params);
    }
    using CCallbacksComponent::OnCallback;
    std::vector<int32_t> m_Seen;
};
DEFINE_TYPE(CTestCallbacks) {}

namespace {

std::vector<int32_t> Seen(CEntity* pEntity) {
    auto* pCallbacks = static_cast<CTestCallbacks*>(pEntity->GetComponentByName("CALLBACKS"));
    return pCallbacks != nullptr ? pCallbacks->m_Seen : std::vector<int32_t>{99};
}

// The actors' animation components play the take: the start events when it starts, the
// frames each actor passes (the other actors through the main action's time), the end
// events when it ends.
TEST_F(CutscenePlaybackTest, TheActorsAnimationsFireTheirStartFrameAndEndEvents) {
    const std::string kTake =
        "component CALLBACKS CTestCallbacks 1 0\n"
        "anim Take 60 take.bcskla 0 0 0 0 0 0 0 \"\" DEFAULT\n"
        "event 0 Mark\nprop ID i 52\nprop N i 1\nprop \"Launch On Start Animation\" b 1\n"
        "event 10 Mark\nprop ID i 52\nprop N i 10\n"
        "event 59 Mark\nprop ID i 52\nprop N i 59\nprop \"Launch On End Animation\" b 1\n";
    PutActorClass(kHero, "Hero", kTake);
    PutActorClass(kMage, "Mage", kTake);
    CCutscene* p = LoadTake();
    CEntity* pHero = p->GetMainActor()->m_pEntity;
    CEntity* pMage = p->FindActorEntityLike(CRntString("mage"));
    ASSERT_NE(pMage, nullptr);
    p->Start();
    EXPECT_EQ(Seen(pHero), (std::vector<int32_t>{1}));
    EXPECT_EQ(Seen(pMage), (std::vector<int32_t>{1}));
    for (int i = 0; i < 12; ++i) p->Advance(kStep);
    EXPECT_EQ(Seen(pHero), (std::vector<int32_t>{1, 10}));
    EXPECT_EQ(Seen(pMage), (std::vector<int32_t>{1, 10}));
    EXPECT_FLOAT_EQ(Anim(pMage)->GetTime(), Anim(pHero)->GetTime());
    EXPECT_GT(Anim(pHero)->GetTime(), 10.0f * kStep);
    p->Advance(2.5f);  // past the last frame
    ASSERT_TRUE(p->HasReachedEnd());
    p->End();
    EXPECT_EQ(Seen(pHero), (std::vector<int32_t>{1, 10, 59}));
    EXPECT_EQ(Seen(pMage), (std::vector<int32_t>{1, 10, 59}));
}

}  // namespace
