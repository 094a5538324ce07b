// The AI component: set-up from a definition, the combat zone's keep-in box,
// the behaviour presets and the team.
#include <gtest/gtest.h>

#include <string>

#include "base/global/GameTime.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// These tests drive an enemy's AI component by hand: a definition is registered by name, Enemy()
// creates an entity that refers to it, and explicit Update calls move time on. Results are read
// back from the state machine, the entity's position, the preset index and the team. The order
// matters, because the definition name is looked up when the enemy is set up, and a name that is
// not registered leaves the component without a machine. The team manager is a singleton, so
// membership is checked by searching its list for the entity's pointer.
bool IsMember(CEntity* pEntity) {
    for (const auto& member : CTeamManager::GetInstance()->GetMembers())
        if (member.Get() == pEntity) return true;
    return false;
}

using AIComponentTest = AiWorld;

TEST_F(AIComponentTest, ARegisteredDefinitionBuildsTheMachineAnUnknownOneNothing) {
    test_support::RegisterTestDefinition("Grunt");
    test_support::RegisterTestDefinition("Chief", true);
    // The chase class is replaced before any enemy is made from the definition, so the machine is
    // built with a class that cannot serve as CHASE.
    test_support::RegisterTestDefinition("Odd")->m_sChaseStateClass = "CTestAIState";
    struct SCase {
        const char* szDefinition;
        bool bMachine;
    } const cases[] = {{"Grunt", true}, {"Chief", true}, {"Odd", true}, {"Nobody", false}};
    // Raised by 100 before each use, so the four enemies stand at -200, -100, 0 and 100.
    float fX = -300.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szDefinition);
        CAIComponent* pAI = Enemy(c.szDefinition, fX += 100.0f, c.szDefinition);
        EXPECT_TRUE(IsMember(pAI->GetOwner())) << "every AI joins the team";
        CStateMachine* pMachine = pAI->GetStateMachine();
        // An assertion and not an expectation: the lines below dereference the machine and the
        // definition whenever the case promises them.
        ASSERT_EQ(pMachine != nullptr, c.bMachine);
        if (pMachine == nullptr) {
            EXPECT_EQ(pAI->GetEnemyDefinition(), nullptr);
            // Nothing acts: no state, no preset switch.
            pAI->Update(0.1f);
            EXPECT_FALSE(pAI->SetBehaviorPreset(0, true, false));
            continue;
        }
        EXPECT_STREQ(pAI->GetEnemyDefinition()->GetName().CStr(), c.szDefinition);
        // The standard set of ten states; a chase class that is no chase state ("Odd") makes no CHASE.
        const bool bChase = std::string(c.szDefinition) != "Odd";
        ASSERT_EQ(pMachine->GetStates().GetCount(), bChase ? 10 : 9);
        EXPECT_EQ(pMachine->GetStates().Find(CRntString("CAIChaseState")) != nullptr, bChase);
        // Unlike CHASE, INITIAL is looked up without a null check, because every definition that
        // builds a machine must yield it, "Odd" included.
        CBaseState* pInitial = pMachine->GetStates().Find(CRntString("CInitialState"))->GetValue();
        EXPECT_EQ(pMachine->GetInitialState(), pInitial);
        EXPECT_EQ(pMachine->GetDefaultState(), pInitial);
        // Building the machine enters no state; the current state stays null until the first
        // update.
        EXPECT_EQ(pMachine->GetCurrentState(), nullptr);
        // A boss's INITIAL hands over to CHASE, the others' to IDLE.
        auto* pChaseElement = pMachine->GetStates().Find(CRntString("CAIChaseState"));
        // Null for "Odd". That does no harm below, since only the boss "Chief" is compared with
        // pChase.
        CBaseState* pChase = pChaseElement != nullptr ? pChaseElement->GetValue() : nullptr;
        CBaseState* pIdle = pMachine->GetStates().Find(CRntString("CAIIdleState"))->GetValue();
        const bool bBoss = std::string(c.szDefinition) == "Chief";
        EXPECT_EQ(static_cast<CInitialState*>(pInitial)->GetHandoverState(), bBoss ? pChase : pIdle);
        pAI->Update(0.1f);
        EXPECT_EQ(pMachine->GetCurrentState(), pInitial) << "the first update enters INITIAL";
        // INITIAL lasts one update here: the first enters it, the second hands over.
        pAI->Update(0.1f);
        EXPECT_EQ(pMachine->GetCurrentState(), bBoss ? pChase : pIdle);
    }
}

