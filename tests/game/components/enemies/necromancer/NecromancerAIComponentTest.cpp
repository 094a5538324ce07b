// The necromancer's AI component: the saved stage, the script methods, the
// teleports and placements, the dead-finger camera, the wisps' end and the taunts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/facade/Engine.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/enemies/necromancer/NecromancerTauntComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Drives the necromancer's AI through its script methods, BeginPlay, Update and its state machine,
// then reads back positions, actions, blackboard flags and the log of script calls. The world base
// class supplies the boss, the player and the log; this fixture adds helpers to call a method with
// a format string, read a flag and save a stage. A stage must be saved before BeginPlay, which
// acts on it. The log keeps growing, so tests clear it before checking what a later step calls. A
// second fixture runs the same world inside an engine, for the combat camera.
class NecromancerAITest : public NecromancerWorld {
protected:
    // The method called with the letters (null: no record at all); its answer.
    bool Call(const char* szName, const char* szLetters = "") {
        CScriptMethodResults results(L);
        // A null record is a different case from a record with empty letters:
        // OnNecromancerTeleport answers true to the first and false to the second.
        if (szLetters == nullptr) return m_pAI->CallScriptMethod(CRntString(szName), nullptr, results);
        SScriptCallArgs args;
        // strcpy checks no length, so a format given here has to fit m_szLetters together with its
        // terminator.
        std::strcpy(args.m_szLetters, szLetters);
        return m_pAI->CallScriptMethod(CRntString(szName), &args, results);
    }
    bool Flag(const char* szSection, const char* szName) {
        bool bValue = false;
        // The lookup's result and the value are joined, so an absent flag and a stored false both
        // answer false.
        return m_pAI->GetBlackboard().GetSection(CRntString(szSection))->GetBool(CRntString(szName), bValue) && bValue;
    }
    // The stage lives on the game's blackboard, not the boss's own, so it can be saved before a
    // boss exists.
    void SaveStage(int32_t iStage) {
        m_pManager->GetGameBlackboard().SetInt(CRntString("NECROMANCER"), CRntString("stage"), iStage);
    }
};

// Resuming at stage 2 marks the seal ring as already won and calls the start and end of the weapon
// cutscene back to back. The state machine still passes through SEAL_RING, but leaves it on the
// next update without calling the reaper ring.
TEST_F(NecromancerAITest, AFightResumedAtStageTwoGoesStraightToTheDeadFingers) {
    SaveStage(2);
    Boss(-500.0f);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 2);
    EXPECT_TRUE(Flag("SEALRING", "success"));
    EXPECT_EQ(Calls(),
              "CurrentScenario.OnNecromancerCutsceneBreakWeaponStart:Boss01;"
              "CurrentScenario.OnNecromancerCutsceneBreakWeaponEnd:Boss01");
    // Empties the log of BeginPlay's two calls, so the last check sees only what the state updates
    // call.
    ClearCalls();
    CStateMachine* pMachine = m_pAI->GetStateMachine();
    Use("CAINecromancerChaseState");
    pMachine->Update(0.1f);
    EXPECT_EQ(Current(), "SEAL_RING");
    pMachine->Update(0.1f);
    EXPECT_EQ(Current(), "DEAD_FINGER");
    EXPECT_EQ(Calls().find("OnSealRingReaper"), std::string::npos) << Calls();
}

TEST_F(NecromancerAITest, AFightResumedAtStageOneSkipsTheSpiritCutscene) {
    SaveStage(1);
    Boss(-500.0f);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    EXPECT_EQ(Calls(), "CurrentScenario.OnNecromancerCutsceneSpiritEnd:Boss01");
    // No stage: the fight starts in phase 0 with nothing called.
    ClearCalls();
    // A second boss in the same world gets its own name. Stage 0 has to overwrite the 1 saved
    // above before BeginPlay, or this boss would resume in phase 1 as well.
    Boss(-500.0f, false, "Boss02");
    SaveStage(0);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_EQ(Calls(), "");
}

