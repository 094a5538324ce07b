// The dark hunter clone: its definition and presets, the attacks forced until
// performed and by the next type, the quotas over the last four types, the air
// attack, the effects' level, and the block tutorial of a synchronized block.
// The clone stands at x 300, right of the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"
#include "game/components/enemies/varen/EnemyDef_DarkVaren.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/charfx/DarkVarenFXComponent.h"
#include "tests/game/components/enemies/varen/VarenTestWorld.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using EType = CDarkVarenAIComponent::EDarkVarenAttackTypes;

// The multiplier is odd, so the wrapping 32-bit product maps different indices to different seeds,
// and each loop round below starts the generator elsewhere yet repeatably.
uint32_t Seed(uint32_t uIndex) { return uIndex * 2654435761u; }

// Foretells the first draw after seeding with uSeed. It keeps the low 15 bits and divides by
// 32767, so the range is 0 to 1 inclusive: 8191 gives 0.24998 and 8192 gives 0.25001, either side
// of a quarter. The call uses that draw up, so a caller must seed again with the same value before
// running the code under test.
float FirstFraction(uint32_t uSeed) {
    base::math::SRand(uSeed);
    return static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f;
}

// The fixture adds shorthands for one dark clone, which each test makes itself with DarkClone. The
// definition m_pDarkDef is shared, so what a test changes on its attacks holds for every AI made
// on it in that test.
class DarkVarenTest : public VarenWorld {
protected:
    // The candidates' names, joined by ",", and the result.
    static std::string Names(const SAttackQuery& query) {
        // An empty query gives "", which the tests use as the sign of no candidate.
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates) {
            if (!sNames.empty()) sNames += ",";
            sNames += pAttack->m_sName.CStr();
        }
        return sNames;
    }
    // Runs the dark definition's own collection on a fresh query, so candidates of an earlier call
    // can't leak in. The query reads the clone's attack history; the collection may also write the
    // clone's next type, which callers reset or check.
    std::string Collect(CDarkVarenAIComponent* pAI, int32_t iPreset, bool* pResult = nullptr) {
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        const bool bResult = m_pDarkDef->CollectAttacks(query, iPreset);
        if (pResult != nullptr) *pResult = bResult;
        return Names(query);
    }
    // The base collection alone.
    std::string BaseCollect(CDarkVarenAIComponent* pAI, int32_t iPreset) {
        SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
        // The qualified name bypasses virtual dispatch. Without it the dark definition's override
        // would run and the comparison would be of one list with itself.
        m_pDarkDef->CEnemyDefinition::CollectAttacks(query, iPreset);
        return Names(query);
    }
    // The blackboard section is named after the attack, and its "performed" flag is what ends the
    // forcing of a preset's new attack.
    static void Perform(CDarkVarenAIComponent* pAI, const char* szAttack) {
        pAI->GetBlackboard().SetBool(CRntString(szAttack), CRntString("performed"), true);
    }
    // The first type listed is the newest, since finished attacks enter at the front. {0, 0, 0, 1}
    // therefore reads as three sword attacks after an older axe.
    static void SetHistory(CDarkVarenAIComponent* pAI, std::initializer_list<int32_t> types) {
        pAI->GetTypeHistory().Clear();
        for (const int32_t iType : types) pAI->GetTypeHistory().PushBack(iType);
    }
    // Every attack collected at any distance on or off screen, facing the player as target.
    void OpenTable(CDarkVarenAIComponent* pAI) {
        // A yaw of -1.57 and a move direction of -1 both point down the x axis, from the clone at
        // 300 to the player at 0.
        pAI->GetOwner()->SetDirection(CVector3D(0.0f, -1.57f, 0.0f));
        pAI->GetMovement()->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
        // This is written to the definition's attacks and not to the clone, so it also holds for
        // the second enemy that a test makes later.
        for (CAttackDefinition* pAttack : m_pDarkDef->m_Attacks) pAttack->m_bRequireOnScreen = false;
        m_pDarkTarget->ForceTarget(m_pPlayer);
        pAI->m_fMinAttackDistance = -1.0f;
        pAI->m_fAttackDistance = -1.0f;
    }
    // Calls a script method by name with one of three kinds of argument: null letters pass no
    // record at all, "" passes an empty record, and other letters pass a record of that signature.
    // The result says whether the call was handled, not whether it had an effect.
    bool Call(CDarkVarenAIComponent* pAI, const char* szName, const char* szLetters, float fValue = 0.0f) {
        CScriptMethodResults results(L);
        if (szLetters == nullptr) return pAI->CallScriptMethod(CRntString(szName), nullptr, results);
        SScriptCallArgs args;
        std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", szLetters);
        // Only a signature that starts with "f" gets a value. "i" is sent with its letter alone,
        // which is enough for the tests that expect a refusal by signature.
        if (szLetters[0] == 'f') args.m_values.WriteFormat("f", fValue);
        return pAI->CallScriptMethod(CRntString(szName), &args, results);
    }
};

