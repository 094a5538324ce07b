// The skeletons' and the standing enemies' definitions: their presets, their
// attack tables, the armoured skeleton's weights by distance class and its
// counter-attacks, and the state sets (the standing ones hold CAIStandState as
// CHASE and only the static skeleton has a "MELEE" for its step).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/AIStandState.h"
#include "game/components/enemies/skeleton/EnemyDef_ArmouredSkeleton.h"
#include "game/components/enemies/stationary/EnemyDef_StaticHarpy.h"
#include "game/components/enemies/stationary/EnemyDef_StaticHunchback.h"
#include "game/components/enemies/stationary/EnemyDef_StaticSkeletonLight.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/skeleton/SkeletonTestWorld.h"

using base::global::CRntString;

namespace {

// Pins down the data that enemy definitions carry and the weights their presets compute from it. A
// test takes a definition from the team manager by class and name, then compares it with literal
// rows through ExpectTable and ExpectPreset, or builds an enemy on it and queries that enemy. The
// light skeleton's definition is ready from the inherited SetUp, while the other kinds go through
// Register first. The definitions are shared, mutable objects, so a test that changes a field also
// affects the enemies built on that definition.
class SkeletonDefinitionTest : public SkeletonWorld {
protected:
    // Creates the definition through the manager, then looks it up again by name alone. The check
    // is an EXPECT because gtest's ASSERT macros need a function that returns void. Callers
    // dereference the result at once, so the class name has to be one the manager can build.
    CEnemyDefinition* Register(const char* szClass, const char* szName) {
        CTeamManager& team = *CTeamManager::GetInstance();
        EXPECT_TRUE(team.GetEnemyDefinition(CRntString(szClass), CRntString(szName))) << szClass;
        return CEnemyDefinition::From(team.FindEnemyDefinition(CRntString(szName)));
    }
    // The cast is static, so the caller has to know that the attack's first preset is a
    // CAttackPreset_Default. The tests first compare the attack's name, which tells them which
    // preset to expect.
    static const CAttackPreset_Default& PresetOf(const CAttackDefinition& attack) {
        EXPECT_EQ(attack.GetPresetCount(), 1) << attack.m_sName.CStr();
        return *static_cast<const CAttackPreset_Default*>(attack.m_Presets[0]);
    }
    // The names of the table, joined by ",".
    static std::string Names(const CEnemyDefinition& definition) {
        std::string sNames;
        // The separator goes in front of every name but the first, so a single attack gives just
        // "MOLOTOV", and an empty table gives an empty string.
        for (const CAttackDefinition* pAttack : definition.GetAttacks())
            sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
        return sNames;
    }
};

// One attack's expected values.
struct SExpected {
    // The rows below fill this struct by position, so the order of the members is part of every
    // table. A new member in the middle would shift the values of all rows.
    const char* m_pName;
    const char* m_pAnimation;
    int32_t m_iRangeClass;
    bool m_bRequireOnScreen;
    float m_fMin, m_fMax;
    int32_t m_iMaxPosition;
    // Both arrays run short, medium, long. The sword's {1.0, 0.6, 0.15} therefore means 1.0 at
    // short, 0.6 at medium and 0.15 at long distance.
    float m_afProb[3];
    float m_afAbuse[3];
    bool m_bAllowOnOrder;
    int32_t m_iTargetStateFlags;
};

// Compares the attacks with the rows by index, so the order of the attacks in the definition is
// checked as well as their values. The kind and the three times at the end are the same for every
// row and are not part of SExpected. An attack with other times, such as the hunchback's, has to
// be checked field by field.
void ExpectTable(const CEnemyDefinition& definition, const std::vector<SExpected>& rows) {
    // Stops here on a different count, because the loop indexes rows once per attack and would
    // otherwise run past the end. An ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(definition.GetAttacks().GetCount(), rows.size());
    size_t i = 0;
    for (const CAttackDefinition* pAttack : definition.GetAttacks()) {
        const SExpected& e = rows[i++];
        // Adds the attack's name to every failure message of this pass, since the checks
        // themselves do not say which row they belong to.
        SCOPED_TRACE(e.m_pName);
        EXPECT_STREQ(pAttack->m_sName.CStr(), e.m_pName);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), e.m_pAnimation);
        EXPECT_EQ(pAttack->m_iKind, 0);
        EXPECT_EQ(pAttack->m_iRangeClass, e.m_iRangeClass);
        EXPECT_EQ(pAttack->m_bRequireOnScreen, e.m_bRequireOnScreen);
        // Has to come before the next line, which reads the first preset without a check.
        ASSERT_EQ(pAttack->GetPresetCount(), 1);
        const auto& p = *static_cast<const CAttackPreset_Default*>(pAttack->m_Presets[0]);
        EXPECT_TRUE(CTypedObject::IsA(&p, CAttackPreset_Default::GetStaticType()));
        EXPECT_FLOAT_EQ(p.m_fMinDistance, e.m_fMin);
        EXPECT_FLOAT_EQ(p.m_fMaxDistance, e.m_fMax);
        EXPECT_EQ(p.m_iMaxPosition, e.m_iMaxPosition);
        EXPECT_FLOAT_EQ(p.m_fShortDistanceProb, e.m_afProb[0]);
        EXPECT_FLOAT_EQ(p.m_fMediumDistanceProb, e.m_afProb[1]);
        EXPECT_FLOAT_EQ(p.m_fLongDistanceProb, e.m_afProb[2]);
        EXPECT_FLOAT_EQ(p.m_fAbuseShortDistanceProb, e.m_afAbuse[0]);
        EXPECT_FLOAT_EQ(p.m_fAbuseMediumDistanceProb, e.m_afAbuse[1]);
        EXPECT_FLOAT_EQ(p.m_fAbuseLongDistanceProb, e.m_afAbuse[2]);
        EXPECT_EQ(p.m_bAllowOnOrder, e.m_bAllowOnOrder);
        EXPECT_EQ(p.m_iTargetStateFlags, e.m_iTargetStateFlags);
        EXPECT_FLOAT_EQ(p.m_fMinNextAttackTime, 3.0f);
        EXPECT_FLOAT_EQ(p.m_fMaxNextAttackTime, 3.5f);
        EXPECT_FLOAT_EQ(p.m_fAbuseTime, 1.75f);
    }
}

