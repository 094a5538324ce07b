// The AI component's attack orders: the history, the team manager's priority
// and slot answer, the end of an order with its delay and launch count,
// requests of the entity's own, the re-selection of an order that waited too
// long and the attack distances. The enemies stand right of the player "Hero"
// at x 0, inside zone A.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;

namespace {

class AttackOrders : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pAI = Fighter("Grunt01", 200.0f);
        m_pOwner = m_pAI->GetOwner();
    }
    // An enemy in zone A with an AI attack component.
    CAIComponent* Fighter(const char* szName, float fX) {
        CAIComponent* pAI = Enemy(szName, fX, "GruntDef");
        pAI->BindCombatZone(m_pZoneComponent);
        Add<CAIAttackComponent>(pAI->GetOwner(), "ATTACK");
        pAI->BindSiblings();
        return pAI;
    }
    // An attack of the table of the kind and range class, with its default test preset.
    CAttackDefinition* Attack(const char* szName, int32_t iKind = 0, int32_t iRangeClass = 0, float fWeight = 1.0f) {
        CAttackDefinition* pAttack = test_support::AddTestAttack(m_pDefinition, szName, "", fWeight);
        pAttack->m_iKind = iKind;
        pAttack->m_iRangeClass = iRangeClass;
        return pAttack;
    }
    static CTestAttackPreset* Preset(CAttackDefinition* pAttack) {
        return static_cast<CTestAttackPreset*>(pAttack->GetPreset(0));
    }
    CAIAttackComponent* AttackComponent() const { return CAIAttackComponent::Of(m_pOwner); }
    void LineUp() { CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone); }

    CEnemyDefinition* m_pDefinition = nullptr;
    CAIComponent* m_pAI = nullptr;
    CEntity* m_pOwner = nullptr;
};

TEST_F(AttackOrders, TheHistoryKeepsTheTenNewestLaunches) {
    std::vector<CAttackDefinition*> attacks;
    for (int32_t i = 0; i < 11; ++i) {
        attacks.push_back(Attack(("A" + std::to_string(i)).c_str()));
        base::global::PublishGameTime(100.0f + float(i));
        m_pAI->RecordLaunchedAttack(attacks.back());
        EXPECT_EQ(m_pAI->GetAttackHistory().GetCount(), std::min(i + 1, 10));
    }
    const auto& history = m_pAI->GetAttackHistory();
    EXPECT_EQ(history.GetHead()->m_value.m_pAttack, attacks[10]) << "newest first";
    EXPECT_FLOAT_EQ(history.GetHead()->m_value.m_fLaunchTime, 110.0f);
    EXPECT_EQ(history.GetTail()->m_value.m_pAttack, attacks[1]) << "the 11th launch dropped the oldest";
}

TEST_F(AttackOrders, PriorityFollowsThePlaceInTheLineAndTheValuabilityFactor) {
    // Twelve in line right of the player (Grunt01 at 200 is the fourth), one outside every list.
    std::vector<CAIComponent*> line;
    for (int32_t i = 1; i <= 12; ++i) {
        if (i == 4) {
            line.push_back(m_pAI);
            continue;
        }
        line.push_back(Fighter(("Line" + std::to_string(i)).c_str(), 50.0f * float(i)));
    }
    CAIComponent* pLoose = Enemy("Loose01", 300.0f, "GruntDef");  // no zone: in no list
    LineUp();
    const float kExpected[12] = {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 0, 0};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(line[size_t(i)]->GetTeamLinePosition(), i + 1);
        EXPECT_FLOAT_EQ(line[size_t(i)]->GetAttackPriority(), kExpected[i]) << "place " << i + 1;
    }
    EXPECT_EQ(pLoose->GetTeamLinePosition(), -1);
    EXPECT_FLOAT_EQ(pLoose->GetAttackPriority(), 12000.0f);

    // A factor of 2 for 3 s doubles the priority while the time runs.
    CAIComponent* pFirst = line[0];
    pFirst->m_fValuabilityFactor = 2.0f;
    pFirst->m_fValuabilityTime = 3.0f;
    EXPECT_FLOAT_EQ(pFirst->GetAttackPriority(), 20000.0f);
    pFirst->Update(1.5f);
    EXPECT_FLOAT_EQ(pFirst->GetAttackPriority(), 20000.0f);
    pFirst->Update(1.5f);
    EXPECT_FLOAT_EQ(pFirst->GetAttackPriority(), 10000.0f) << "3 s later";
}