// Pins the data the other tests build on: which attack is enabled in which preset, and with what
// probability.
TEST_F(DarkVarenTest, TheDefinitionsThreePresetsAreSwitchedByScriptAndUnlockTheAttacks) {
    EXPECT_FLOAT_EQ(m_pDarkDef->m_fTimeToChangeDirection, 0.0f);
    EXPECT_FALSE(m_pDarkDef->m_bDropEnergyOnSyncBlock);
    EXPECT_FLOAT_EQ(m_pDarkDef->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pDarkDef->m_fLongDistance, 700.0f);
    ASSERT_EQ(m_pDarkDef->GetPresetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(m_pDarkDef->GetPreset(i)->m_sActivateFunction.CStr(), "OnBehaviorPresetChange");
        EXPECT_LE(m_pDarkDef->GetPreset(i)->m_fLifeRatio, 0.0f);
    }
    // One row per attack in the definition's order, with index i of both arrays standing for
    // preset i. AXE, for example, is off in preset 0 and has 0.5 in presets 1 and 2. The 0.0f
    // beside a disabled preset is a filler that is not compared.
    struct SRow {
        const char* szName;
        const char* szAnimation;
        bool abEnabled[3];
        float afProbability[3];
        int32_t iTargetState;
    } const rows[] = {
        {"ATTACK_D", "attack_d_init", {true, true, true}, {0.5f, 0.5f, 1.0f}, 1},
        {"AXE", "throwaxeinit", {false, true, true}, {0.0f, 0.5f, 0.5f}, 0},
        {"BOTTLE", "throwbottleinit", {false, false, true}, {0.0f, 0.0f, 0.5f}, 1},
        {"ATTACK_TO_AIR", "attackjump", {true, true, true}, {0.5f, 0.5f, 0.5f}, 2},
    };
    // This must stop the test on a mismatch, because the loop indexes rows by a running counter
    // and a fifth attack would read past its end.
    ASSERT_EQ(m_pDarkDef->GetAttacks().GetCount(), 4);
    int32_t iRow = 0;
    for (const CAttackDefinition* pAttack : m_pDarkDef->GetAttacks()) {
        const SRow& row = rows[iRow++];
        SCOPED_TRACE(row.szName);
        EXPECT_STREQ(pAttack->m_sName.CStr(), row.szName);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), row.szAnimation);
        ASSERT_EQ(pAttack->GetPresetCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            // The cast is unchecked and relies on the attacks' presets being of the default kind.
            const auto* pPreset = static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(i));
            EXPECT_EQ(pPreset->m_bEnabled, row.abEnabled[i]) << i;
            // For a disabled preset only the switch itself is pinned; its distances and
            // probabilities are left open.
            if (!row.abEnabled[i]) continue;
            EXPECT_FLOAT_EQ(pPreset->m_fMinDistance, -1.0f);
            EXPECT_FLOAT_EQ(pPreset->m_fMaxDistance, 600.0f);
            EXPECT_FLOAT_EQ(pPreset->m_fShortDistanceProb, row.afProbability[i]);
            EXPECT_FLOAT_EQ(pPreset->m_fAbuseLongDistanceProb, row.afProbability[i]);
            EXPECT_EQ(pPreset->m_iTargetStateFlags, row.iTargetState);
            EXPECT_EQ(pPreset->m_iMaxPosition, 1);
        }
    }
    // The base's attack distance, half as far again.
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    // Both calls take the same arguments, so the test fixes the ratio and not the distance: a base
    // of 200 would have to become 300.
    const float fBase = m_pDarkDef->CEnemyDefinition::GetAttackDistance(1, 0, 0, 0.0f, pAI->GetOwner());
    EXPECT_FLOAT_EQ(m_pDarkDef->GetAttackDistance(1, 0, 0, 0.0f, pAI->GetOwner()), fBase * 1.5f);
}

