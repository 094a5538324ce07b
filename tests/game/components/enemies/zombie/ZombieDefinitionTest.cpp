// The zombies' definitions: their presets and attack tables, the line
// positions of the attacks, the crawler without attacks once it crawls, and
// the zombie state set without a combat-zone return or go-to orders.
#include <gtest/gtest.h>

#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_ZombieThrowHead.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/enemies/zombie/AIZombieChaseState.h"
#include "game/components/enemies/zombie/ZombieAIComponent.h"
#include "game/components/enemies/zombie/ZombieTables.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/zombie/ZombieTestWorld.h"

using base::global::CRntString;

namespace {

class ZombieDefinitionTest : public ZombieWorld {
protected:
    // The names of the query's candidates, joined by ",".
    static std::string Candidates(const SAttackQuery& query) {
        std::string sNames;
        // Names are joined in the order the query collected them, so the expected strings also fix
        // the order of the candidates.
        for (const CAttackDefinition* pAttack : query.m_Candidates)
            sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
        return sNames;
    }
    static const CAttackPreset_Default& Preset(const CEnemyDefinition& definition, const char* szAttack, int32_t i) {
        const CAttackDefinition* pAttack = definition.FindAttack(CRntString(szAttack));
        EXPECT_NE(pAttack, nullptr) << szAttack;
        return *static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(i));
    }
    // Gives null for a state the machine does not have, which lets the tests check for absence as
    // well as presence.
    static CBaseState* StateOf(const CAIComponent& ai, const char* szClass) {
        auto* pElement = ai.GetStateMachine()->GetStates().Find(CRntString(szClass));
        return pElement != nullptr ? pElement->GetValue() : nullptr;
    }
};

// Front and back are told apart by line position: scratch and bite stop at position 1, while the
// throw starts at 2 and has -1 as its maximum, which sets no upper limit.
TEST_F(ZombieDefinitionTest, TheZombieScratchesAndBitesInFrontAndThrowsItsHeadFromBehind) {
    const CEnemyDefinition& d = *Definition("ZombieDef");
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 0.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 800.0f);
    ASSERT_EQ(d.GetPresetCount(), 1);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fReactProbability, 0.0f);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fBlockProbability, 0.0f);
    EXPECT_FLOAT_EQ(d.GetPreset(0)->m_fDodgeProbability, 0.0f);
    // The rows are filled by position, so the field order here has to match the table below. The
    // three probabilities stand for short, medium and long distance, in that order.
    struct SRow {
        const char* m_pName;
        const char* m_pAnimation;
        bool m_bOnScreen;
        bool m_bThrowHead;
        float m_fMin, m_fMax;
        int32_t m_iMinPosition, m_iMaxPosition;
        float m_fNextMin, m_fNextMax;
        float m_afProb[3];
        bool m_bAllowOnOrder;
        int32_t m_iTargetState;
    };
    // The chances mirror each other: the scratch falls from 1.0 to 0.15 as the distance grows,
    // while the throw rises from 0.0 to 0.85. The bite is also marked as a throw-head preset,
    // because that flag names the preset's class and not the attack.
    const SRow kRows[] = {
        {"SCRATCH", "attackscratch1", false, false, 0, 75, -1, 1, 0, 0.5f, {1.0f, 0.5f, 0.15f}, true, 1},
        {"THROWHEAD", "attackthrowhead", true, true, 200, 1500, 2, -1, 3.0f, 3.5f, {0.0f, 0.5f, 0.85f}, false, 0},
        {"BITE", "attackbite", false, true, 0, 75, -1, 1, 0, 0.5f, {1.0f, 0.6f, 0.15f}, false, 1},
    };
    // The count has to be asserted before the loop, which advances the iterator once for each row
    // without looking for the end.
    ASSERT_EQ(d.GetAttacks().GetCount(), 3u);
    auto it = d.GetAttacks().begin();
    for (const SRow& row : kRows) {
        SCOPED_TRACE(row.m_pName);
        const CAttackDefinition& attack = **it;
        ++it;
        EXPECT_STREQ(attack.m_sName.CStr(), row.m_pName);
        EXPECT_STREQ(attack.m_sAnimation.CStr(), row.m_pAnimation);
        EXPECT_EQ(attack.m_iKind, 0);
        EXPECT_EQ(attack.m_iRangeClass, 0);
        EXPECT_EQ(attack.m_bRequireOnScreen, row.m_bOnScreen);
        ASSERT_EQ(attack.GetPresetCount(), 1);
        const auto& p = *static_cast<const CAttackPreset_Default*>(attack.GetPreset(0));
        // Compares the exact preset class. The fields below are read through CAttackPreset_Default
        // for both kinds.
        EXPECT_EQ(p.GetType(), row.m_bThrowHead ? CAttackPreset_ZombieThrowHead::GetStaticType()
                                                : CAttackPreset_Default::GetStaticType());
        EXPECT_TRUE(p.m_bEnabled);
        EXPECT_FLOAT_EQ(p.m_fMinDistance, row.m_fMin);
        EXPECT_FLOAT_EQ(p.m_fMaxDistance, row.m_fMax);
        EXPECT_EQ(p.m_iMinPosition, row.m_iMinPosition);
        EXPECT_EQ(p.m_iMaxPosition, row.m_iMaxPosition);
        EXPECT_FLOAT_EQ(p.m_fMinNextAttackTime, row.m_fNextMin);
        EXPECT_FLOAT_EQ(p.m_fMaxNextAttackTime, row.m_fNextMax);
        EXPECT_FLOAT_EQ(p.m_fShortDistanceProb, row.m_afProb[0]);
        EXPECT_FLOAT_EQ(p.m_fMediumDistanceProb, row.m_afProb[1]);
        EXPECT_FLOAT_EQ(p.m_fLongDistanceProb, row.m_afProb[2]);
        // The abuse chances are 1.0 at each distance for all three attacks, so they need no column
        // in the table.
        for (float f : {p.m_fAbuseShortDistanceProb, p.m_fAbuseMediumDistanceProb, p.m_fAbuseLongDistanceProb})
            EXPECT_FLOAT_EQ(f, 1.0f);
        EXPECT_FLOAT_EQ(p.m_fAbuseTime, 1.75f);
        EXPECT_EQ(p.m_bAllowOnOrder, row.m_bAllowOnOrder);
        EXPECT_EQ(p.m_iTargetStateFlags, row.m_iTargetState);
    }
}