TEST_F(AIComponentTest, OutsideItsKeepInBoxAnEntityIsPutBackOnlyAfterMoreThanTheDelay) {
    test_support::RegisterTestDefinition("Grunt");
    struct SCase {
        const char* szName;
        bool bModelUpdater;
        bool bDead;
        bool bKeep;
        float fExpectedX;
        float fExpectedY;
    } const cases[] = {
        {"put back, 200 up", false, false, true, 300.0f, 200.0f},
        {"dead: stays out", false, true, true, 5000.0f, 0.0f},
        {"not kept in: stays out", false, false, false, 5000.0f, 0.0f},
    };
    // Raised before use, so the first enemy stands at 300. That is its last position inside the
    // zone and therefore the x it is put back to, with 200 added to y.
    float fX = 200.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CTestLife* pLife = nullptr;
        CAIComponent* pAI = Enemy(c.szName, fX += 100.0f, "Grunt", &pLife);
        CEntity* pEntity = pAI->GetOwner();
        // A test state is made current so that the time spent in it shows whether the machine was
        // updated in a given frame.
        CTestAIState* pState = test_support::MakeTestStateCurrent(pAI);
        pAI->SetKeepInCombatZone(c.bKeep);
        pAI->Update(0.1f);  // the zone is found and the entity is inside
        ASSERT_EQ(pAI->GetCombatZoneEntity(), m_pZone);
        EXPECT_TRUE(pAI->IsInsideCombatZone());
        // Taken after the inside frame, so that only the outside updates count in the comparison
        // at the end.
        const float fTimeBefore = pState->GetTimeInState();

        // Far beyond the zone. The life is changed only after this move, so the dead case also
        // starts from a normal inside frame.
        pEntity->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
        if (c.bDead) pLife->ForceState(CLifeComponent::E_LIFE_DEAD);
        // Brings the time outside to exactly the delay. The comparison is strict, so the extra
        // 0.01 of the next update is what triggers the put-back.
        pAI->Update(CAIComponent::kOutsideZoneDelay);
        EXPECT_FALSE(pAI->IsInsideCombatZone());
        EXPECT_FLOAT_EQ(pEntity->GetPosition().x, 5000.0f) << "at exactly the delay it stays";
        pAI->Update(0.01f);
        EXPECT_FLOAT_EQ(pEntity->GetPosition().x, c.fExpectedX);
        EXPECT_FLOAT_EQ(pEntity->GetPosition().y, c.fExpectedY);
        if (c.fExpectedX != 5000.0f) {
            // The first outside update still reached the state and added the full delay; the 0.01
            // of the put-back frame is absent from the sum.
            EXPECT_FLOAT_EQ(pState->GetTimeInState(), fTimeBefore + CAIComponent::kOutsideZoneDelay)
                << "the machine is not updated in the frame of the put-back";
        }
    }
}

TEST_F(AIComponentTest, AZoneBoundBeforeAnyInsideFramePutsBackWhereTheEntityWasBound) {
    test_support::RegisterTestDefinition("Grunt");
    CAIComponent* pAI = Enemy("Grunt01", 900.0f, "Grunt");
    // Binding the zone records the current position as the last inside one, so there is a valid
    // place to return to even if no update ever saw the entity inside.
    ASSERT_TRUE(pAI->AcquireCombatZone());
    EXPECT_FLOAT_EQ(pAI->GetLastInsidePosition().x, 900.0f);
    pAI->GetOwner()->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    // A single step longer than kOutsideZoneDelay, so the put-back happens in the very first
    // update.
    pAI->Update(0.2f);
    EXPECT_FLOAT_EQ(pAI->GetOwner()->GetPosition().x, 900.0f) << "never the origin";
}