TEST_F(AttackOrders, TheEndOfAnOrderRecordsItCountsItAndDrawsTheNextDelay) {
    CAttackDefinition* pSword = Attack("SWORD");
    pSword->m_iMaxCount = 3;
    Preset(pSword)->m_fMinNextAttackTime = 1.0f;
    Preset(pSword)->m_fMaxNextAttackTime = 2.0f;
    struct SCase {
        const char* szName;
        bool bInterrupted;
        float fRage;
        float fMinDelay;
        float fMaxDelay;
        int32_t iCount;  // the launch counter afterwards
    } const cases[] = {
        {"interrupted", true, 0.0f, 0.5f, 0.5f, 0},
        {"normal end while raging", false, 5.0f, 0.0f, 0.0f, 1},
        {"normal end", false, 0.0f, 1.0f, 2.0f, 2},
    };
    float fNow = 200.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        AttackComponent()->m_fRageTime = c.fRage;
        m_pAI->SetAttackOrder(pSword);
        m_pAI->m_bOrderLaunched = true;
        m_pAI->OnAttackImpacted(CRntString("hit"));
        base::global::PublishGameTime(fNow += 10.0f);
        m_pAI->OnAttackFinished(c.bInterrupted);
        EXPECT_EQ(m_pAI->GetAttackOrder(), nullptr);
        EXPECT_FALSE(m_pAI->m_bOrderLaunched || m_pAI->m_bOrderImpacted || m_pAI->m_bOrderLocked);
        EXPECT_GE(m_pAI->m_fNextAttackDelay, c.fMinDelay);
        EXPECT_LE(m_pAI->m_fNextAttackDelay, c.fMaxDelay);
        EXPECT_FLOAT_EQ(m_pAI->m_fLastAttackEndTime, fNow);
        const SAttackInfo& newest = m_pAI->GetAttackHistory().GetHead()->m_value;
        EXPECT_EQ(newest.m_pAttack, pSword);
        EXPECT_TRUE(newest.m_bImpacted);
        int32_t iCount = 0;
        if (auto* pSection = m_pAI->GetBlackboard().GetSection(CRntString("Grunt01")))
            pSection->GetInt(CRntString("SWORD"), iCount);
        EXPECT_EQ(iCount, c.iCount);
    }
    // An order not seen attacking is not recorded.
    const int32_t iBefore = m_pAI->GetAttackHistory().GetCount();
    m_pAI->SetAttackOrder(pSword);
    m_pAI->OnAttackFinished(false);
    EXPECT_EQ(m_pAI->GetAttackHistory().GetCount(), iBefore);

    // Kept as written: an order without a default preset for the behaviour preset stays.
    CAttackDefinition* pBare = CEnemyDefinition::CreateAttackDefinition(CAttackDefinition::GetStaticType());
    ASSERT_TRUE(m_pDefinition->AddAttack(pBare));
    m_pAI->SetAttackOrder(pBare);
    m_pAI->m_fNextAttackDelay = 7.0f;
    m_pAI->OnAttackFinished(true);
    EXPECT_EQ(m_pAI->GetAttackOrder(), pBare);
    EXPECT_FLOAT_EQ(m_pAI->m_fNextAttackDelay, 7.0f);
}

TEST_F(AttackOrders, ASlotIsTakenWithoutAnOrderOnceTheDelayPassedAndByTheFlyingState) {
    base::global::PublishGameTime(100.0f);
    for (int32_t iKind : {0, 1, 2}) EXPECT_TRUE(m_pAI->CanTakeAttackSlot(iKind)) << "no movement: ready " << iKind;
    m_pAI->SetAttackOrder(Attack("SWORD"));
    EXPECT_FALSE(m_pAI->CanTakeAttackSlot(0)) << "it holds an order";
    m_pAI->SetAttackOrder(nullptr);
    m_pAI->m_fNextAttackDelay = 3.0f;
    m_pAI->m_fLastAttackEndTime = 98.0f;
    EXPECT_FALSE(m_pAI->CanTakeAttackSlot(0));
    base::global::PublishGameTime(101.0f);
    EXPECT_FALSE(m_pAI->CanTakeAttackSlot(0)) << "exactly the delay";
    base::global::PublishGameTime(101.5f);
    EXPECT_TRUE(m_pAI->CanTakeAttackSlot(0));
    // With a movement on the ground: the ground slot and any other kind, not the air slot.
    Add<CMovementComponent>(m_pOwner, "MOVEMENT");
    m_pAI->BindSiblings();
    EXPECT_TRUE(m_pAI->CanTakeAttackSlot(0));
    EXPECT_FALSE(m_pAI->CanTakeAttackSlot(1));
    EXPECT_TRUE(m_pAI->CanTakeAttackSlot(2));
}

