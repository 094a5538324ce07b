// The hunchbacks' definitions: their chase states, tables and presets, the
// lone hunchback's distances, and the bunch's reset hook without a model.
#include <gtest/gtest.h>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/hunchback/AIHunchbackBunchChaseState.h"
#include "game/components/enemies/hunchback/AIHunchbackChaseState.h"
#include "game/components/enemies/hunchback/EnemyDef_Hunchback.h"
#include "game/components/enemies/hunchback/EnemyDef_HunchbackBunch.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/hunchback/HunchbackTestWorld.h"

using base::global::CRntString;

namespace {

// Adds one helper to the shared hunchback world. The tests read the registered definitions
// directly and spawn a fighter only where a chase state, the line or the reset hook is involved.
class HunchbackDefinition : public HunchbackWorld {
protected:
    // The downcast is unchecked, so it holds only for attacks whose first preset is a
    // CAttackPreset_Default. A null attack yields null instead of a crash, which lets the caller's
    // own assertion report a failed FindAttack.
    static const CAttackPreset_Default* PresetOf(const CAttackDefinition* pAttack) {
        return pAttack != nullptr ? static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(0)) : nullptr;
    }
};

// The definition stores its chase state as a class name, and Fighter looks that name up in the
// state machine and enters the state found. A non-null Chase shows that a state is registered
// under this class name; the check on "CHASE" shows that the state's own name stays the general
// one.
TEST_F(HunchbackDefinition, TheHunchbackThrowsMolotovsFromItsOwnChaseState) {
    EXPECT_STREQ(m_pHunchDef->m_sChaseStateClass.CStr(), "CAIHunchbackChaseState");
    CAIComponent* pAI = Fighter("Hunch01", 300.0f, "Hunchback", "HunchDef");
    EXPECT_NE(Chase<CAIHunchbackChaseState>(pAI), nullptr);
    EXPECT_STREQ(pAI->GetCurrentState()->GetName().CStr(), "CHASE");

    // Fatal on purpose: GetPreset(0) is dereferenced right below.
    ASSERT_EQ(m_pHunchDef->GetPresetCount(), 1);
    const CEnemyPreset* pPreset = m_pHunchDef->GetPreset(0);
    EXPECT_FLOAT_EQ(pPreset->m_fReactProbability, 0.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fBlockProbability, 0.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fDodgeProbability, 0.0f);
    EXPECT_FLOAT_EQ(m_pHunchDef->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pHunchDef->m_fLongDistance, 700.0f);
    ASSERT_EQ(m_pHunchDef->GetAttacks().GetCount(), 1u);
    const CAttackDefinition* pMolotov = m_pHunchDef->FindAttack(CRntString("MOLOTOV"));
    ASSERT_NE(pMolotov, nullptr);
    EXPECT_STREQ(pMolotov->m_sAnimation.CStr(), "attackmolotov");
    EXPECT_TRUE(pMolotov->m_bRequireOnScreen);
    const CAttackPreset_Default* pDefault = PresetOf(pMolotov);
    ASSERT_NE(pDefault, nullptr);
    // Both distance limits are stored as -1 here, unlike the 0 to 50 and 0 to 500 ranges of the
    // bunch's enabled attacks.
    EXPECT_FLOAT_EQ(pDefault->m_fMinDistance, -1.0f);
    EXPECT_FLOAT_EQ(pDefault->m_fMaxDistance, -1.0f);
    EXPECT_FLOAT_EQ(pDefault->m_fMinNextAttackTime, 2.0f);
    EXPECT_FLOAT_EQ(pDefault->m_fMaxNextAttackTime, 2.5f);
    EXPECT_FLOAT_EQ(pDefault->m_fAbuseTime, 1.75f);
    EXPECT_FLOAT_EQ(pDefault->m_fLongDistanceProb, 1.0f);
    EXPECT_FLOAT_EQ(pDefault->m_fAbuseShortDistanceProb, 1.0f);
}