// The answer is no sign that a method ran: OnNecromancerTeleport answers false here and still
// moves the boss in the teleport test, and an unknown name answers false too. ApplySealRingParams
// shows the format at work, true for empty letters and false for "f".
TEST_F(NecromancerAITest, TheScriptMethodsAnswerByNameAndFormat) {
    Boss(-500.0f);
    const struct {
        const char* pName;
        const char* pLetters;
        bool bAnswer;
    } cases[] = {
        {"OnNecromancerDeadFingerDown", "s", false},
        {"OnNecromancerDeadFingerUp", "s", false},
        {"OnNecromancerWillOTheWisp", "f", false},
        {"OnNecromancerDeadFingerTeleport", "", false},
        {"OnNecromancerSealRingReaper", "", false},
        {"OnNecromancerSealRing", "", false},
        {"OnNecromancerLaunchSpiritCutscene", "", false},
        {"OnNecromancerTeleport", "", false},
        {"OnNecromancerInvoke", "", true},
        {"SetDeadFingerCameraParams", "", true},
        {"ApplySealRingParams", "", true},
        {"ApplySealRingParams", "f", false},
        {"SetDeadFingerCameraParams", "s", false},
        {"OnNecromancerUnknown", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.pName, c.pLetters), c.bAnswer) << c.pName << " " << c.pLetters;
        // Each known name answers true to a null record, whatever it answers to its letters. The
        // unknown name is left out, so the table says nothing about that case.
        if (std::strcmp(c.pName, "OnNecromancerUnknown") != 0) {
            EXPECT_TRUE(Call(c.pName, nullptr)) << c.pName;
        }
    }
}

// The failure throws the boss back from phase 2 to phase 1 and lifts its life from 10 to 37.
// Setting the life to 10 again lets the second call, with format "f", show that nothing was
// touched.
TEST_F(NecromancerAITest, AFailedReaperSealRingReturnsToPhaseOneWithThirtySevenPercent) {
    Boss(-500.0f);
    m_pAI->SetBehaviorPreset(2, false, false);
    SetLife(10.0f);
    EXPECT_FALSE(Call("OnNecromancerSealRingReaperFailed"));
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 37.0f);
    // Another format changes nothing.
    SetLife(10.0f);
    EXPECT_FALSE(Call("OnNecromancerSealRingReaperFailed", "f"));
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 10.0f);
}

TEST_F(NecromancerAITest, TeleportsLandBeyondOrBesideTheTargetWithinTheWalls) {
    Boss(-500.0f, true);
    // Puts the boss at the given x, teleports it and returns where it landed. The target stands at
    // x 0, so the returned value is also the signed distance from it.
    const auto teleport = [&](float fFrom) {
        m_pBoss->SetPosition(false, CVector3D(fFrom, 0.0f, 0.0f));
        EXPECT_FALSE(Call("OnNecromancerTeleport"));
        EXPECT_EQ(Action(), "teleportend");
        // Leaves "teleportend", so that the next teleport has to start that action anew for its
        // check to pass.
        Play("relax");
        return m_pBoss->GetPosition().x;
    };
    const auto facing = [&]() { return m_pAI->GetMovement()->GetFacingDirection().x; };
    // Phases 1 and 2: 400 beyond the target, facing it.
    for (int32_t iPhase : {1, 2}) {
        m_pAI->SetBehaviorPreset(iPhase, false, false);
        EXPECT_FLOAT_EQ(teleport(-500.0f), 400.0f) << iPhase;
        EXPECT_EQ(facing(), -1.0f);
        // The entity's own direction must turn together with the movement component's facing; a
        // negative y goes with facing -1.
        EXPECT_LT(m_pBoss->GetDirection().y, 0.0f);
        EXPECT_FLOAT_EQ(teleport(300.0f), -400.0f) << iPhase;
        EXPECT_EQ(facing(), 1.0f);
        EXPECT_FALSE(Flag("DODGE", "invoked"));
    }
    // Phase 0 without creatures: at least 800 away on the boss's own side.
    m_pAI->SetBehaviorPreset(0, false, false);
    // From -100 the boss is moved out to -800, while from -600 it ends at -900: 800 is a lower
    // limit, not a fixed spot.
    EXPECT_FLOAT_EQ(teleport(-100.0f), -800.0f);
    EXPECT_FLOAT_EQ(teleport(-600.0f), -900.0f);
    EXPECT_FLOAT_EQ(teleport(100.0f), 800.0f);
    // Two creatures beyond the target: the boss joins the farthest.
    Invoked(200.0f);
    Invoked(600.0f);
    // Of the creatures at 200 and 600 the farther one gives the landing point, and DODGE/invoked
    // records that a creature was joined. In phases 1 and 2 above the flag stayed false.
    EXPECT_FLOAT_EQ(teleport(-500.0f), 600.0f);
    EXPECT_EQ(facing(), -1.0f);
    EXPECT_TRUE(Flag("DODGE", "invoked"));
    // The wall shortens the jump to its room less the boss's radius.
    m_pAI->m_InvokedEntities.Clear();
    m_pAI->SetBehaviorPreset(1, false, false);
    Wall(300.0f);
    // Without the wall this jump ends at 400. The wall at 300 cuts it to 250, which leaves 50 for
    // the boss's radius.
    EXPECT_FLOAT_EQ(teleport(-500.0f), 250.0f);
}

