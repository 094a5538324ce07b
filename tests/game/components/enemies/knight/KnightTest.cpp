// The friendly knight and its two beasts: the definitions and tables, the
// creature's attack choice by the tutorial's flags, its zombie distances and
// band, and the knight's chase: the bands against an enemy and beside the
// player, the strike, the default loop and the escort speed. The player
// "Hero" stands at x 0 with a player movement and an animation.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_CreatureDodgeTuto.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/knight/AICreatureChaseState.h"
#include "game/components/enemies/knight/CreatureAIComponent.h"
#include "game/components/enemies/knight/EnemyDef_Creature.h"
#include "game/components/enemies/knight/FriendlyKnightChaseState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/ai/TestTarget.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The player and the knight are both built from this one class. The tests need each of its
// actions: relax and walk for the speed cases, relaxscared as the escort's default loop and
// attack1 for the strike. PopulateActions is asked for "DEFAULT", so an action listed under
// another set name would not be picked up by that call.
const char* const kKnightClass = R"(
class Knight
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim relaxscared 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attack1 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)";

// Holds a world with the three definitions registered and the player ready, but no knight. A test
// that needs one calls Knight(), which also fills the pointers to the knight's components. Tests
// that loop over cases rebuild the whole fixture by calling TearDown and SetUp themselves.
class KnightTest : public AiWorld {
protected:
    // The order matters: the base creates the player and the managers used here, the class must be
    // loaded before SetCharClass, and the class must be set before PopulateActions and SetAction
    // look for its actions.
    void SetUp() override {
        AiWorld::SetUp();
        m_pClass = test_support::LoadClassSource(kKnightClass);
        ASSERT_NE(m_pClass, nullptr);
        CTeamManager& team = *CTeamManager::GetInstance();
        // The first name is the definition's class, the second the name it is registered under.
        // The lookups below and AddTestAI use the second name, so the two places must agree.
        for (const auto& [szClass, szName] :
             {std::pair{"CEnemyDef_FriendlyKnight", "KnightDef"}, std::pair{"CEnemyDef_Werewolf", "WolfDef"},
              std::pair{"CEnemyDef_Creature", "CreatureDef"}})
            ASSERT_TRUE(team.GetEnemyDefinition(CRntString(szClass), CRntString(szName)));
        // These pointers are borrowed from the team manager, and the fixture does not delete them.
        m_pKnightDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("KnightDef")));
        m_pWolfDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("WolfDef")));
        m_pCreatureDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("CreatureDef")));
        // The player's radius takes part in the chase's distances, so the expected bands in the
        // tests depend on this 20.
        m_pPlayer->SetRadius(20.0f);
        m_pPlayerMovement = Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
        auto* pAnimation = Add<CAnimationComponent>(m_pPlayer, "ANIMATION");
        m_pPlayer->SetCharClass(m_pClass, CRntString("Knight"));
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetAction(CRntString("walk"), true, false, false);
    }
    // The world goes first and the class last, because the player and the knight were given a
    // pointer to the class by SetCharClass.
    void TearDown() override {
        AiWorld::TearDown();
        base::mem::Delete(m_pClass);
    }

    // The knight at x: animation, enemy movement, model updater, navigation, a test target
    // component and its AI on "KnightDef", CHASE current.
    CAIComponent* Knight(float fX) {
        // The radius 50 and the position passed in are what the band tests calculate with;
        // changing the radius would shift the expected edges.
        CEntity* pKnight = Make("Knight01", fX);
        pKnight->SetRadius(50.0f);
        pKnight->SetCharClass(m_pClass, CRntString("Knight"));
        auto* pAnimation = Add<CAnimationComponent>(pKnight, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        // The loop starts as "relax" so that a test can tell whether the chase has replaced it:
        // beside the player it becomes "relaxscared", against an enemy it stays.
        pAnimation->SetDefaultLoop(CRntString("relax"));
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        m_pKnightMovement = Add<CEnemyMovement>(pKnight, "MOVEMENT");
        Add<CModelUpdaterComponent>(pKnight, "MODELUPDATER");
        m_pNavigation = Add<CAINavigationComponent>(pKnight, "AINAVIGATION");
        m_pKnightTarget = Add<CTestTargetComponent>(pKnight, "TARGETCOMP");
        CAIComponent* pAI = test_support::AddTestAI(pKnight, "KnightDef");
        // Binding waits until the last component has been added, so that each one can find its
        // siblings whatever the order in which they were added.
        for (CComponent* pComponent : pKnight->GetComponents()) pComponent->BindSiblings();
        // The chase is entered by hand, so a test begins in it without first leading the state
        // machine there. Entering it also draws the first strike delay.
        pAI->GetStateMachine()->ChangeState(Chase(pAI));
        return pAI;
    }
    // Looks the state up by its class name, not by the name "CHASE" that the state itself reports.
    // The result is null when the AI's machine has no such state. The cast is unchecked and relies
    // on the key being right.
    static CFriendlyKnightChaseState* Chase(CAIComponent* pAI) {
        auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CFriendlyKnightChaseState"));
        return pElement != nullptr ? static_cast<CFriendlyKnightChaseState*>(pElement->GetValue()) : nullptr;
    }
    static std::string Action(const CEntity* pEntity) {
        return CAnimationComponent::Of(pEntity)->GetCurrentActionName().CStr();
    }
    // Asks the creature's definition for candidates, whichever owner is passed, and joins their
    // names with commas in the order they were collected, as in "ATTACK1A,ATTACK1B". No candidates
    // give an empty string. The call's own result is handed back through pResult when that is not
    // null.
    std::string Collect(CEntity* pOwner, bool* pResult = nullptr) {
        SAttackQuery query(nullptr, pOwner);
        const bool bResult = m_pCreatureDef->CollectAttacks(query, 0);
        if (pResult != nullptr) *pResult = bResult;
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates) {
            if (!sNames.empty()) sNames += ",";
            sNames += pAttack->m_sName.CStr();
        }
        return sNames;
    }
    // The flags live in the "INTROTUTORIAL" section of the game blackboard, and a value stays
    // until it is set again or the board is cleared. Tests that go through several cases must
    // therefore set every flag they depend on.
    void SetTutorial(const char* szFlag, bool bValue) {
        m_pManager->GetGameBlackboard().SetBool(CRntString("INTROTUTORIAL"), CRntString(szFlag), bValue);
    }

    // Owned by the fixture: loaded in SetUp and deleted in TearDown.
    CCharClass* m_pClass = nullptr;
    CEnemyDefinition* m_pKnightDef = nullptr;
    CEnemyDefinition* m_pWolfDef = nullptr;
    CEnemyDefinition* m_pCreatureDef = nullptr;
    CPlayerMovement* m_pPlayerMovement = nullptr;
    // This pointer and the two below are null until Knight() runs, and then point into the knight
    // made last. After a rebuild of the fixture they are stale until Knight() is called again.
    CEnemyMovement* m_pKnightMovement = nullptr;
    CAINavigationComponent* m_pNavigation = nullptr;
    CTestTargetComponent* m_pKnightTarget = nullptr;
};