// Suits definitions with exactly one preset. The life ratio of -1 is common to all callers and so
// is fixed here.
void ExpectPreset(const CEnemyDefinition& definition, float fReact, float fBlock, float fDodge) {
    ASSERT_EQ(definition.GetPresetCount(), 1);
    const CEnemyPreset& preset = *definition.GetPreset(0);
    EXPECT_FLOAT_EQ(preset.m_fReactProbability, fReact);
    EXPECT_FLOAT_EQ(preset.m_fBlockProbability, fBlock);
    EXPECT_FLOAT_EQ(preset.m_fDodgeProbability, fDodge);
    EXPECT_FLOAT_EQ(preset.m_fLifeRatio, -1.0f);
    // The preset points back to the definition that holds it. Comparing addresses shows that it is
    // this very object and not another one with equal values.
    EXPECT_EQ(preset.m_pDefinition, &definition);
}

TEST_F(SkeletonDefinitionTest, TheLightSkeletonCutsCloseAndThrowsFromAfar) {
    const CEnemyDefinition& d = *m_pDefinition;
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 700.0f);
    ExpectPreset(d, 0.35f, 1.0f, 0.0f);
    // The weights of each distance class add up to 1: at medium 0.6 + 0.25 + 0.15, at long 0.15 +
    // 0.6 + 0.25, and at short the sword alone has 1.0. With abuse only the unbreakable axe has a
    // weight. Both axes start at 400, the definition's short distance.
    ExpectTable(
        d,
        {
            {"SWORD", "attack1", 0, false, 0.0f, 100.0f, 1, {1.0f, 0.6f, 0.15f}, {0, 0, 0}, true, 1},
            {"THROWING_AXE", "attackthrowingaxe", 1, true, 400.0f, -1.0f, -1, {0.0f, 0.25f, 0.6f}, {0, 0, 0}, false, 0},
            {"THROWING_AXE_UNBREAKABLE",
             "attackthrowingaxeunbreakable",
             1,
             true,
             400.0f,
             -1.0f,
             -1,
             {0.0f, 0.15f, 0.25f},
             {1.0f, 1.0f, 1.0f},
             false,
             0},
        });
}