TEST_F(NecromancerAITest, TheDeadFingerTeleportAndTheSealRingPlaceBossAndPlayer) {
    Boss(-500.0f, true);
    Point("LM_DeadFingerLeft", -1000.0f, 50.0f, 1.57f);
    Point("LM_DeadFingerRight", 1000.0f, 60.0f, -1.57f);
    Point("LM_SealRing", 0.0f, 200.0f, -1.57f);
    Point("LM_SealRingPlayer1", -300.0f, 0.0f, 1.57f);
    CEntity* pFinger = Make("Finger01", 0.0f);
    // The AI holds its fingers by weak pointers, so the list does not keep a finger alive.
    m_pAI->m_DeadFingers.PushBack(base::global::CWeakPtr<CEntity>(pFinger->GetWeakRefTarget()));
    m_pPlayer->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Call("OnNecromancerDeadFingerTeleport"));
    EXPECT_TRUE(m_pAI->m_DeadFingers.IsEmpty());
    EXPECT_TRUE(pFinger->IsFrozen()) << "the finger is destroyed";
    // The player at 100 is on the right, so the boss takes the left point at -1000 and faces
    // right, towards him. With the player at -100 both are mirrored.
    EXPECT_EQ(m_pBoss->GetPosition().x, -1000.0f) << "the side away from the target";
    EXPECT_EQ(m_pAI->GetMovement()->GetFacingDirection().x, 1.0f);
    EXPECT_EQ(Action(), "attackdeadfingerteleportend");
    m_pPlayer->StorePosition(CVector3D(-100.0f, 0.0f, 0.0f));
    Call("OnNecromancerDeadFingerTeleport");
    EXPECT_EQ(m_pBoss->GetPosition().x, 1000.0f);
    EXPECT_EQ(m_pAI->GetMovement()->GetFacingDirection().x, -1.0f);

    CEntity* pCreature = Invoked(-200.0f);
    // A count that does not match the single creature shows that the reaper ring sets it to zero
    // instead of counting down per creature.
    m_pAI->m_iInvokedCount = 3;
    EXPECT_FALSE(Call("OnNecromancerSealRingReaper"));
    EXPECT_TRUE(pCreature->IsFrozen());
    EXPECT_EQ(m_pAI->m_iInvokedCount, 0);
    EXPECT_EQ(m_pBoss->GetPosition().y, 200.0f);
    EXPECT_EQ(m_pPlayer->GetPosition().x, -300.0f);
    // Without its point the player stays.
    EXPECT_FALSE(Call("OnNecromancerSealRing"));
    EXPECT_EQ(m_pPlayer->GetPosition().x, -300.0f);
}