// The clone has no target here and the base collection finds no candidate, so the single name that
// comes back can only be the forced one. The cases share one clone, so the attacks of earlier
// presets are already performed when a later preset is tried.
TEST_F(DarkVarenTest, EachPresetsNewAttackIsForcedUntilItsSectionSaysPerformed) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    struct SCase {
        int32_t iPreset;
        const char* szForced;
        int32_t iType;
    } const cases[] = {
        {0, "ATTACK_D", EType::E_TYPE_ATTACK_D}, {1, "AXE", EType::E_TYPE_AXE}, {2, "BOTTLE", EType::E_TYPE_BOTTLE}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szForced);
        // -1 stands for no next type. Clearing it first shows that the type read afterwards was
        // written by the collection.
        pAI->SetNextAttackType(-1);
        bool bResult = false;
        EXPECT_EQ(Collect(pAI, c.iPreset, &bResult), c.szForced);
        EXPECT_TRUE(bResult);
        // Forcing does two things that must agree: it leaves one candidate in the query and
        // records that attack's type as the next one.
        EXPECT_EQ(pAI->GetNextAttackType(), c.iType);
        // Performed: the collection stands (nothing is a candidate here).
        Perform(pAI, c.szForced);
        pAI->SetNextAttackType(-1);
        // With the flag set and no next type, neither kind of forcing applies, and the override
        // must give the base's list unchanged.
        EXPECT_EQ(Collect(pAI, c.iPreset, &bResult), BaseCollect(pAI, c.iPreset));
        // The result has to follow the list: true only when there is a candidate.
        EXPECT_EQ(bResult, !BaseCollect(pAI, c.iPreset).empty());
        EXPECT_EQ(pAI->GetNextAttackType(), -1);
    }
}

// Covers the second kind of forcing, which follows the next type chosen by the AI and needs a
// filled candidate list, hence OpenTable.
TEST_F(DarkVarenTest, OncePerformedTheNextTypeIsForcedWhenItIsACandidate) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    OpenTable(pAI);
    // All three flags are set so that the forcing of a preset's new attack is out of the way;
    // otherwise it would decide the result before the next type counts.
    for (const char* szAttack : {"ATTACK_D", "AXE", "BOTTLE"}) Perform(pAI, szAttack);
    const std::string sPreset2 = BaseCollect(pAI, 2);
    // Checks the ground for the cases below: without the bottle and the axe among the base's
    // candidates, a failure there would say nothing about the forcing.
    ASSERT_NE(sPreset2.find("BOTTLE"), std::string::npos) << sPreset2;
    ASSERT_NE(sPreset2.find("AXE"), std::string::npos) << sPreset2;
    // Each row expects exactly one name, so the other candidates must be dropped. The second row
    // asks for the bottle in preset 1, where it is disabled, and expects the sword attack instead.
    struct SCase {
        int32_t iPreset;
        int32_t iNext;
        const char* szForced;
    } const cases[] = {{1, EType::E_TYPE_AXE, "AXE"},           {1, EType::E_TYPE_BOTTLE, "ATTACK_D"},
                       {1, EType::E_TYPE_ATTACK_D, "ATTACK_D"}, {2, EType::E_TYPE_BOTTLE, "BOTTLE"},
                       {2, EType::E_TYPE_AXE, "AXE"},           {2, EType::E_TYPE_ATTACK_D, "ATTACK_D"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.iPreset) + " " + c.szForced);
        pAI->SetNextAttackType(c.iNext);
        EXPECT_EQ(Collect(pAI, c.iPreset), c.szForced);
    }
    // A type that is no candidate forces nothing: the bottle is off in preset 1.
    pAI->AddForbidenAttack(CRntString("ATTACK_D"));
    pAI->SetNextAttackType(EType::E_TYPE_ATTACK_D);
    // With ATTACK_D forbidden the base no longer offers it, so asking for it must leave the base's
    // list as it is.
    EXPECT_EQ(Collect(pAI, 1), BaseCollect(pAI, 1));
    // Without the dark clone's AI component nothing is forced.
    CEntity* pOther = Make("Grunt01", 200.0f);
    // No AI component is handed over here, so the entity gets the helper's own instead of the dark
    // clone's, though on the same definition.
    test_support::AddTestAI(pOther, "DarkDef");
    SAttackQuery query(nullptr, pOther);
    m_pDarkDef->CollectAttacks(query, 0);
    SAttackQuery base(nullptr, pOther);
    m_pDarkDef->CEnemyDefinition::CollectAttacks(base, 0);
    EXPECT_EQ(Names(query), Names(base));
    // The literal list guards against two equal but empty results. AXE and BOTTLE are missing
    // because preset 0 disables them; forbidding ATTACK_D above concerned the clone alone.
    EXPECT_EQ(Names(query), "ATTACK_D,ATTACK_TO_AIR");
}