TEST_F(AttackOrders, RequestsTakeAFreeSlotAndReplaceOnlyUnlockedOrForcedOrdersOfTheSameKind) {
    CAttackDefinition* pSword = Attack("SWORD");
    CAttackDefinition* pKick = Attack("KICK");
    CAttackDefinition* pRanged = Attack("SPEAR", 0, 1);
    CAttackDefinition* pBanned = Attack("BANNED");
    m_pAI->AddForbidenAttack(CRntString("BANNED"));
    LineUp();
    CTeamManager& team = *CTeamManager::GetInstance();

    EXPECT_FALSE(m_pAI->RequestAttack(nullptr, false));
    EXPECT_FALSE(m_pAI->RequestAttack(pBanned, false)) << "not among the attacks it can perform";
    EXPECT_EQ(m_pAI->GetAttackOrder(), nullptr);

    ASSERT_TRUE(m_pAI->RequestAttack(pSword, false));
    EXPECT_EQ(m_pAI->GetAttackOrder(), pSword);
    EXPECT_TRUE(m_pAI->m_bOrderLocked);
    ASSERT_EQ(team.GetSlotList(0).GetCount(), 1);
    EXPECT_EQ(team.GetSlotList(0).GetHead()->m_value.Get(), m_pOwner);
    EXPECT_EQ(team.GetTotalAttackers(), 1) << "the granted attack is counted";

    // Another enemy finds the zone's slot taken.
    CAIComponent* pOther = Fighter("Grunt02", 400.0f);
    LineUp();
    EXPECT_FALSE(pOther->RequestAttack(pKick, false));
    EXPECT_EQ(pOther->GetAttackOrder(), nullptr);

    // A locked order: kept against a plain request, replaced by a forced one of its kind and class.
    EXPECT_FALSE(m_pAI->RequestAttack(pKick, false));
    EXPECT_EQ(m_pAI->GetAttackOrder(), pSword);
    m_pAI->m_bOrderLaunched = true;
    ASSERT_TRUE(m_pAI->RequestAttack(pKick, true));
    EXPECT_EQ(m_pAI->GetAttackOrder(), pKick);
    EXPECT_FALSE(m_pAI->m_bOrderLaunched);
    // An unlocked order is replaced without force.
    m_pAI->m_bOrderLocked = false;
    EXPECT_TRUE(m_pAI->RequestAttack(pSword, false));
    EXPECT_TRUE(m_pAI->m_bOrderLocked);

    // Another range class: refused; forced, the order is withdrawn with its slot.
    EXPECT_FALSE(m_pAI->RequestAttack(pRanged, false));
    EXPECT_EQ(m_pAI->GetAttackOrder(), pSword);
    EXPECT_FALSE(m_pAI->RequestAttack(pRanged, true));
    EXPECT_EQ(m_pAI->GetAttackOrder(), nullptr);
    EXPECT_FLOAT_EQ(m_pAI->m_fNextAttackDelay, 0.5f);
    EXPECT_EQ(team.GetSlotList(0).GetCount(), 0);
}

TEST_F(AttackOrders, AnUnlockedOrderWaitingPastItsAbuseTimeIsChosenAgain) {
    base::math::SRand(3);
    CAttackDefinition* pSlow = Attack("SLOW", 0, 0, 0.0f);
    CAttackDefinition* pFast = Attack("FAST", 0, 0, 1.0f);
    Preset(pSlow)->m_fAbuseTime = 1.0f;
    LineUp();
    m_pAI->SetAttackOrder(pSlow);
    m_pAI->UpdateAttackOrder(0.5f);
    EXPECT_EQ(m_pAI->GetAttackOrder(), pSlow);
    EXPECT_FLOAT_EQ(m_pAI->m_fOrderTime, 0.5f);
    m_pAI->UpdateAttackOrder(0.6f);
    EXPECT_EQ(m_pAI->GetAttackOrder(), pFast) << "the abuse query chose again";
    EXPECT_TRUE(m_pAI->m_bOrderLocked);

    // A locked order is never chosen again; without an order the time stays 0.
    Preset(pFast)->m_fAbuseTime = 0.0f;
    m_pAI->UpdateAttackOrder(5.0f);
    EXPECT_EQ(m_pAI->GetAttackOrder(), pFast);
    m_pAI->SetAttackOrder(nullptr);
    m_pAI->UpdateAttackOrder(1.0f);
    EXPECT_FLOAT_EQ(m_pAI->m_fOrderTime, 0.0f);
}

TEST_F(AttackOrders, AttackDistancesFollowTheTargetAndTheRank) {
    m_pPlayer->SetRadius(30.0f);
    m_pOwner->SetRadius(40.0f);
    // No rank: false, and no distances (-1) rather than those of an earlier line.
    m_pAI->m_fMinAttackDistance = m_pAI->m_fAttackDistance = 250.0f;
    EXPECT_FALSE(m_pAI->ComputeAttackDistances(-1, -1, -1));
    EXPECT_FLOAT_EQ(m_pAI->m_fMinAttackDistance, -1.0f);
    EXPECT_FLOAT_EQ(m_pAI->m_fAttackDistance, -1.0f);
    // Rank 1: the target's radius, and the definition's front-row distance on it.
    LineUp();
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pAI->m_fMinAttackDistance, 30.0f);
    EXPECT_FLOAT_EQ(m_pAI->m_fAttackDistance, 30.0f + m_pDefinition->m_fFrontRowDistance + 80.0f);
    // The member the team manager matches to it (the next of its line) lends its attack distance.
    CAIComponent* pBehind = Fighter("Grunt02", 400.0f);
    LineUp();
    pBehind->m_fAttackDistance = 500.0f;
    EXPECT_TRUE(m_pAI->ComputeAttackDistances(1, 1, 0));
    EXPECT_FLOAT_EQ(m_pAI->m_fMinAttackDistance, 500.0f);
    EXPECT_FLOAT_EQ(m_pAI->m_fAttackDistance, 500.0f + m_pDefinition->m_fFrontRowDistance + 80.0f);
}

}  // namespace