// Calls the two distance methods with fixed arguments in three situations: before any line exists,
// alone in the line, and with a second fighter. The hunchback never moves, so only the state of
// the candidate lists changes the results.
TEST_F(HunchbackDefinition, AloneItAttacksFromTwiceTheDistanceInABand2Point5TimesWider) {
    CAIComponent* pAI = Fighter("Hunch01", 300.0f, "Hunchback", "HunchDef");
    CEntity* pHunch = pAI->GetOwner();
    // Not lined up: the base values (front row 300, two radii 100).
    EXPECT_FALSE(CEnemyDef_Hunchback::IsOnlyEngagedEnemy());
    // The fourth argument, 10, is added to the front row: 10 + 300 = 310 for the near edge, and
    // 100 more gives 410 for the far edge. The attack distance equals that far edge.
    EXPECT_FLOAT_EQ(m_pHunchDef->GetAttackDistance(1, 1, 0, 10.0f, pHunch), 410.0f);
    float fNear = 0.0f;
    float fFar = 0.0f;
    m_pHunchDef->GetDistanceRange(1, 1, 0, 10.0f, pHunch, fNear, fFar);
    EXPECT_FLOAT_EQ(fNear, 310.0f);
    EXPECT_FLOAT_EQ(fFar, 410.0f);

    // The only entry of the four lists.
    LineUp();
    // Being alone is read from the candidate lists, so it turns true only after LineUp. With no
    // line built, the same single fighter did not count as alone.
    EXPECT_TRUE(CEnemyDef_Hunchback::IsOnlyEngagedEnemy());
    // Twice the base attack distance: 2 * 410 = 820.
    EXPECT_FLOAT_EQ(m_pHunchDef->GetAttackDistance(1, 1, 0, 10.0f, pHunch), 820.0f);
    m_pHunchDef->GetDistanceRange(1, 1, 0, 10.0f, pHunch, fNear, fFar);
    // Both edges are scaled by 2.5, the added 10 included: 2.5 * 310 = 775 and 2.5 * 410 = 1025.
    // The width grows from 100 to 250.
    EXPECT_FLOAT_EQ(fNear, 775.0f);
    EXPECT_FLOAT_EQ(fFar, 1025.0f);
    // The chase's band follows.
    pAI->Update(0.1f);
    // The chase passes the component's own minimum attack distance where the calls above pass 10,
    // so the expected edge is built from that field. The update has to come first, as the chase
    // state holds the band it last worked out.
    EXPECT_FLOAT_EQ(Chase<CAIHunchbackChaseState>(pAI)->GetBandNear(), 2.5f * (pAI->m_fMinAttackDistance + 300.0f));

    // A second fighter, on the other side: the base values again.
    Fighter("Grunt01", -300.0f, "Grunt", "GruntDef");
    LineUp();
    // A fighter on the player's far side still ends the solitude, since the check spans the lists
    // of both sides.
    EXPECT_FALSE(CEnemyDef_Hunchback::IsOnlyEngagedEnemy());
    EXPECT_FLOAT_EQ(m_pHunchDef->GetAttackDistance(1, 1, 0, 10.0f, pHunch), 410.0f);
    m_pHunchDef->GetDistanceRange(1, 1, 0, 10.0f, pHunch, fNear, fFar);
    EXPECT_FLOAT_EQ(fNear, 310.0f);
}

