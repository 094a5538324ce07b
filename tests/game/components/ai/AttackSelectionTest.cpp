// The attack choice of an enemy definition: the weighted order with the history
// and the distance bands, collecting what can be performed now, the table's
// look-ups and builders, and the AI state's attack scheduling. The enemy
// "Grunt01" stands at x -200, the player "Hero" at 0.
#include <gtest/gtest.h>

#include <vector>

#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/AttackSelection.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;

namespace {

using TOrder = std::vector<CAttackDefinition*>;

// A seed whose first draw of the random source satisfies the test.
template <class F>
uint32_t SeedForFirstDraw(F accept) {
    // Seeds are tried from 1 upward, each followed by one draw, until accept takes that draw. The
    // loop has no upper limit, so a predicate that no seed's first draw meets would hang the test.
    // The draw is used up here, so a caller must pass the returned seed to SRand again before the
    // code under test draws.
    for (uint32_t uSeed = 1;; ++uSeed) {
        base::math::SRand(uSeed);
        if (accept(base::math::Rand())) return uSeed;
    }
}

// Copies the candidate list into a vector so that a test can compare content and order in one
// EXPECT_EQ.
TOrder Candidates(const SAttackQuery& query) {
    TOrder order;
    for (CAttackDefinition* pAttack : query.m_Candidates) order.push_back(pAttack);
    return order;
}

class AttackSelectionTest : public AiWorld {
protected:
    // The base class builds the world first. The definition is registered before the enemy is
    // made, because Enemy is given only the definition's name.
    void SetUp() override {
        AiWorld::SetUp();
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        ASSERT_NE(m_pDefinition, nullptr);
        m_pAI = Enemy("Grunt01", -200.0f, "GruntDef");
        ASSERT_NE(m_pAI, nullptr);
    }
    // The same string serves as attack name and as animation name, so both kinds of look-up can
    // use it.
    CAttackDefinition* Attack(const char* szName, float fWeight) {
        return test_support::AddTestAttack(m_pDefinition, szName, szName, fWeight);
    }
    // The cast is unchecked: it relies on AddTestAttack having put a CTestAttackPreset at index 0,
    // the index the tests pass as behaviour preset.
    static CTestAttackPreset* PresetOf(CAttackDefinition* pAttack) {
        return static_cast<CTestAttackPreset*>(pAttack->GetPreset(0));
    }
    // The candidates go in exactly as listed, so a test controls the order before the choice.
    // Without a history argument no attack counts as the newest.
    SAttackQuery Query(const TOrder& candidates, const SAttackQuery::THistory* pHistory = nullptr) {
        SAttackQuery query(pHistory, m_pAI->GetOwner());
        for (CAttackDefinition* pAttack : candidates) query.m_Candidates.PushBack(pAttack);
        return query;
    }

    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
};

// The weights add up to 4: A covers thresholds below 1, C those from 1 to below 4. Draw 8191 gives
// 0.9999 and picks A, 8192 gives 1.00003 and picks C, and 32767 gives exactly 4, which nobody
// covers, so A and C keep their order. B is still listed when A is picked, but goes once the draw
// passes beyond it.
TEST_F(AttackSelectionTest, TheWeightedDrawPutsItsChoiceFirstAndDropsWeightlessCandidates) {
    CAttackDefinition* pA = Attack("A", 1.0f);
    CAttackDefinition* pB = Attack("B", 0.0f);
    CAttackDefinition* pC = Attack("C", 3.0f);
    struct {
        const char* szCase;
        bool (*accept)(int);
        TOrder expected;
    } const cases[] = {
        // The threshold is 4 x draw / 32767.
        {"t below 1", [](int r) { return r <= 8191; }, {pA, pB, pC}},
        {"t from 1 below 4", [](int r) { return r >= 8192 && r < 32767; }, {pC, pA}},
        {"r exactly 1", [](int r) { return r == 32767; }, {pA, pC}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        SAttackQuery query = Query({pA, pB, pC});
        // Seeding again replays the accepted draw, so it is the first one ChooseAttack gets.
        // Without this the search would leave the generator one draw further on.
        base::math::SRand(SeedForFirstDraw(c.accept));
        m_pDefinition->ChooseAttack(query, 0, false);
        EXPECT_EQ(Candidates(query), c.expected);
    }
}

TEST_F(AttackSelectionTest, TheNewestAttackGoesLastAndStaysWhenItIsTheOnlyOne) {
    CAttackDefinition* pA = Attack("A", 1.0f);
    CAttackDefinition* pB = Attack("B", 0.0f);
    CAttackDefinition* pC = Attack("C", 1.0f);
    SAttackQuery::THistory history;
    SAttackInfo info;
    info.m_pAttack = pA;
    info.m_fLaunchTime = 99.0f;
    // The head of the history is its newest entry, which makes A the attack to hold back in both
    // queries below.
    history.PushFront(info);

    SAttackQuery alone = Query({pA}, &history);
    m_pDefinition->ChooseAttack(alone, 0, false);
    EXPECT_EQ(Candidates(alone), TOrder({pA}));

    // Tried last whatever its weight; the weightless one goes.
    SAttackQuery several = Query({pA, pB, pC}, &history);
    // No seed is needed: with A held back, C is the only candidate that has weight, so the
    // expected order does not depend on the draw.
    m_pDefinition->ChooseAttack(several, 0, false);
    EXPECT_EQ(Candidates(several), TOrder({pC, pA}));

    // A candidate without a preset for the behaviour preset is dropped.
    SAttackQuery later = Query({pC}, nullptr);
    // The second argument is the preset index. C has a preset at index 0 but none at index 1, so
    // the list ends up empty.
    m_pDefinition->ChooseAttack(later, 1, false);
    EXPECT_TRUE(later.m_Candidates.IsEmpty());
}

TEST_F(AttackSelectionTest, OrderingByDistancePutsAttacksOutOfTheirBandBehind) {
    CAttackDefinition* pShort = Attack("SHORT", 3.0f);
    CAttackDefinition* pLong = Attack("LONG", 1.0f);
    CAttackDefinition* pOpen = Attack("OPEN", 1.0f);
    PresetOf(pShort)->m_fMaxDistance = 100.0f;  // 200 away: out of band
    // The enemy at x -200 is 200 away from the player at 0, which lies inside LONG's band of 150
    // to 250.
    PresetOf(pLong)->m_fMinDistance = 150.0f;
    PresetOf(pLong)->m_fMaxDistance = 250.0f;
    // OPEN has neither limit above 0: always in band.
    SAttackQuery query = Query({pShort, pLong, pOpen});
    // The weights add up to 5, so a draw below 16000 gives a threshold under 2.45, inside SHORT's
    // share of 3. SHORT therefore leads before the distance order moves it to the back, while LONG
    // and OPEN keep their order.
    base::math::SRand(SeedForFirstDraw([](int r) { return r < 16000; }));  // SHORT drawn first
    m_pDefinition->ChooseAttack(query, 0, true);
    EXPECT_EQ(Candidates(query), TOrder({pLong, pOpen, pShort}));

    // Without a target the distance order is skipped.
    SAttackQuery noOrder = Query({pShort, pLong, pOpen});
    base::math::SRand(SeedForFirstDraw([](int r) { return r < 16000; }));
    // The seed and candidates are the same as above and only the last argument differs, so SHORT
    // staying first shows that the flag alone controls the distance order.
    m_pDefinition->ChooseAttack(noOrder, 0, false);
    EXPECT_EQ(Candidates(noOrder), TOrder({pShort, pLong, pOpen}));
}

TEST_F(AttackSelectionTest, CollectKeepsWhatCanBePerformedNowInTableOrder) {
    CAttackDefinition* pGround = Attack("GROUND", 1.0f);
    CAttackDefinition* pAir = Attack("AIR", 1.0f);
    CAttackDefinition* pBanned = Attack("BANNED", 1.0f);
    pGround->m_iKind = 0;
    pAir->m_iKind = 1;
    pBanned->m_iKind = 0;
    // The ban is set by name on this enemy's AI component, not on the shared definition, so BANNED
    // stays in the table and has to be filtered out when attacks are collected.
    m_pAI->AddForbidenAttack(CRntString("BANNED"));

    SAttackQuery query(&m_pAI->GetAttackHistory(), m_pAI->GetOwner());
    EXPECT_TRUE(m_pDefinition->CollectAttacks(query, 0));
    EXPECT_EQ(Candidates(query), TOrder({pGround, pAir}));
    query.m_iKind = 1;
    // The query is used a second time: collecting has to replace the earlier list, or GROUND would
    // still be in it.
    EXPECT_TRUE(m_pDefinition->CollectAttacks(query, 0));
    EXPECT_EQ(Candidates(query), TOrder({pAir}));

    // A caller's own list keeps its order and loses what cannot be performed.
    SAttackQuery own = Query({pBanned, pAir, pGround});
    own.m_iKind = 0;
    // AIR fails on its kind and BANNED on the ban, so GROUND is left although it came last.
    EXPECT_TRUE(m_pDefinition->KeepPerformable(own, 0));
    EXPECT_EQ(Candidates(own), TOrder({pGround}));
    SAttackQuery none = Query({pBanned});
    // The return value tells whether any candidate is left; here the single one is banned.
    EXPECT_FALSE(m_pDefinition->KeepPerformable(none, 0));

    // The same through the AI component, for the reactions' counter attacks.
    CAttackDefinition* apOffer[] = {pBanned, pGround};
    // The array is filtered in place and the return value is the number of attacks kept, so only
    // the first entry may be read afterwards.
    EXPECT_EQ(attack_selection::ChooseAttacks(m_pAI, apOffer, 2), 1);
    EXPECT_EQ(apOffer[0], pGround);
    EXPECT_EQ(attack_selection::FindAttackByAnimation(m_pAI, CRntString("AIR")), pAir);
}

TEST_F(AttackSelectionTest, FindAttackKindMaskAndTheTypedBuilders) {
    CAttackDefinition* pSword = Attack("SWORD", 1.0f);
    CAttackDefinition* pKick = Attack("KICK", 1.0f);
    pSword->m_iKind = 33;
    pKick->m_iKind = 2;
    pKick->m_AlternateAnimations.PushBack(CRntString("kick2"));
    // Kinds wrap at 32 bits: 33 sets bit 1 (33 - 32) and 2 sets bit 2, which makes the mask 6.
    EXPECT_EQ(m_pDefinition->GetAttackKindMask(), (1 << 1) | (1 << 2));
    // Names match without regard to case but as a whole: the longer SWORDS and the shorter SWOR
    // both find nothing.
    EXPECT_EQ(m_pDefinition->FindAttack(CRntString("sword")), pSword);
    EXPECT_EQ(m_pDefinition->FindAttack(CRntString("SWORDS")), nullptr);
    EXPECT_EQ(m_pDefinition->FindAttack(CRntString("SWOR")), nullptr);
    EXPECT_EQ(m_pDefinition->FindAttackByAnimation(CRntString("kick2")), pKick);
    EXPECT_EQ(m_pDefinition->FindAttackByAnimation(CRntString("")), nullptr);

    // Each builder refuses a class outside its base (the object is deleted).
    EXPECT_EQ(CEnemyDefinition::CreateAttackDefinition(CTestAttackPreset::GetStaticType()), nullptr);
    EXPECT_EQ(CEnemyDefinition::CreateAttackPreset(CAttackDefinition::GetStaticType()), nullptr);
    // A Quillane preset is refused by the general preset builder and made only through its own
    // builder below.
    EXPECT_EQ(CEnemyDefinition::CreateAttackPreset(CAttackPreset_Quillane::GetStaticType()), nullptr);
    EXPECT_EQ(CEnemyDefinition::CreateAttackPreset(CAttackPreset::GetStaticType()), nullptr);
    CAttackPreset* pQuillane = CEnemyDefinition::CreateQuillaneAttackPreset(CAttackPreset_Quillane::GetStaticType());
    ASSERT_NE(pQuillane, nullptr);
    SAttackQuery query(nullptr, nullptr);
    static_cast<CAttackPreset_Quillane*>(pQuillane)->m_fProbability = 0.25f;
    EXPECT_FLOAT_EQ(pQuillane->GetWeight(query), 0.25f);
    // The preset was never added to an attack, so the test still owns it and has to delete it; the
    // same goes for the charge attack below.
    base::mem::Delete(pQuillane);
    CAttackDefinition* pCharge = CEnemyDefinition::CreateAttackDefinition(CAttackDef_Charge::GetStaticType());
    ASSERT_NE(pCharge, nullptr);
    EXPECT_FLOAT_EQ(static_cast<CAttackDef_Charge*>(pCharge)->m_fMaxChargeDistance, 2000.0f);
    EXPECT_TRUE(pCharge->m_bUsesSlot);
    EXPECT_TRUE(pCharge->m_bRequireOnScreen);
    base::mem::Delete(pCharge);
}

TEST_F(AttackSelectionTest, TheStateSchedulesAnAttackOnlyWhenItsTableOffersOne) {
    CTestAIState* pState = test_support::MakeTestStateCurrent(m_pAI);
    ASSERT_NE(pState, nullptr);
    Add<CAttackComponent>(m_pAI->GetOwner(), "ATTACK");
    // Only SWORD is added between this call and the next, so the change from false to true comes
    // from the table.
    EXPECT_FALSE(pState->TryScheduleAttack());  // an empty table
    CAttackDefinition* pAttack = Attack("SWORD", 1.0f);
    EXPECT_TRUE(pState->TryScheduleAttack());
    // An order whose preset serves attack orders keeps it from scheduling.
    PresetOf(pAttack)->m_bAllowOnOrder = true;
    // The table still offers SWORD, so the refusal that follows comes from the order and not from
    // a lack of attacks.
    m_pAI->SetAttackOrder(pAttack);
    EXPECT_FALSE(pState->TryScheduleAttack());
}

}  // namespace