TEST_F(SkeletonDefinitionTest, TheStaticSkeletonReachesOnlyAHundredAndNeverReacts) {
    // SetUp has already registered this name with the same class, so the manager also has to
    // succeed for a name it knows.
    CEnemyDefinition& d = *Register("CEnemyDef_StaticSkeletonLight", "StaticSkelDef");
    EXPECT_STREQ(d.m_sChaseStateClass.CStr(), "CAIStandState");
    EXPECT_FLOAT_EQ(d.m_fTimeToChangeDirection, 0.0f);
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 100.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 700.0f);
    ExpectPreset(d, 0.0f, 0.0f, 0.0f);
    // Same weights as the light skeleton. The differences are the first attack's name, its
    // on-screen condition and its minimum of -1, and the axes, which start at 100 because the
    // short distance is 100 here.
    ExpectTable(
        d,
        {
            {"MELEE", "attack1", 0, true, -1.0f, 100.0f, 1, {1.0f, 0.6f, 0.15f}, {0, 0, 0}, true, 1},
            {"THROWING_AXE", "attackthrowingaxe", 1, true, 100.0f, -1.0f, -1, {0.0f, 0.25f, 0.6f}, {0, 0, 0}, false, 0},
            {"THROWING_AXE_UNBREAKABLE",
             "attackthrowingaxeunbreakable",
             1,
             true,
             100.0f,
             -1.0f,
             -1,
             {0.0f, 0.15f, 0.25f},
             {1.0f, 1.0f, 1.0f},
             false,
             0},
        });
}

