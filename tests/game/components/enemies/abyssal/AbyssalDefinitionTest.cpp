// The abyssal creatures: the bite and stab all three share, the electric
// one's electrocution from the first two line positions and its bite after a
// block, and the poison one's two poisons by line position, their waits and
// their refusal while a slime is about. The player "Hero" stands at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// Asks each creature's definition which attacks it offers for a given distance and line position,
// and compares the answer as text. Fighter places a creature with the named definition; Weighted
// and Candidates put the question, DelayAfter reads the wait after an attack, and Register gives
// the definition itself for its preset values. The slime class belongs to the fixture, since the
// world's entities may use it until their own teardown.
class AbyssalDefinition : public DefinitionWorld {
protected:
    void TearDown() override {
        DefinitionWorld::TearDown();
        // Deleted after the world is gone, because the slime entity refers to this class while it
        // lives.
        base::mem::Delete(m_pSlimeClass);
    }

    CCharClass* m_pSlimeClass = nullptr;
};

TEST_F(AbyssalDefinition, AllThreeBiteAndStabUpFrontAndOnlyThePlainOneNeverCountersABlock) {
    // The texts list the attacks in the order they are offered, with their weights. The weights
    // are not shares of one: the electric creature's add up to 0.70 + 0.30 + 0.70 = 1.70.
    struct SCase {
        const char* m_pClass;
        const char* m_pAt150;  // first in line, 150 away
        const char* m_pAt250;
    } const cases[] = {
        {"CEnemyDef_AbyssalCreature", "BITE:0.70,STAB:0.30", "BITE:0.70"},
        {"CEnemyDef_AbyssalCreatureElectric", "BITE:0.70,STAB:0.30,ELECTROCUTION:0.70", "BITE:0.70,ELECTROCUTION:0.70"},
        {"CEnemyDef_AbyssalCreaturePoison", "BITE:0.70,STAB:0.30,POISON:0.70", "BITE:0.70,POISON:0.70"},
    };
    // Raised before each use, so the creatures stand at 200, 300 and 400. The distances asked
    // about come from the query, not from these places.
    float fX = 100.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pClass);
        CAIComponent* pAI = Fighter("Creature01", fX += 100.0f, c.m_pClass);
        EXPECT_EQ(Weighted(pAI, {.m_fNear = 150.0f, .m_fFar = 150.0f}), c.m_pAt150);
        // From 150 to 250 only the stab drops out; the bite and the special attack still reach.
        EXPECT_EQ(Weighted(pAI, {.m_fNear = 250.0f, .m_fFar = 250.0f}), c.m_pAt250);
        // Each round reuses the name "Creature01", so the last creature goes before the next is
        // made.
        pAI->GetOwner()->Destroy();
    }
    // Only the plain creature is checked here; the next test covers the counters of the other two.
    EXPECT_TRUE(Register("CEnemyDef_AbyssalCreature")->GetPreset(0)->m_BlockCounterAttacks.IsEmpty());
}

TEST_F(AbyssalDefinition, TheElectricCreatureElectrocutesFromTheSecondPlaceAndAlwaysBitesAfterABlock) {
    CAIComponent* pAI = Fighter("Creature01", 400.0f, "CEnemyDef_AbyssalCreatureElectric");
    // In second place the bite and stab are gone at the same 150, and electrocution alone remains.
    // Third place gets nothing.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 150.0f, .m_fFar = 150.0f, .m_iPosition = 2}), "ELECTROCUTION");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 150.0f, .m_fFar = 150.0f, .m_iPosition = 3}), "");
    // 601 is beyond the electrocution's reach, so second place gets nothing there either.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 601.0f, .m_fFar = 601.0f, .m_iPosition = 2}), "");
    // The poison creature shares these preset values and is checked in the same loop.
    for (const char* szClass : {"CEnemyDef_AbyssalCreatureElectric", "CEnemyDef_AbyssalCreaturePoison"}) {
        SCOPED_TRACE(szClass);
        CEnemyDefinition& d = *Register(szClass);
        ASSERT_EQ(d.GetPresetCount(), 1);
        const CEnemyPreset& preset = *d.GetPreset(0);
        EXPECT_FLOAT_EQ(preset.m_fBlockProbability, 0.5f);
        EXPECT_FLOAT_EQ(preset.m_fDodgeProbability, 0.5f);
        // Must stop the test on a wrong count, because the head of the list is read next.
        ASSERT_EQ(preset.m_BlockCounterAttacks.GetCount(), 1u);
        const SBlockCounterAttack& counter = preset.m_BlockCounterAttacks.GetHead()->m_value;
        EXPECT_EQ(d.FindAttack(counter.m_sAttack), d.FindAttack(CRntString("BITE")));
        // A single entry with the full weight of 1.0 leaves the bite as the only counter.
        EXPECT_FLOAT_EQ(counter.m_fWeight, 1.0f);
    }
}

TEST_F(AbyssalDefinition, TheFirstPoisonsWithoutWaitingAndOnlyTheSecondThrowsFromAfar) {
    CAIComponent* pAI = Fighter("Creature01", 400.0f, "CEnemyDef_AbyssalCreaturePoison");
    // Both questions use the same distance of 500, so the different answers come from the line
    // position alone.
    const SAsk kFirst = {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_iPosition = 1};
    const SAsk kSecond = {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_iPosition = 2};
    EXPECT_EQ(Candidates(pAI, kFirst), "POISON");
    EXPECT_EQ(Candidates(pAI, kSecond), "POISON_FAR");
    // 701 is past the far poison's reach, while 500 was within it.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 701.0f, .m_fFar = 701.0f, .m_iPosition = 2}), "");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_iPosition = 3}), "");
    // Neither may be ordered.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 100.0f, .m_fFar = 100.0f, .m_iPosition = 1}), "BITE,STAB,POISON");
    {
        // The query is filled by hand in order to set the attack order flag. Distance and position
        // match the question above, so the missing POISON is due to the flag alone.
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        query.m_fNearDistance = query.m_fFarDistance = 100.0f;
        query.m_iLinePosition = 1;
        query.m_bAttackOrder = true;
        pAI->GetEnemyDefinition()->CollectAttacks(query, 0);
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates)
            sNames += std::string(pAttack->m_sName.CStr()) + ";";
        EXPECT_EQ(sNames, "BITE;STAB;");
    }
    EXPECT_FLOAT_EQ(DelayAfter(pAI, "POISON"), 0.0f);
    // Kept in a variable so that both bounds test the same answer; the wait may fall anywhere from
    // 3 to 4 seconds.
    const float fDelay = DelayAfter(pAI, "POISON_FAR");
    EXPECT_GE(fDelay, 3.0f);
    EXPECT_LE(fDelay, 4.0f);

    // A slime in the scenario stops both poisons.
    m_pSlimeClass = test_support::LoadClassSource("class slime\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n");
    ASSERT_NE(m_pSlimeClass, nullptr);
    // The slime stands on the other side of the player, 700 from the creature at 400, and still
    // stops the poisons.
    CEntity* pSlime = Make("Slime01", -300.0f);
    pSlime->SetCharClass(m_pSlimeClass, CRntString("slime"));
    m_pScenario->AddEntity(pSlime);
    EXPECT_EQ(Candidates(pAI, kFirst), "");
    EXPECT_EQ(Candidates(pAI, kSecond), "");
    // No position is given, and the answer is that of first place: the bite and stab offered
    // before, without POISON.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 100.0f, .m_fFar = 100.0f}), "BITE,STAB") << "the rest stays";
}

}  // namespace