// Types are 0 for the sword, 1 for the axe and 2 for the bottle. In preset 1 the quota over the
// last four is three sword attacks and one axe.
TEST_F(DarkVarenTest, InPreset1AMetQuotaClearsTheHistoryAndDrawsAQuarterOfAxes) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    pAI->SetBehaviorPreset(1, false, false);
    ASSERT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    for (uint32_t i = 1; i <= 40; ++i) {
        // Refilled in each round, because a met quota empties the history.
        SetHistory(pAI, {0, 0, 0, 1});
        const float fDraw = FirstFraction(Seed(i));
        // Seeds again so that the choice sees the very draw fDraw was computed from. A draw of 0.2
        // must give the axe and 0.3 the sword. An extra draw taken before the deciding one would
        // break the match.
        base::math::SRand(Seed(i));
        ASSERT_EQ(pAI->ChooseNextAttackType(), fDraw < 0.25f ? EType::E_TYPE_AXE : EType::E_TYPE_ATTACK_D) << i;
        EXPECT_TRUE(pAI->GetTypeHistory().IsEmpty());
    }
    // Quota not met: the missing type, without a draw.
    struct SCase {
        // {0, 0, 0} has its swords but no axe, so the axe follows. {1, 0} has the axe but too few
        // swords, so the sword follows. {1, 1, 1, 1} is full, yet without swords it does not meet
        // the quota.
        std::vector<int32_t> history;
        int32_t iNext;
    } const cases[] = {{{0, 0, 0}, EType::E_TYPE_AXE}, {{1, 0}, EType::E_TYPE_ATTACK_D}, {{1, 1, 1, 1}, 0}};
    for (const SCase& c : cases) {
        // Filled by hand, because SetHistory takes an initializer list and these cases hold
        // vectors.
        pAI->GetTypeHistory().Clear();
        for (const int32_t iType : c.history) pAI->GetTypeHistory().PushBack(iType);
        EXPECT_EQ(pAI->ChooseNextAttackType(), c.iNext);
        // Choosing neither clears an unmet history nor adds the chosen type to it; entries come
        // from finished attacks.
        EXPECT_EQ(pAI->GetTypeHistory().GetCount(), static_cast<int32_t>(c.history.size()));
    }
}