TEST_F(SkeletonDefinitionTest, TheArmouredSkeletonWalksWithItsOwnActionsAndCountersEvenly) {
    CEnemyDefinition& d = *Register("CEnemyDef_ArmouredSkeleton", "ArmouredDef");
    EXPECT_TRUE(d.m_bPlayWalkInit);
    EXPECT_TRUE(d.m_bPlayWalkEnd);
    EXPECT_FLOAT_EQ(d.m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(d.m_fLongDistance, 700.0f);
    ExpectPreset(d, 0.85f, 0.0f, 1.0f);
    std::string sCounters;
    for (const SBlockCounterAttack& counter : d.GetPreset(0)->m_BlockCounterAttacks) {
        // std::to_string gives six decimals, and the first four characters are kept: a third
        // becomes "0.333333" and then "0.33". This cuts and does not round.
        sCounters += std::string(counter.m_sAttack.CStr()) + ":" + std::to_string(counter.m_fWeight).substr(0, 4) + ";";
    }
    EXPECT_EQ(sCounters, "BONE_BREAKER:0.33;CHARGE:0.33;CHOP:0.33;");
    // Each distance class adds up to 1 again, at long 0.25 + 0.35 + 0.4. So do the abuse weights,
    // 0 + 0.25 + 0.75, which leave out the chop.
    ExpectTable(
        d,
        {
            {"CHOP", "attackchopa", 0, false, -1.0f, 300.0f, 1, {1.0f, 0.5f, 0.25f}, {0, 0, 0}, true, 0},
            {"BONE_BREAKER",
             "attackbonebreaker",
             0,
             true,
             -1.0f,
             400.0f,
             1,
             {0.0f, 0.25f, 0.35f},
             {0.25f, 0.25f, 0.25f},
             true,
             0},
            {"CHARGE", "attackcharge", 0, true, -1.0f, 300.0f, 1, {0.0f, 0.25f, 0.4f}, {0.75f, 0.75f, 0.75f}, true, 0},
        });
}

TEST_F(SkeletonDefinitionTest, TheArmouredSkeletonPrefersTheChopAtMediumAndOnlyChopsAtShortRange) {
    CEnemyDefinition& d = *Register("CEnemyDef_ArmouredSkeleton", "ArmouredDef");
    // In no team line the skeleton's distance counts 0: short range, or medium without a short limit.
    CAIComponent* pAI = Enemy("Armoured01", 250.0f, "ArmouredDef");
    struct SCase {
        bool m_bShortLimit;
        bool m_bAbuse;
        const char* m_pWeights;  // chop, bone breaker, charge
    };
    // Without the short limit the distance of 0 counts as medium and gives the middle column, 0.5,
    // 0.25, 0.25. With a limit of 400 it is short, where only the chop has a weight. Abuse
    // switches to the other three probabilities, 0, 0.25, 0.75.
    for (const SCase& c : {SCase{false, false, "0.50,0.25,0.25"}, SCase{true, false, "1.00,0.00,0.00"},
                           SCase{true, true, "0.00,0.25,0.75"}}) {
        // Changed after the enemy was built, so the test relies on the weight reading the limit
        // from the shared definition at the time of the query.
        d.m_fShortDistance = c.m_bShortLimit ? 400.0f : -1.0f;
        // A new query for each case, so that the abuse flag of one case cannot reach the next.
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        query.m_bAbuse = c.m_bAbuse;
        std::string sWeights;
        char acWeight[16];
        for (CAttackDefinition* pAttack : d.GetAttacks()) {
            std::snprintf(acWeight, sizeof(acWeight), "%.2f", double(pAttack->m_Presets[0]->GetWeight(query)));
            sWeights += (sWeights.empty() ? "" : ",") + std::string(acWeight);
        }
        EXPECT_EQ(sWeights, c.m_pWeights) << "short limit " << c.m_bShortLimit << " abuse " << c.m_bAbuse;
    }
    // Puts back the distance that the definition registers with, because the loop wrote to the
    // shared object.
    d.m_fShortDistance = 400.0f;
}

TEST_F(SkeletonDefinitionTest, TheStandingHunchbackAndHarpyHaveNoMeleeStep) {
    CEnemyDefinition& hunchback = *Register("CEnemyDef_StaticHunchback", "StaticHunchDef");
    EXPECT_STREQ(hunchback.m_sChaseStateClass.CStr(), "CAIStandState");
    ExpectPreset(hunchback, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(hunchback.m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(hunchback.m_fLongDistance, 700.0f);
    // Has to be an ASSERT: it proves that the list has one attack before the head is dereferenced.
    ASSERT_EQ(Names(hunchback), "MOLOTOV");
    const CAttackDefinition& molotov = *hunchback.GetAttacks().GetHead()->m_value;
    EXPECT_STREQ(molotov.m_sAnimation.CStr(), "attackmolotov");
    EXPECT_TRUE(molotov.m_bRequireOnScreen);
    const CAttackPreset_Default& throwing = PresetOf(molotov);
    EXPECT_FLOAT_EQ(throwing.m_fMinDistance, -1.0f);
    EXPECT_FLOAT_EQ(throwing.m_fMaxDistance, -1.0f);
    EXPECT_EQ(throwing.m_iMaxPosition, -1);
    EXPECT_FLOAT_EQ(throwing.m_fMinNextAttackTime, 2.0f);
    EXPECT_FLOAT_EQ(throwing.m_fMaxNextAttackTime, 2.5f);
    EXPECT_FLOAT_EQ(throwing.m_fMediumDistanceProb, 1.0f);
    EXPECT_FLOAT_EQ(throwing.m_fAbuseLongDistanceProb, 1.0f);
    // Its distance is the base's, even when it is the only enemy engaged.
    EXPECT_FLOAT_EQ(hunchback.GetAttackDistance(1, 0, 0, 300.0f, nullptr),
                    hunchback.CEnemyDefinition::GetAttackDistance(1, 0, 0, 300.0f, nullptr));

    CEnemyDefinition& harpy = *Register("CEnemyDef_StaticHarpy", "StaticHarpyDef");
    EXPECT_STREQ(harpy.m_sChaseStateClass.CStr(), "CAIStandState");
    EXPECT_TRUE(harpy.m_bCanAttackByAir);
    ASSERT_EQ(harpy.GetPresetCount(), 1);
    EXPECT_FLOAT_EQ(harpy.m_fShortDistance, 600.0f);
    EXPECT_FLOAT_EQ(harpy.m_fLongDistance, 900.0f);
    ASSERT_EQ(Names(harpy), "SHOOT");
    const CAttackDefinition& shoot = *harpy.GetAttacks().GetHead()->m_value;
    // The kind is 1 where ExpectTable demands 0, so the harpy's attack is checked by hand.
    EXPECT_EQ(shoot.m_iKind, 1);
    EXPECT_TRUE(shoot.m_bCheckCanDodge);
    EXPECT_FALSE(shoot.m_bAboveNavPoint);
    EXPECT_FALSE(shoot.m_bBelowNavPoint);
    const CAttackPreset_Default& shot = PresetOf(shoot);
    EXPECT_FLOAT_EQ(shot.m_fMaxDistance, -1.0f);
    EXPECT_EQ(shot.m_iMaxPosition, 1);
    // With all six at 1, neither the distance class nor abuse changes the probability of the shot.
    for (float fProbability :
         {shot.m_fShortDistanceProb, shot.m_fMediumDistanceProb, shot.m_fLongDistanceProb,
          shot.m_fAbuseShortDistanceProb, shot.m_fAbuseMediumDistanceProb, shot.m_fAbuseLongDistanceProb})
        EXPECT_FLOAT_EQ(fProbability, 1.0f);

    // Only the static skeleton has the attack the standing state steps in with.
    CEnemyDefinition& skeleton = *Register("CEnemyDef_StaticSkeletonLight", "StaticSkelDef");
    EXPECT_NE(skeleton.FindAttack(CRntString("MELEE")), nullptr);
    EXPECT_EQ(hunchback.FindAttack(CRntString("MELEE")), nullptr);
    EXPECT_EQ(harpy.FindAttack(CRntString("MELEE")), nullptr);
}

TEST_F(SkeletonDefinitionTest, TheStateSetsHoldTheirChaseStates) {
    struct SCase {
        const char* m_pDefinition;
        const CType* m_pChase;
    };
    // Only the two definitions that SetUp does not register are needed here; "SkelDef" is there
    // already.
    Register("CEnemyDef_StaticHarpy", "StaticHarpyDef");
    Register("CEnemyDef_ArmouredSkeleton", "ArmouredDef");
    for (const SCase& c :
         {SCase{"SkelDef", CAIChaseState::GetStaticType()}, SCase{"ArmouredDef", CAIChaseState::GetStaticType()},
          SCase{"StaticHarpyDef", CAIStandState::GetStaticType()}}) {
        CAIComponent* pAI = Enemy("Enemy01", 300.0f, c.m_pDefinition);
        ASSERT_NE(pAI->GetStateMachine(), nullptr) << c.m_pDefinition;
        // States are looked up by the name of their type. This shows that the state is in the set,
        // not that it is the current one.
        EXPECT_NE(pAI->GetStateMachine()->GetStates().Find(CRntString(c.m_pChase->GetName())), nullptr)
            << c.m_pDefinition;
        // Each pass reuses the name "Enemy01", so the enemy is destroyed before the next one is
        // made.
        pAI->GetOwner()->Destroy();
    }
}

}  // namespace