// The knight's definition has an empty attack table, yet the knight does strike in later tests:
// the strike comes from his chase state, not from a chosen attack. He still needs one preset,
// whose block probability is 0.
TEST_F(KnightTest, TheKnightStaysOutOfTheTeamWithoutAttacks) {
    EXPECT_FALSE(m_pKnightDef->m_bJoinsTeam);
    EXPECT_FLOAT_EQ(m_pKnightDef->m_fTimeToChangeDirection, 0.0f);
    EXPECT_STREQ(m_pKnightDef->m_sChaseStateClass.CStr(), "CFriendlyKnightChaseState");
    EXPECT_TRUE(m_pKnightDef->GetAttacks().IsEmpty());
    ASSERT_EQ(m_pKnightDef->GetPresetCount(), 1);
    EXPECT_FLOAT_EQ(m_pKnightDef->GetPreset(0)->m_fBlockProbability, 0.0f);
    CAIComponent* pAI = Knight(600.0f);
    ASSERT_NE(Chase(pAI), nullptr);
    EXPECT_STREQ(Chase(pAI)->GetName().CStr(), "CHASE");
}

TEST_F(KnightTest, TheBeastsTablesAndPresets) {
    EXPECT_STREQ(m_pWolfDef->m_sChaseStateClass.CStr(), "CAIChaseState");
    ASSERT_EQ(m_pWolfDef->GetPresetCount(), 1);
    const CEnemyPreset* pWolf = m_pWolfDef->GetPreset(0);
    EXPECT_FLOAT_EQ(pWolf->m_fReactProbability, 0.85f);
    EXPECT_FLOAT_EQ(pWolf->m_fBlockProbability, 0.3f);
    EXPECT_FLOAT_EQ(pWolf->m_fDodgeProbability, 0.7f);
    EXPECT_FLOAT_EQ(pWolf->m_fAuxValue, 0.7f);
    // The counter names its attack by string, so the test also checks that the wolf's table holds
    // an attack of that name. A renamed attack would otherwise leave the counter pointing at
    // nothing.
    ASSERT_EQ(pWolf->m_BlockCounterAttacks.GetCount(), 1);
    EXPECT_STREQ(pWolf->m_BlockCounterAttacks.GetHead()->m_value.m_sAttack.CStr(), "ATTACK2");
    EXPECT_FLOAT_EQ(pWolf->m_BlockCounterAttacks.GetHead()->m_value.m_fWeight, 1.0f);
    EXPECT_NE(m_pWolfDef->FindAttack(CRntString("ATTACK2")), nullptr);
    // A row holds the values that differ between attacks. Those that the listed attacks share,
    // such as the least time to the next attack (0) or the highest position (1), are compared with
    // constants in the loop below.
    struct SRow {
        CEnemyDefinition* pDefinition;
        const char* szName;
        const char* szAnimation;
        bool bOnScreen;
        float fMin;
        float fMax;
        float fMaxNext;
        float fAbuse;
        float fShort;
        float fLong;
    } const rows[] = {
        {m_pWolfDef, "ATTACK1", "attack1", false, 50.0f, 250.0f, 1.25f, 2.0f, 1.0f, 0.15f},
        {m_pWolfDef, "ATTACK1B", "attack1b", false, 0.0f, 200.0f, 1.25f, 1.5f, 1.0f, 0.15f},
        {m_pWolfDef, "ATTACK2", "attack2", true, 0.0f, 400.0f, 2.5f, 1.0f, 0.6f, 1.0f},
        {m_pCreatureDef, "ATTACK1", "attack1", true, 0.0f, 170.0f, 1.0f, 4.0f, 1.0f, 0.15f},
        {m_pCreatureDef, "ATTACK2HARD", "attack2hard", true, 150.0f, 400.0f, 1.0f, 1.0f, 0.6f, 1.0f},
        {m_pCreatureDef, "TUTOTAUNT_DODGE", "tutotaunt", true, 0.0f, 400.0f, 1.0f, 1.0f, 0.6f, 1.0f},
        {m_pCreatureDef, "ATTACK1A_SYNCBLOCK", "attack1asyncblock", true, 0.0f, 150.0f, 1.0f, 4.0f, 1.0f, 0.15f},
    };
    // The rows cover three of the wolf's four attacks and four of the creature's eight. The counts
    // make an added or removed attack show up even when it has no row.
    EXPECT_EQ(m_pWolfDef->GetAttacks().GetCount(), 4);
    EXPECT_EQ(m_pCreatureDef->GetAttacks().GetCount(), 8);
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.szName);
        const CAttackDefinition* pAttack = row.pDefinition->FindAttack(CRntString(row.szName));
        ASSERT_NE(pAttack, nullptr);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), row.szAnimation);
        EXPECT_EQ(pAttack->m_bRequireOnScreen, row.bOnScreen);
        EXPECT_EQ(pAttack->m_iKind, 0);
        ASSERT_EQ(pAttack->GetPresetCount(), 1);
        // The cast is unchecked: it relies on each listed attack using the default preset or one
        // derived from it, as the dodge tutorial's preset is.
        const auto* pPreset = static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(0));
        EXPECT_FLOAT_EQ(pPreset->m_fMinDistance, row.fMin);
        EXPECT_FLOAT_EQ(pPreset->m_fMaxDistance, row.fMax);
        EXPECT_FLOAT_EQ(pPreset->m_fMinNextAttackTime, 0.0f);
        EXPECT_FLOAT_EQ(pPreset->m_fMaxNextAttackTime, row.fMaxNext);
        EXPECT_FLOAT_EQ(pPreset->m_fAbuseTime, row.fAbuse);
        EXPECT_FLOAT_EQ(pPreset->m_fShortDistanceProb, row.fShort);
        EXPECT_FLOAT_EQ(pPreset->m_fLongDistanceProb, row.fLong);
        EXPECT_FLOAT_EQ(pPreset->m_fAbuseMediumDistanceProb, 1.0f);
        EXPECT_EQ(pPreset->m_iMaxPosition, 1);
        EXPECT_TRUE(pPreset->m_bAllowOnOrder);
        EXPECT_EQ(pPreset->m_iTargetStateFlags, 1);
        // Compares two truths, so it fails both when TUTOTAUNT_DODGE lacks the tutorial preset and
        // when another listed attack has it.
        EXPECT_EQ(CTypedObject::IsA(pPreset, CAttackPreset_CreatureDodgeTuto::GetStaticType()),
                  std::string(row.szName) == "TUTOTAUNT_DODGE");
    }
    EXPECT_STREQ(m_pCreatureDef->m_sChaseStateClass.CStr(), "CAICreatureChaseState");
    EXPECT_FLOAT_EQ(m_pCreatureDef->m_fTimeToChangeDirection, 0.0f);
}