TEST_F(DarkVarenTest, InPreset2TheDrawsAndTheMissingTypesFollowTheMix) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    pAI->SetBehaviorPreset(2, false, false);
    // Empty: none of the three shares holds; a quarter bottles, a quarter axes, half sword.
    int32_t aiCount[3] = {0, 0, 0};
    for (uint32_t i = 1; i <= 200; ++i) {
        // The history is emptied each time so that every round tests the pure draw.
        pAI->GetTypeHistory().Clear();
        const float fDraw = FirstFraction(Seed(i));
        base::math::SRand(Seed(i));
        const int32_t iType = pAI->ChooseNextAttackType();
        // One draw is split into three ranges: 0.1 gives the bottle, 0.3 the axe and 0.7 the
        // sword.
        ASSERT_EQ(iType, fDraw < 0.25f ? 2 : (fDraw < 0.5f ? 1 : 0)) << i;
        ++aiCount[iType];
    }
    // Makes sure the 200 seeds really spread over the ranges, with the half share ahead of each
    // quarter share.
    EXPECT_GT(aiCount[0], aiCount[1]);
    EXPECT_GT(aiCount[0], aiCount[2]);
    // The mix met (one axe, two sword, one bottle): cleared, then drawn.
    SetHistory(pAI, {1, 0, 0, 2});
    // The type returned is ignored, as only the clearing matters here; the draw itself was checked
    // above.
    pAI->ChooseNextAttackType();
    EXPECT_TRUE(pAI->GetTypeHistory().IsEmpty());
    // The rules without a draw, and the draws with the one-in-three of 0.33.
    struct SCase {
        std::initializer_list<int32_t> history;
        // A limit of 2.0 lies above the largest fraction, 1.0, so such a row gives iBelow for
        // every seed, which shows that the draw has no say. With {2} and 0.33, a draw of 0.2 gives
        // the axe and 0.6 the sword.
        float fDrawBelow;  // the type for a draw below this ...
        int32_t iBelow;
        int32_t iAbove;  // ... and for one above it
    } const cases[] = {
        {{2}, 0.33f, 1, 0},       // a bottle only: the axe a third of the time
        {{2, 1}, 2.0f, 0, 0},     // bottle and axe: sword
        {{2, 0, 0}, 2.0f, 1, 1},  // bottle and sword: the axe
        {{0, 0}, 0.5f, 2, 1},     // no bottle, no axe: half and half
        {{1}, 0.33f, 2, 0},       // the axe alone: the bottle a third of the time
        {{1, 0, 0}, 2.0f, 2, 2},  // axe and two sword: the bottle
    };
    for (const SCase& c : cases) {
        for (uint32_t i = 1; i <= 30; ++i) {
            // Restored before each choice so that all 30 seeds meet the same history.
            SetHistory(pAI, c.history);
            const float fDraw = FirstFraction(Seed(i));
            base::math::SRand(Seed(i));
            ASSERT_EQ(pAI->ChooseNextAttackType(), fDraw < c.fDrawBelow ? c.iBelow : c.iAbove)
                << "history of " << c.history.size() << ", draw " << fDraw;
        }
    }
    // Any other preset: the sword.
    pAI->SetBehaviorPreset(0, false, false);
    SetHistory(pAI, {1, 2});
    // No seed is set before this call, so the result must not depend on a draw.
    EXPECT_EQ(pAI->ChooseNextAttackType(), EType::E_TYPE_ATTACK_D);
}

// Follows one attack from its end to the next choice: its type is recorded, the oldest entry falls
// out and a new next type is chosen.
TEST_F(DarkVarenTest, AFinishedAttackEntersTheHistoryNewestFirstKeepingFour) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    SetHistory(pAI, {0, 1, 0, 2});
    pAI->SetNextAttackType(EType::E_TYPE_AXE);
    // The type recorded is the next type set just before, the axe. {0, 1, 0, 2} becomes {1, 0, 1,
    // 0}: the 1 goes in front and the 2 at the back is dropped.
    pAI->OnAttackFinished(false);
    ASSERT_EQ(pAI->GetTypeHistory().GetCount(), 4);
    std::vector<int32_t> history;
    for (const int32_t iType : pAI->GetTypeHistory()) history.push_back(iType);
    EXPECT_EQ(history, (std::vector<int32_t>{1, 0, 1, 0}));
    // Finishing also chooses anew, so the axe set above is replaced by the sword that preset 0
    // gives.
    EXPECT_EQ(pAI->GetNextAttackType(), EType::E_TYPE_ATTACK_D) << "preset 0";
    // A preset taking over empties it.
    pAI->SetBehaviorPreset(1, true, false);
    // Four entries were still in the history before the change, so the emptiness comes from the
    // preset.
    EXPECT_TRUE(pAI->GetTypeHistory().IsEmpty());
}