TEST_F(NecromancerAITest, TheDeadFingerCameraFollowsThePlayersDistance) {
    Boss(-500.0f);
    CEntity* pCamera = Make("MainCamera", 0.0f);
    auto* pCameraComponent = Add<CCameraComponent>(pCamera, "CAMERA");
    // Written as the boss's x plus the distance: the player stands at 1553, exactly 2053 to the
    // right. The horizontal view offset takes the sign opposite to his side, so the mirrored
    // position below turns -581 into 581.
    m_pPlayer->StorePosition(CVector3D(-500.0f + 2053.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Call("SetDeadFingerCameraParams"));
    EXPECT_FLOAT_EQ(pCameraComponent->m_fDesiredHorizontalPOVOffset, -581.0f);
    EXPECT_FLOAT_EQ(pCameraComponent->m_fDesiredVerticalPOVOffset, 542.0f);
    EXPECT_FLOAT_EQ(pCameraComponent->m_fDesiredHorizontalOffset, 0.0f);
    EXPECT_FLOAT_EQ(pCameraComponent->m_fDesiredVerticalOffset, 275.0f);
    m_pPlayer->StorePosition(CVector3D(-500.0f - 2053.0f, 0.0f, 0.0f));
    Call("SetDeadFingerCameraParams");
    EXPECT_FLOAT_EQ(pCameraComponent->m_fDesiredHorizontalPOVOffset, 581.0f);
}

// The end is told on the change from some wisps to none, by comparing with the count kept from the
// last update. The first update goes from 0 to 0 and stays silent; after the kill one update sees
// 2 become 0 and calls, and the next sees 0 again.
TEST_F(NecromancerAITest, TheWispsEndIsToldOnceAndAResetForgetsTheInvocations) {
    Boss(-500.0f);
    m_pAI->Update(0.1f);
    EXPECT_EQ(Calls().find("OnEndWillOTheWisp"), std::string::npos) << "no wisp at the start";
    CEntity* apWisps[2] = {Make("Wisp01", 0.0f), Make("Wisp02", 0.0f)};
    for (CEntity* pWisp : apWisps) m_pAI->m_Wisps.PushBack(base::global::CWeakPtr<CEntity>(pWisp->GetWeakRefTarget()));
    m_pAI->Update(0.1f);
    EXPECT_EQ(m_pAI->m_iLastWispCount, 2);
    m_pAI->KillWisps();
    // Cleared after the kill, so that the single call expected below can only come from the
    // updates.
    ClearCalls();
    m_pAI->Update(0.1f);
    m_pAI->Update(0.1f);
    EXPECT_EQ(Calls(), "OnEndWillOTheWisp:Boss01");
    m_pAI->m_iInvokedCount = 2;
    m_pAI->Reset();
    EXPECT_EQ(m_pAI->m_iInvokedCount, 0);
}

TEST_F(NecromancerAITest, BeforePlayHitsMaySendTheBossCrazy) {
    // Has to be set before Boss(), which builds the life component the test then reads through
    // m_pEnemyLife.
    m_bEnemyLife = true;
    Boss(-500.0f);
    EXPECT_FALSE(m_pEnemyLife->HasCrazyParams());
    m_pAI->PreBeginPlay();
    EXPECT_TRUE(m_pEnemyLife->HasCrazyParams());
    EXPECT_EQ(Calls(), "PreBeginPlay:Boss01;ConfigureEnemyDef:NecroDef");
}

TEST_F(NecromancerAITest, TheTauntComponentBindsTheAI) {
    Boss(-500.0f);
    auto* pTaunts = Add<CNecromancerTauntComponent>(m_pBoss, "TAUNT");
    EXPECT_TRUE(pTaunts->BindSiblings());
    EXPECT_EQ(pTaunts->GetAI(), m_pAI);
}

// A fixed aspect ratio handed over as a plain function, so the camera needs no real screen.
float WideAspect() { return 16.0f / 9.0f; }

// With an engine, so that the camera has its controllers.
class NecromancerCameraTest : public NecromancerAITest {
protected:
    void SetUp() override {
        engine::render::CRenderCamera::SetScreenAspectSource(&WideAspect);
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // The engine is up before the world is built, and TearDown stops the world before the
        // engine goes.
        NecromancerAITest::SetUp();
        CEntity* pCameraEntity = Make("MainCamera", 0.0f);
        m_pCamera = Add<CCameraComponent>(pCameraEntity, "CAMERA");
        m_pCamera->Init(45.0f, 100.0f, 60000.0f, CVector3D(0.0f, 0.0f, 2000.0f), CVector3D(0.0f, 0.0f, -1.0f));
        m_pCombat = dynamic_cast<CCombatCameraCtrl*>(m_pCamera->GetCtrl(CRntString("COMBAT")));
        // A failed cast gives null, and a fatal failure in SetUp keeps the test body from running
        // with it.
        ASSERT_NE(m_pCombat, nullptr);
    }
    void TearDown() override {
        NecromancerAITest::TearDown();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        engine::render::CRenderCamera::SetScreenAspectSource(nullptr);
    }

    CCameraComponent* m_pCamera = nullptr;
    CCombatCameraCtrl* m_pCombat = nullptr;
};

TEST_F(NecromancerCameraTest, TheCombatCameraTurnsByTheBossWhichLeavesItsFramingWhenItsAIGoes) {
    Boss(-500.0f);
    m_pAI->BeginPlay();
    EXPECT_EQ(m_pCombat->GetForcedRotationEntity(), m_pBoss);
    CEntity* pOther = Make("Boss02", 300.0f);
    // Built by hand instead of through Boss(), so that m_pBoss and m_pAI keep pointing at the
    // first boss.
    auto* pAI = static_cast<CNecromancerAIComponent*>(CNecromancerAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    pAI->Setup(CRntString("AI"), 0, 0.0f);
    pOther->AddComponent(pAI);
    m_pCombat->AddForcedEntity(pOther);
    m_pCombat->AddForcedEntity(m_pBoss);
    ASSERT_EQ(m_pCombat->GetForcedEntities().GetCount(), 2u);
    m_pManager->DestroyEntity(pOther);
    // Fatal on purpose: the next line reads the list's head, which an empty list does not have.
    ASSERT_EQ(m_pCombat->GetForcedEntities().GetCount(), 1u) << "taken off as it freezes";
    EXPECT_EQ(m_pCombat->GetForcedEntities().GetHead()->m_value.Get(), m_pBoss);
}

}  // namespace