// Preset 0 is the walking crawler and preset 1 the crawling one. The attacks exist once in the
// definition, and the preset index passed to CollectAttacks decides whether they count.
TEST_F(ZombieDefinitionTest, TheCrawlerAttacksWhileWalkingAndNeverWhileCrawling) {
    CEnemyDefinition& d = *Definition("CrawlerDef");
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 0.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 800.0f);
    ASSERT_EQ(d.GetPresetCount(), 2);
    // Preset 1 has no idle action and a life ratio of -1.
    EXPECT_TRUE(d.GetPreset(1)->m_sIdleAction.IsEmpty());
    EXPECT_FLOAT_EQ(d.GetPreset(1)->m_fLifeRatio, -1.0f);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(d.GetPreset(i)->m_fReactProbability, 0.0f);
        EXPECT_FLOAT_EQ(d.GetPreset(i)->m_fBlockProbability, 0.0f);
        EXPECT_FLOAT_EQ(d.GetPreset(i)->m_fDodgeProbability, 0.0f);
    }
    // The crawler's scratch reaches out to 800, the definition's long distance, where the plain
    // zombie's stops at 75.
    const CAttackPreset_Default& scratch = Preset(d, "SCRATCH", 0);
    EXPECT_FLOAT_EQ(scratch.m_fMaxDistance, 800.0f);
    EXPECT_FLOAT_EQ(scratch.m_fMinNextAttackTime, 2.5f);
    EXPECT_FLOAT_EQ(scratch.m_fMaxNextAttackTime, 5.0f);
    EXPECT_FLOAT_EQ(scratch.m_fMediumDistanceProb, 0.5f);
    const CAttackPreset_Default& bite = Preset(d, "BITE", 0);
    EXPECT_FLOAT_EQ(bite.m_fMaxNextAttackTime, 0.5f);
    EXPECT_FLOAT_EQ(bite.m_fMediumDistanceProb, 0.6f);
    EXPECT_TRUE(bite.m_bAllowOnOrder);
    EXPECT_EQ(bite.m_iMaxPosition, 1);

    CAIComponent* pAI = Zombie("Crawler01", 100.0f, "CrawlerDef", "zombiecrawler");
    for (int32_t iPreset : {0, 1}) {
        // A fresh query for each preset keeps the candidates of the first pass out of the second.
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        // The bite has a maximum position of 1, so the crawler is put first in line and only the
        // preset can make the difference.
        query.m_iLinePosition = 1;
        const bool bFound = d.CollectAttacks(query, iPreset);
        EXPECT_EQ(bFound, iPreset == 0) << "preset " << iPreset;
        // The bite is a candidate here although no model is loaded, whereas the bite of ZombieDef
        // drops out without a head.
        EXPECT_EQ(Candidates(query), iPreset == 0 ? "SCRATCH,BITE" : "") << "preset " << iPreset;
    }
}