// The first half has no target and varies the type; the second fixes the type and varies how the
// clone faces its target.
TEST_F(DarkVarenTest, TheAirAttackPlaysAtOnceWithoutATargetElseOnlyFacingIt) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    CEntity* pClone = pAI->GetOwner();
    // Type 3 is none of the three attacks: the call is still handled, but the clone stays in
    // "relax".
    struct SCase {
        int32_t iType;
        const char* szAction;
    } const types[] = {{0, "attack_air_d"}, {1, "airthrowaxeinit"}, {2, "airthrowbottleinit"}, {3, "relax"}};
    for (const SCase& c : types) {
        // Back to "relax" before each row, or the action of the previous row could pass for the
        // result of this one.
        Play(pClone, "relax");
        pAI->SetNextAttackType(c.iType);
        EXPECT_TRUE(Call(pAI, "TryToAttackOnAir", ""));
        EXPECT_EQ(Action(pClone), c.szAction);
    }
    // The target left of the clone: facing, yaw and side must all agree.
    m_pDarkTarget->ForceTarget(m_pPlayer);
    // The loop above ended on type 3, which plays nothing, so a real attack must be set again
    // before facing is tested.
    pAI->SetNextAttackType(EType::E_TYPE_ATTACK_D);
    // The target lies toward negative x, so facing -1 with yaw -1.57 is the one row that plays.
    // The next two each turn one of the values away, and the last shows that a facing of 0 does
    // not count as facing the target.
    struct SFacing {
        float fFacing;
        float fYaw;
        bool bPlays;
    } const facings[] = {{-1.0f, -1.57f, true}, {1.0f, -1.57f, false}, {-1.0f, 1.57f, false}, {0.0f, -1.57f, false}};
    for (const SFacing& f : facings) {
        Play(pClone, "relax");
        // Facing belongs to the movement and yaw to the entity. They are set separately so that
        // they can disagree.
        pAI->GetMovement()->SetFacingDirection(CVector3D(f.fFacing, 0.0f, 0.0f));
        pClone->SetDirection(CVector3D(0.0f, f.fYaw, 0.0f));
        pAI->TryToAttackOnAir();
        EXPECT_EQ(Action(pClone), f.bPlays ? "attack_air_d" : "relax") << f.fFacing << " " << f.fYaw;
    }
}

TEST_F(DarkVarenTest, OnBehaviorPresetChangeSetsTheEffectsLevelAndRestartsTheTimer) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    auto* pFX = static_cast<CDarkVarenFXComponent*>(pAI->GetOwner()->GetComponentByName("FX"));
    pAI->Update(0.5f);
    pAI->Update(0.25f);
    // The timer sums the elapsed times: 0.5 + 0.25.
    EXPECT_FLOAT_EQ(pAI->GetPresetTimer(), 0.75f);
    EXPECT_TRUE(Call(pAI, "OnBehaviorPresetChange", "f", 2.7f));
    // The level arrives as a float and loses its fraction: 2.7 sets level 2 and is not rounded to
    // 3.
    EXPECT_EQ(pFX->GetLevel(), 2);
    EXPECT_FLOAT_EQ(pAI->GetPresetTimer(), 0.0f);
    // Outside 0..3 no level is set; the timer restarts all the same.
    for (const float fLevel : {-1.0f, 4.0f, 1.0e12f}) {
        // Lets the timer run first, so that the 0 read below proves a restart. The value 1.0e12
        // does not fit an int32_t, so the range has to be judged before the float is converted.
        pAI->Update(0.5f);
        EXPECT_TRUE(Call(pAI, "OnBehaviorPresetChange", "f", fLevel));
        // 2 is the level left by the accepted call above.
        EXPECT_EQ(pFX->GetLevel(), 2) << fLevel;
        EXPECT_FLOAT_EQ(pAI->GetPresetTimer(), 0.0f);
    }
    // A name without a record is handled; other letters are not.
    EXPECT_TRUE(Call(pAI, "OnBehaviorPresetChange", nullptr));
    // A record is matched by its letters: the preset change takes "f", the air attack an empty
    // record.
    EXPECT_FALSE(Call(pAI, "OnBehaviorPresetChange", "i"));
    EXPECT_FALSE(Call(pAI, "TryToAttackOnAir", "f", 1.0f));
    // The timer is moved off 0 once more so that Reset has something to clear.
    pAI->Update(0.5f);
    pAI->Reset();
    EXPECT_FLOAT_EQ(pAI->GetPresetTimer(), 0.0f);
}