// The rows pin the order in which the flags count. Until the block has succeeded, the other three
// change nothing. After that, the sync block or the idle mode leaves no attack, even during the
// quick recovery. With neither of them set, the quick recovery chooses the two hard attacks, and
// without it the plain three remain.
TEST_F(KnightTest, TheCreatureAttacksAsTheTutorialsFlagsSay) {
    CEntity* pCreature = Make("Creature01", 300.0f);
    // The creature gets its own AI component class here instead of the helper's default. The loose
    // entity further down has none, which is the other path through CollectAttacks.
    test_support::AddTestAI(pCreature, "CreatureDef",
                            static_cast<CAIComponent*>(CCreatureAIComponent::Create(base::mem::E_ALLOC_LOGIC)));
    struct SCase {
        bool bSyncBlock;
        bool bIdle;
        bool bSucceeded;
        bool bQuickRecover;
        const char* szAttacks;
    } const cases[] = {
        {false, false, false, true, "ATTACK1A,ATTACK1B"},
        {true, true, false, false, "ATTACK1A,ATTACK1B"},
        {true, false, true, false, ""},
        {false, true, true, true, ""},
        {false, false, true, true, "ATTACK1HARD,ATTACK2HARD"},
        {false, false, true, false, "ATTACK1A,ATTACK1B,ATTACK2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAttacks);
        SetTutorial("InSyncBlockTutorial", c.bSyncBlock);
        SetTutorial("InTutorialIdleMode", c.bIdle);
        SetTutorial("BlockTutorialSucceeded", c.bSucceeded);
        SetTutorial("InQuickRecoverTutorial", c.bQuickRecover);
        bool bResult = false;
        // The returned flag and the list must agree: true with at least one candidate, false with
        // none.
        EXPECT_EQ(Collect(pCreature, &bResult), c.szAttacks);
        EXPECT_EQ(bResult, std::string(c.szAttacks) != "");
    }
    // Without the section every flag is false: before the block is learnt.
    m_pManager->GetGameBlackboard().Clear();
    EXPECT_EQ(Collect(pCreature), "ATTACK1A,ATTACK1B");
    // An owner without an AI component keeps the base's candidates.
    CEntity* pLoose = Make("Loose01", 100.0f);
    // The qualified call skips the creature's override and runs the base's collection on the same
    // owner, which gives the list to compare with. Nothing is written out by hand, so the check
    // holds whatever the base picks at this distance.
    SAttackQuery base(nullptr, pLoose);
    m_pCreatureDef->CEnemyDefinition::CollectAttacks(base, 0);
    std::string sBase;
    for (const CAttackDefinition* pAttack : base.m_Candidates) sBase += std::string(pAttack->m_sName.CStr()) + ",";
    std::string sLoose = Collect(pLoose);
    // sBase has a comma after each name, while Collect puts commas only between names. One more
    // comma makes a list that is not empty comparable, and two empty lists are equal as they are.
    if (!sLoose.empty()) sLoose += ",";
    EXPECT_EQ(sLoose, sBase);
}

TEST_F(KnightTest, WithoutAGameManagerTheCreatureHasNoCandidates) {
    // The member is cleared as well, since it would otherwise point at the destroyed manager while
    // the fixture's TearDown still has to run.
    CGameManager::DestroyInstance();
    m_pManager = nullptr;
    // Made directly and not through the team manager, so the test has to build the presets and the
    // attack table itself and delete the object at the end. With the table filled, the empty
    // result comes from the absent manager and not from a lack of attacks.
    auto* pDefinition = static_cast<CEnemyDef_Creature*>(CEnemyDef_Creature::Create(base::mem::E_ALLOC_AI));
    pDefinition->BuildPresets();
    pDefinition->BuildAttackTable();
    SAttackQuery query(nullptr, nullptr);
    EXPECT_FALSE(pDefinition->CollectAttacks(query, 0));
    EXPECT_TRUE(query.m_Candidates.IsEmpty());
    base::mem::Delete(pDefinition);
    CTeamManager::DestroyInstance();
}

// The creature's radius of 40 goes into each expected number. The attack distance is 40 * 2 * 2 +
// 20 = 180, and the band without an order reaches from 60 to 60 + 180 = 240.
TEST_F(KnightTest, TheCreaturesDistancesAndBandAreTheZombies) {
    CEntity* pCreature = Make("Creature01", 300.0f);
    pCreature->SetRadius(40.0f);
    auto* pAI = static_cast<CCreatureAIComponent*>(test_support::AddTestAI(
        pCreature, "CreatureDef", static_cast<CAIComponent*>(CCreatureAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    EXPECT_TRUE(pAI->ComputeAttackDistances(2, 0, 0));
    EXPECT_FLOAT_EQ(pAI->m_fMinAttackDistance, 0.0f);
    EXPECT_FLOAT_EQ(pAI->m_fAttackDistance, 40.0f * 2.0f * 2.0f + 20.0f);
    // The creature's chase has a class of its own but reports the same state name, "CHASE", so the
    // lookup needs the class name.
    auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CAICreatureChaseState"));
    ASSERT_NE(pElement, nullptr);
    auto* pChase = static_cast<CAICreatureChaseState*>(pElement->GetValue());
    EXPECT_STREQ(pChase->GetName().CStr(), "CHASE");
    EXPECT_TRUE(pChase->UpdateDistanceBand(nullptr, 2, 0, 0, 0));
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 60.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 60.0f + 180.0f);
    // With an order, the preset's distances: ATTACK2 keeps 150 to 400.
    EXPECT_TRUE(pChase->UpdateDistanceBand(m_pCreatureDef->FindAttack(CRntString("ATTACK2")), 1, 0, 0, 0));
    // The preset's distances are shifted by the same 60 as the band above: 150 + 60 = 210 and 400
    // + 60 = 460.
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 210.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 460.0f);
    // With neither an attack nor a 1 or 2 as the second argument there is no band to set, and the
    // call reports false.
    EXPECT_FALSE(pChase->UpdateDistanceBand(nullptr, 0, 0, 0, 0));
}

// The same chase serves both roles, and the target decides which. With the player as target the
// band is 50 to 320, the default loop changes and no strike starts, although the knight stands
// inside the band.
TEST_F(KnightTest, BesideThePlayerTheKnightEscortsAndNeverStrikes) {
    CAIComponent* pAI = Knight(300.0f);
    CFriendlyKnightChaseState* pChase = Chase(pAI);
    m_pKnightTarget->ForceTarget(m_pPlayer);
    m_pKnightMovement->m_fExtraDepth = -120.0f;
    // An arbitrary mask on the player. The knight is expected to have taken it over by the end of
    // the updates.
    m_pPlayer->SetScenarioMask(0x15);
    // Twenty updates of 0.1 s make 2 s, far beyond the longest first strike delay of 0.25 s. A
    // strike that was merely delayed would show within the loop.
    for (int32_t i = 0; i < 20; ++i) {
        pAI->Update(0.1f);
        ASSERT_NE(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING) << i;
    }
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 50.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 320.0f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
    // Replacing the default loop does not interrupt what is playing: the current action is still
    // "relax".
    EXPECT_EQ(Action(pAI->GetOwner()), "relax");
    EXPECT_STREQ(pAI->GetAnimation()->GetDefaultLoop().CStr(), "relaxscared");
    EXPECT_EQ(pAI->GetOwner()->GetScenarioMask(), 0x15);
    // The goal: the middle of the band in front of the player on the knight's side.
    EXPECT_FLOAT_EQ(m_pNavigation->GetDestination().x, 185.0f);
}

// The distances 400, 600 and 900 all lie outside the escort band, which ends at 320, so the knight
// stays in the approach mode and the speed he asks for can be read. The player's speed and current
// action decide the rest, and the action matters only when he stands.
TEST_F(KnightTest, TheEscortsSpeedFollowsThePlayer) {
    struct SCase {
        float fKnightX;
        float fPlayerSpeed;
        const char* szPlayerAction;
        float fSpeed;
    } const cases[] = {
        {400.0f, 0.5f, "walk", 0.0f},   // near and not at full speed: stands
        {400.0f, 1.0f, "walk", 0.5f},   // at full speed: follows at half speed
        {600.0f, 0.5f, "walk", 0.5f},   // 600 is not within 500
        {900.0f, 0.5f, "walk", 0.5f},   // far and moving: half speed
        {900.0f, 0.0f, "relax", 0.0f},  // far, standing in "relax": stands outside its band
        {900.0f, 0.0f, "walk", 0.5f},   // far, standing otherwise: half speed
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fKnightX) + " " + c.szPlayerAction + " " + std::to_string(c.fPlayerSpeed));
        // A fresh world for each case. This TearDown ends the SetUp that the test framework ran,
        // or that of the case before, and the framework's own TearDown ends the last one. An
        // ASSERT that fails inside this SetUp leaves only SetUp, not the loop.
        TearDown();
        SetUp();
        CAIComponent* pAI = Knight(c.fKnightX);
        m_pKnightTarget->ForceTarget(m_pPlayer);
        Chase(pAI)->SetMode(CAIChaseState::E_MODE_APPROACH);
        m_pPlayerMovement->SetSpeed(c.fPlayerSpeed);
        CAnimationComponent::Of(m_pPlayer)->SetAction(CRntString(c.szPlayerAction), true, false, false);
        pAI->Update(0.1f);
        // The requested speed means something here only if the update has not switched the mode,
        // so the mode is checked first.
        EXPECT_EQ(Chase(pAI)->GetMode(), CAIChaseState::E_MODE_APPROACH);
        EXPECT_FLOAT_EQ(m_pNavigation->GetRequestedSpeedFactor(), c.fSpeed);
    }
}