// Compares the bunch's preset and its four attacks with literal values, so any tuning change in
// the definition has to be repeated here.
TEST_F(HunchbackDefinition, TheBunchHasItsTableItsReactionsAndItsChaseState) {
    EXPECT_STREQ(m_pBunchDef->m_sChaseStateClass.CStr(), "CAIHunchbackBunchChaseState");
    EXPECT_NE(Chase<CAIHunchbackBunchChaseState>(Fighter("Bunch01", 300.0f, "Bunch", "BunchDef")), nullptr);

    ASSERT_EQ(m_pBunchDef->GetPresetCount(), 1);
    const CEnemyPreset* pPreset = m_pBunchDef->GetPreset(0);
    EXPECT_FLOAT_EQ(pPreset->m_fReactProbability, 0.85f);
    EXPECT_FLOAT_EQ(pPreset->m_fBlockProbability, 0.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fDodgeProbability, 1.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fMinReactionTime, 20.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fMaxReactionTime, 25.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fMinBlockTime, 20.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fMaxBlockTime, 25.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fMinTimeBetweenDodges, 1.0f);
    EXPECT_FLOAT_EQ(pPreset->m_fAuxValue, 0.6f);
    // The count is asserted before GetHead is dereferenced. CHARGE is the only counter after a
    // block, so its weight of 1 has no rival.
    ASSERT_EQ(pPreset->m_BlockCounterAttacks.GetCount(), 1u);
    EXPECT_STREQ(pPreset->m_BlockCounterAttacks.GetHead()->m_value.m_sAttack.CStr(), "CHARGE");
    EXPECT_FLOAT_EQ(pPreset->m_BlockCounterAttacks.GetHead()->m_value.m_fWeight, 1.0f);

    // One row per attack, in the order the definition adds them. The three probabilities are for
    // short, medium and long distance. HALBERD and CHARGE complement each other in each: 0.9 +
    // 0.1, 0.6 + 0.4 and 0.15 + 0.85 all make 1.
    struct SRow {
        const char* szName;
        const char* szAnimation;
        bool bCharge;
        bool bOnScreen;
        bool bEnabled;
        float fMin;
        float fMax;
        float fAbuseTime;
        float afProbability[3];
        float fAbuse;
        bool bOnlyOnOrder;
    } const rows[] = {
        {"HALBERD", "attackhalberda", false, false, true, 0.0f, 50.0f, 3.75f, {0.9f, 0.6f, 0.15f}, 0.0f, false},
        {"CHARGE", "attackchargeinit", true, true, true, 0.0f, 500.0f, 1.75f, {0.1f, 0.4f, 0.85f}, 1.0f, false},
        {"INTRO_CHARGE",
         "introattackchargeinit",
         true,
         true,
         false,
         -1.0f,
         -1.0f,
         -1.0f,
         {0.0f, 0.0f, 0.0f},
         0.0f,
         false},
        {"BUMP", "attackbump", false, false, true, 0.0f, 50.0f, 3.75f, {1.0f, 1.0f, 1.0f}, 1.0f, true},
    };
    EXPECT_FLOAT_EQ(m_pBunchDef->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pBunchDef->m_fLongDistance, 700.0f);
    // This count keeps the iterator below within the list, as the loop advances it once for each
    // of the four rows without testing for the end.
    ASSERT_EQ(m_pBunchDef->GetAttacks().GetCount(), 4u);
    auto it = m_pBunchDef->GetAttacks().begin();
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.szName);
        const CAttackDefinition* pAttack = *it;
        ++it;
        EXPECT_STREQ(pAttack->m_sName.CStr(), row.szName);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), row.szAnimation);
        EXPECT_EQ(pAttack->m_iKind, 0);
        EXPECT_EQ(pAttack->m_iRangeClass, 0);
        EXPECT_EQ(pAttack->m_bRequireOnScreen, row.bOnScreen);
        // Checks both ways: the two charges must be of the charge type and HALBERD and BUMP must
        // not. The downcasts after the loop rest on this.
        EXPECT_EQ(CTypedObject::IsA(pAttack, CAttackDef_Charge::GetStaticType()), row.bCharge);
        ASSERT_EQ(pAttack->GetPresetCount(), 1);
        const CAttackPreset_Default* pDefault = PresetOf(pAttack);
        EXPECT_EQ(pDefault->m_bEnabled, row.bEnabled);
        EXPECT_EQ(pDefault->m_iMaxPosition, 1);
        EXPECT_FLOAT_EQ(pDefault->m_fMinNextAttackTime, 2.0f);
        EXPECT_FLOAT_EQ(pDefault->m_fMaxNextAttackTime, 2.5f);
        EXPECT_FLOAT_EQ(pDefault->m_fMinDistance, row.fMin);
        EXPECT_FLOAT_EQ(pDefault->m_fMaxDistance, row.fMax);
        EXPECT_FLOAT_EQ(pDefault->m_fAbuseTime, row.fAbuseTime);
        EXPECT_FLOAT_EQ(pDefault->m_fShortDistanceProb, row.afProbability[0]);
        EXPECT_FLOAT_EQ(pDefault->m_fMediumDistanceProb, row.afProbability[1]);
        EXPECT_FLOAT_EQ(pDefault->m_fLongDistanceProb, row.afProbability[2]);
        // One column serves both abuse probabilities, because short and long distance share the
        // same value in every row.
        EXPECT_FLOAT_EQ(pDefault->m_fAbuseShortDistanceProb, row.fAbuse);
        EXPECT_FLOAT_EQ(pDefault->m_fAbuseLongDistanceProb, row.fAbuse);
        // The two order flags go together: BUMP has both set, and the other attacks have neither.
        EXPECT_EQ(pDefault->m_bOnlyOnOrder, row.bOnlyOnOrder);
        EXPECT_EQ(pDefault->m_bAllowOnOrder, row.bOnlyOnOrder);
    }
    // The two charges share their blocked animation but have their own loop and end animations,
    // and the intro version may run 3000 instead of 2000.
    const auto* pIntro = static_cast<const CAttackDef_Charge*>(m_pBunchDef->FindAttack(CRntString("INTRO_CHARGE")));
    EXPECT_STREQ(pIntro->m_sLoopAnimation.CStr(), "introattackchargeloop");
    EXPECT_STREQ(pIntro->m_sEndAnimation.CStr(), "introattackchargeend");
    EXPECT_STREQ(pIntro->m_sBlockedAnimation.CStr(), "blockattackchargeinit");
    EXPECT_FLOAT_EQ(pIntro->m_fMaxChargeDistance, 3000.0f);
    const auto* pCharge = static_cast<const CAttackDef_Charge*>(m_pBunchDef->FindAttack(CRntString("CHARGE")));
    EXPECT_STREQ(pCharge->m_sLoopAnimation.CStr(), "attackchargeloop");
    EXPECT_STREQ(pCharge->m_sEndAnimation.CStr(), "attackchargeend");
    EXPECT_STREQ(pCharge->m_sBlockedAnimation.CStr(), "blockattackchargeinit");
    EXPECT_FLOAT_EQ(pCharge->m_fMaxChargeDistance, 2000.0f);
}

// Covers two degrees of absence: a model updater that holds no model, then an entity with no
// updater. Neither reset is followed by an expectation; the test passes when both calls return.
TEST_F(HunchbackDefinition, ABunchWithoutAModelIsResetWithoutItsShield) {
    CAIComponent* pAI = Fighter("Bunch01", 300.0f, "Bunch", "BunchDef");
    ASSERT_NE(CModelUpdaterComponent::Of(pAI->GetOwner()), nullptr);
    EXPECT_EQ(CModelUpdaterComponent::Of(pAI->GetOwner())->GetModel(), nullptr);
    pAI->Reset();  // the hook finds no mesh group to show
    CEntity* pBare = Make("Bunch02", 500.0f);
    // Called straight on the definition, without going through an AI component's Reset.
    m_pBunchDef->ResetEntity(pBare);  // no model updater at all
}

}  // namespace