TEST_F(ZombieDefinitionTest, OnlyTheFrontZombieScratches) {
    CEnemyDefinition& d = *Definition("ZombieDef");
    CAIComponent* pAI = Zombie("Zombie01", 60.0f);
    // Without a model the head is off: neither the throw nor the bite decides.
    for (const auto& [iPosition, szExpected] : {std::pair{1, "SCRATCH"}, std::pair{2, ""}, std::pair{-1, "SCRATCH"}}) {
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        // Position 1 is within the scratch's maximum of 1 and position 2 is beyond it. A position
        // of -1 is let through as the first in line is.
        query.m_iLinePosition = iPosition;
        d.CollectAttacks(query, 0);
        EXPECT_EQ(Candidates(query), szExpected) << "position " << iPosition;
    }
}

TEST_F(ZombieDefinitionTest, TheStateSetHasNoZoneReturnAndNoGoTo) {
    for (const char* szDefinition : {"ZombieDef", "CrawlerDef"}) {
        SCOPED_TRACE(szDefinition);
        // The definition's name doubles as the entity's name, so the two zombies of this loop do
        // not share one.
        CAIComponent* pAI = Zombie(szDefinition, 100.0f, szDefinition);
        const CStateMachine& machine = *pAI->GetStateMachine();
        // Eight is also the number of names listed below, so finding all of them leaves no room
        // for a further state.
        EXPECT_EQ(machine.GetStates().GetCount(), 8u);
        for (const char* szClass : {"CInitialState", "CAIZombieChaseState", "CAIBumpedState", "CAIIdleState",
                                    "CAIDeadState", "CAIIgnoredState", "CAIPlayerDeadState", "CAICrazyState"})
            EXPECT_NE(StateOf(*pAI, szClass), nullptr) << szClass;
        EXPECT_EQ(StateOf(*pAI, "CAIOutsideCombatZoneState"), nullptr);
        EXPECT_EQ(StateOf(*pAI, "CAIGoToState"), nullptr);
        auto* pChase = static_cast<CAIState*>(StateOf(*pAI, "CAIZombieChaseState"));
        CBaseState* pIdle = StateOf(*pAI, "CAIIdleState");
        ASSERT_NE(pChase, nullptr);
        // With no zone-return state in the set, a zombie that leaves the combat zone during the
        // chase goes to idle instead.
        EXPECT_EQ(CBaseState::FromPtr(pChase->m_OutCombatZoneState), pIdle);
        EXPECT_EQ(CBaseState::FromPtr(pChase->m_BumpedState), StateOf(*pAI, "CAIBumpedState"));
        EXPECT_EQ(CBaseState::FromPtr(pChase->m_CrazyState), StateOf(*pAI, "CAICrazyState"));
        // CInitialState is left out of this list, as it is not read as a CAIState. Its hand-over
        // is checked separately below.
        for (const char* szClass : {"CAIZombieChaseState", "CAIBumpedState", "CAIIdleState", "CAIDeadState",
                                    "CAIIgnoredState", "CAIPlayerDeadState", "CAICrazyState"}) {
            const auto* pState = static_cast<const CAIState*>(StateOf(*pAI, szClass));
            ASSERT_NE(pState, nullptr) << szClass;
            // As the set has no go-to state, the link to one has to stay empty in each of these
            // states.
            EXPECT_EQ(CBaseState::FromPtr(pState->m_GoToState), nullptr) << szClass;
        }
        auto* pInitial = static_cast<CInitialState*>(machine.GetInitialState());
        ASSERT_NE(pInitial, nullptr);
        // The machine starts in the initial state, which passes on to idle and not straight to the
        // chase.
        EXPECT_EQ(pInitial->GetHandoverState(), pIdle);
    }
    // With neither of its two pointers given, the creation reports failure through its return
    // value.
    EXPECT_FALSE(zombie_tables::CreateStates(nullptr, nullptr, CAIZombieChaseState::GetStaticType()));
}

}  // namespace