// Walks the tutorial through its whole life with 0.1 s updates: set the fail time, block, show,
// run out, then block again and disable.
TEST_F(DarkVarenTest, ASynchronizedBlockShowsTheTutorialOnceUntilTheFailTimerRunsOut) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    CEntity* pClone = pAI->GetOwner();
    EXPECT_EQ(pAI->GetDarkVarenAttack(), m_pDarkAttack);
    // The record holds two strings and then a float, in that order. The float, 0.25, is the time
    // the tutorial will stay.
    SComponentMessage params("ATTACK", "SetAttackFailParams", E_MESSAGE_SET);
    params.m_Parameters.WriteFormat("s", "");
    params.m_Parameters.WriteFormat("s", "");
    params.m_Parameters.WriteFormat("f", 0.25f);
    EXPECT_EQ(m_pDarkAttack->OnMessage(params), E_MESSAGE_HANDLED);
    // An update without a block before it must show nothing, even though the fail time is set.
    m_pDarkAttack->Update(0.1f);
    EXPECT_FALSE(m_pDarkAttack->IsTutorialShown());
    // A plain block counts nothing.
    m_pDarkAttack->OnAttackFailed(false);
    // The argument tells a synchronized block (true) from a plain one; of the two calls only this
    // one raises the count to 1.
    m_pDarkAttack->OnAttackFailed(true);
    EXPECT_EQ(m_pDarkAttack->m_iNumSynchronizedBlocks, 1);
    SComponentMessage count("ATTACK", "NumSynchronizedBlocks", E_MESSAGE_QUERY);
    ASSERT_EQ(m_pDarkAttack->OnMessage(count), E_MESSAGE_HANDLED);
    // Starts at -1 so that a reply that was not read can't look like a count. The handler answers
    // in the message's own parameters, which are therefore read from the start.
    int32_t iCount = -1;
    count.m_Parameters.ReadFormatFromStart("i", &iCount);
    EXPECT_EQ(iCount, 1);

    // The log is emptied after the block, so the show call found below must come from the updates.
    ClearCalls();
    m_pDarkAttack->Update(0.1f);
    // Two updates use 0.2 of the 0.25 s, so the tutorial is still up, and the single entry in the
    // log shows that the second update did not show it again.
    m_pDarkAttack->Update(0.1f);
    EXPECT_TRUE(m_pDarkAttack->IsTutorialShown());
    EXPECT_EQ(Calls(), "CurrentScenario.ShowBlockTutorial:");
    // While the tutorial is up the manager holds the clone as its pending finish enemy and the
    // effects' selection level is 0; hiding must undo both, to null and -1.
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), pClone);
    const CFXComponent* pFX = m_pDarkAttack->GetFX();
    ASSERT_NE(pFX, nullptr);
    EXPECT_EQ(pFX->GetSelectionLevel(), 0);
    // 0.25 - 0.3 < 0: over.
    ClearCalls();
    m_pDarkAttack->Update(0.1f);
    EXPECT_FALSE(m_pDarkAttack->IsTutorialShown());
    EXPECT_EQ(Calls(), "CurrentScenario.HideBlockTutorial:");
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);
    EXPECT_EQ(pFX->GetSelectionLevel(), -1);
    m_pDarkAttack->Update(0.1f);
    // The log was not cleared after the hiding, so one entry still means that the further update
    // did not hide a second time.
    EXPECT_EQ(Calls(), "CurrentScenario.HideBlockTutorial:");

    // Disabled while shown: hidden at once.
    m_pDarkAttack->OnAttackFailed(true);
    // One update is needed here, since the tutorial appears in Update and not in OnAttackFailed.
    m_pDarkAttack->Update(0.1f);
    ASSERT_TRUE(m_pDarkAttack->IsTutorialShown());
    ClearCalls();
    // No update follows, so the hiding must happen inside SetEnabled itself.
    m_pDarkAttack->SetEnabled(false);
    EXPECT_FALSE(m_pDarkAttack->IsEnabled());
    EXPECT_FALSE(m_pDarkAttack->IsTutorialShown());
    EXPECT_EQ(Calls(), "CurrentScenario.HideBlockTutorial:");
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);
    // The count runs on over both tutorials; neither hiding nor disabling resets it.
    EXPECT_EQ(m_pDarkAttack->m_iNumSynchronizedBlocks, 2);
}

TEST_F(DarkVarenTest, TheSharedResetClearsTheAttackAndItsHits) {
    CDarkVarenAIComponent* pAI = DarkClone(300.0f);
    // Asserted, because if the animation were refused no attack would be running and the check
    // after Reset would hold for nothing.
    ASSERT_TRUE(m_pDarkAttack->PlayAttackAnimation(CRntString("attack_d_init"), true, false));
    EXPECT_TRUE(m_pDarkAttack->IsAttackRunning());
    m_pDarkAttack->Reset();
    EXPECT_FALSE(m_pDarkAttack->IsAttackRunning());
    EXPECT_FALSE(m_pDarkAttack->HasHitLanded());
    (void)pAI;
}

}  // namespace