// Presets are numbered in the order they are added: 0 has ratio -1, 1 has 0.5 and 2 has 0.3. An
// update looks only at the next one, so a big loss of life still passes through each stage.
TEST_F(AIComponentTest, PresetsAdvanceOnePerUpdateAndCapTheLifeWhenApplied) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    test_support::AddTestPreset(pDefinition, -1.0f);
    CEnemyPreset* pHalf = test_support::AddTestPreset(pDefinition, 0.5f);
    pHalf->m_sActivateFunction = "OnStage2";
    test_support::AddTestPreset(pDefinition, 0.3f);
    CTestLife* pLife = nullptr;
    CAIComponent* pAI = Enemy("Grunt01", 0.0f, "Grunt", &pLife);

    EXPECT_FALSE(pDefinition->GetPreset(0)->CanActivate(pAI->GetOwner())) << "ratio -1 never activates";
    // 20 of 100 is a ratio of 0.2, below both 0.5 and 0.3, yet the two switches take two updates.
    pLife->ForceLife(20.0f, 100.0f);  // both thresholds passed at once
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 2);
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 2) << "past the last preset nothing changes";

    // Applied by a script: the life is lowered to the threshold, never raised.
    struct SCase {
        // Preset 1 has the ratio 0.5, so its threshold is 50 of 100: a life of 60 drops to 50,
        // while 40 is already below and stays.
        float fLife;
        float fExpected;
    } const cases[] = {{60.0f, 50.0f}, {40.0f, 40.0f}};
    for (const SCase& c : cases) {
        pLife->ForceLife(c.fLife, 100.0f);
        // The index was 2 before the first case, so a script may also go back to an earlier
        // preset, which updates do not do here.
        pAI->ApplyBehaviorPreset(1, true);
        EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 1);
        EXPECT_FLOAT_EQ(pLife->GetCurrentLife(), c.fExpected) << c.fLife;
    }
    // A switch that is not full still switches but answers false; a full one reports itself.
    EXPECT_FALSE(pAI->SetBehaviorPreset(0, false, false));
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 0);
    EXPECT_TRUE(pAI->SetBehaviorPreset(2, true, false));
    // The valid indices are 0 to 2. A refused switch leaves the index where it was.
    EXPECT_FALSE(pAI->SetBehaviorPreset(3, true, false)) << "no such preset";
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 2);
}

TEST_F(AIComponentTest, PendingIdleActionAndHookWaitForAResting) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    test_support::AddTestPreset(pDefinition, -1.0f);
    // A ratio of 1 is met at full life, so the first update already switches to this preset.
    CEnemyPreset* pStage = test_support::AddTestPreset(pDefinition, 1.0f);
    pStage->m_sIdleAction = "angry1";
    pStage->m_sApplyFunction = "OnStage2";
    CAIComponent* pAI = Enemy("Grunt01", 0.0f, "Grunt");
    pAI->Update(0.1f);
    ASSERT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    // Without an animation component the action and the hook wait.
    EXPECT_STREQ(pAI->GetPendingIdleAction().CStr(), "angry1");
    EXPECT_STREQ(pAI->GetPendingPresetHook().CStr(), "OnStage2");
    // Applying the same preset again, this time by call, clears what the automatic switch had left
    // pending.
    pAI->ApplyBehaviorPreset(1, true);
    EXPECT_TRUE(pAI->GetPendingIdleAction().IsEmpty()) << "applied without actions";
    EXPECT_TRUE(pAI->GetPendingPresetHook().IsEmpty());
}