// The enemy stands at x 0, so the knight's x is also the distance between them. The band is 200 to
// 400. The outer cases miss it by half a unit, which separates an inclusive edge from an exclusive
// one.
TEST_F(KnightTest, AgainstAnEnemyTheKnightStrikesInsideItsBandBothEdgesIncluded) {
    struct SCase {
        float fKnightX;
        bool bStrikes;
    } const cases[] = {{400.0f, true}, {200.0f, true}, {300.0f, true}, {400.5f, false}, {199.5f, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fKnightX);
        TearDown();
        SetUp();
        CEntity* pEnemy = Make("Grunt01", 0.0f);
        CAIComponent* pAI = Knight(c.fKnightX);
        CFriendlyKnightChaseState* pChase = Chase(pAI);
        m_pKnightTarget->ForceTarget(pEnemy);
        // The strike's first delay has run out.
        pAI->Update(0.3f);
        EXPECT_FLOAT_EQ(pChase->GetBandNear(), 200.0f);
        EXPECT_FLOAT_EQ(pChase->GetBandFar(), 400.0f);
        EXPECT_STREQ(pAI->GetAnimation()->GetDefaultLoop().CStr(), "relax");
        if (c.bStrikes) {
            EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING);
            EXPECT_EQ(Action(pAI->GetOwner()), "attack1");
            // Starting a strike sets the delay to exactly 0.25, unlike the first delay, which is
            // drawn at random when the state is entered.
            EXPECT_FLOAT_EQ(pChase->GetAttackDelay(), 0.25f);
        } else {
            // Outside the band the knight approaches, also when he is too near: at 199.5 the
            // approach leads him back out to the band.
            EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_APPROACH);
            EXPECT_EQ(Action(pAI->GetOwner()), "relax");
        }
    }
}

// The half second runs from entering the chase mode, not from the last update: 0.3 + 0.15 = 0.45 s
// still strikes, and 0.1 s more makes 0.55 s and ends it.
TEST_F(KnightTest, AStrikeEndsHalfASecondAfterEnterAndARefusedOneHolds) {
    CEntity* pEnemy = Make("Grunt01", 0.0f);
    CAIComponent* pAI = Knight(300.0f);
    CFriendlyKnightChaseState* pChase = Chase(pAI);
    m_pKnightTarget->ForceTarget(pEnemy);
    pAI->Update(0.3f);
    ASSERT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING);
    pAI->Update(0.15f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING) << "0.45 s in state";
    pAI->Update(0.1f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
    // Already striking: the request is refused and the knight holds; the next settle chooses again.
    pAI->Update(0.3f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
    // Enter draws the first delay in [0, 0.25].
    for (uint32_t uSeed = 1; uSeed <= 20; ++uSeed) {
        // The product is meant to wrap in 32 bits, which is well defined for unsigned numbers:
        // seed 2 gives 5308871522 - 4294967296 = 1013904226. The seeds thus lie far apart instead
        // of being neighbours.
        base::math::SRand(uSeed * 2654435761u);
        // The state is entered directly, without a previous state, and draws a new delay each
        // time.
        pChase->Enter(nullptr);
        EXPECT_GE(pChase->GetAttackDelay(), 0.0f);
        EXPECT_LE(pChase->GetAttackDelay(), 0.25f);
    }
}

// Standing still means two things together: the destination is the knight's own position and the
// speed is 0. Checking one alone would miss a knight who still means to walk somewhere.
TEST_F(KnightTest, WithoutATargetOrWhileIgnoredTheKnightStandsStill) {
    CAIComponent* pAI = Knight(300.0f);
    CFriendlyKnightChaseState* pChase = Chase(pAI);
    pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pNavigation->GetDestination().x, 300.0f);
    EXPECT_FLOAT_EQ(m_pNavigation->GetRequestedSpeedFactor(), 0.0f);
    // The chase itself while the AI is ignored (the machine would go IGNORED).
    m_pKnightTarget->ForceTarget(m_pPlayer);
    pAI->SetIgnored(true);
    // Updates the state itself, past the AI component. With the player as target the destination
    // would otherwise be 185, as in the escort test, so 300 shows that being ignored is what stops
    // him.
    pChase->Update(0.1f);
    EXPECT_FLOAT_EQ(pChase->GetSpeedFactor(), 0.0f);
    EXPECT_FLOAT_EQ(m_pNavigation->GetDestination().x, 300.0f);
}

}  // namespace