TEST_F(AIComponentTest, DisablingLeavesTheTeamAndStopsTheUpdatesEnablingJoinsAgain) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    test_support::AddTestPreset(pDefinition, -1.0f);
    // Ratio 1 makes this preset a probe: the index moves to 1 as soon as one update really runs.
    test_support::AddTestPreset(pDefinition, 1.0f);
    CAIComponent* pAI = Enemy("Grunt01", 0.0f, "Grunt");
    CEntity* pEntity = pAI->GetOwner();
    ASSERT_TRUE(IsMember(pEntity));
    // Done before the manager-wide switch, which has to reach this newly made entity.
    m_pManager->FileLooseEntities();
    m_pManager->SetAIEnabled(false);
    EXPECT_FALSE(pAI->IsEnabled());
    EXPECT_FALSE(IsMember(pEntity));
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 0) << "a disabled AI does nothing";
    m_pManager->SetAIEnabled(true);
    EXPECT_TRUE(IsMember(pEntity));
    pAI->Update(0.1f);
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    // A definition that keeps its entities out of the team.
    pDefinition->m_bJoinsTeam = false;
    // The flag is read when the AI is enabled, so changing it takes effect only after a full off
    // and on cycle.
    pAI->SetEnabled(false);
    pAI->SetEnabled(true);
    EXPECT_FALSE(IsMember(pEntity));
}

TEST_F(AIComponentTest, ATargetInTheZoneMakesCombatAndTheTeamSumsTheMusicWeight) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    // Each of the two enemies contributes 0.75, which gives the total of 1.5 below.
    pDefinition->m_fCombatMusicWeight = 0.75f;
    CAIComponent* pA = Enemy("GruntA", 100.0f, "Grunt");
    CAIComponent* pB = Enemy("GruntB", -100.0f, "Grunt");
    for (CAIComponent* pAI : {pA, pB}) {
        // Both the zone and a current state that is not idle are set up before the combat check;
        // the team then collects its combatants in DistributeAttackers.
        pAI->AcquireCombatZone();
        test_support::MakeTestStateCurrent(pAI);
        EXPECT_TRUE(pAI->IsInCombat()) << "a state that is not idle fights";
    }
    CTeamManager& team = *CTeamManager::GetInstance();
    team.DistributeAttackers();
    EXPECT_EQ(team.GetCombatants().GetCount(), 2);
    base::global::PublishGameTime(102.0f);
    EXPECT_FLOAT_EQ(team.GetCombatMusicWeight(), 1.5f);
}

TEST_F(AIComponentTest, ForbiddenAttacksAndTheTargetsBox) {
    test_support::RegisterTestDefinition("Grunt");
    CAIComponent* pAI = Enemy("Grunt01", 0.0f, "Grunt");
    // Duplicates are kept, so the list holds three entries. Removing "sword" takes out one SWORD,
    // and "NONE" matches nothing, which leaves SWORD and KICK.
    pAI->AddForbidenAttack(CRntString("SWORD"));
    pAI->AddForbidenAttack(CRntString("SWORD"));
    pAI->AddForbidenAttack(CRntString("KICK"));
    pAI->RemoveForbidenAttack(CRntString("sword"));
    pAI->RemoveForbidenAttack(CRntString("NONE"));
    ASSERT_EQ(pAI->GetForbiddenAttacks().GetCount(), 2) << "one entry per removal, letter case ignored";
    EXPECT_STREQ(pAI->GetForbiddenAttacks().GetHead()->m_value.CStr(), "SWORD");
    pAI->Reset();
    EXPECT_EQ(pAI->GetForbiddenAttacks().GetCount(), 0);

    // The target is the player: its box, raised by its vertical offset.
    m_pPlayer->StorePosition(CVector3D(50.0f, 10.0f, 0.0f));
    // The dimensions are full sizes around the position: x is 50 plus and minus 20, the lower y is
    // half of 100 below the raised centre, and the upper z is 0 + 10.
    m_pPlayer->SetDimensions(CVector3D(40.0f, 100.0f, 20.0f));
    const base::math::CBox box = pAI->GetTargetBounds();
    EXPECT_FLOAT_EQ(box.m_vMin.x, 30.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.x, 70.0f);
    EXPECT_FLOAT_EQ(box.m_vMin.y, 10.0f + m_pPlayer->GetVerticalOffset() - 50.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.z, 10.0f);
}

}  // namespace
