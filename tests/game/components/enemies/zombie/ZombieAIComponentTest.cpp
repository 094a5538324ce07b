// The zombie AI component and chase band: the attack distance of a rank, the
// band from the distances or the order's preset, the walk on enabling and the
// reset's prefix and rage off the main lane.
#include <gtest/gtest.h>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/zombie/AIZombieChaseState.h"
#include "game/components/enemies/zombie/ZombieAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/zombie/ZombieTestWorld.h"

using base::global::CRntString;

namespace {

class ZombieAIComponentTest : public ZombieWorld {
protected:
    // Returns null when the machine holds no state under that class name, which callers assert on
    // before using it.
    CAIZombieChaseState* Chase(CAIComponent* pAI) {
        auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CAIZombieChaseState"));
        return pElement != nullptr ? static_cast<CAIZombieChaseState*>(pElement->GetValue()) : nullptr;
    }
    // The message is addressed to the MOVEMENT component, so the entity has to be built with
    // bMovement set to true.
    static void SetLane(CEntity* pEntity, float fDepth) {
        SComponentMessage message("MOVEMENT", "SetExtraZDepth", E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("f", fDepth);
        pEntity->SendMessage(message);
    }
};

// The expected values fit 20 plus the rank times twice the creature's radius of 50: rank 1 gives
// 20 + 100 = 120, rank 2 gives 220 and rank 3 gives 320.
TEST_F(ZombieAIComponentTest, TheAttackDistanceGrowsTwoRadiiARank) {
    CZombieAIComponent* pAI = Zombie("Zombie01", 300.0f);
    for (const auto& [iRank, fExpected] : {std::pair{1, 120.0f}, std::pair{2, 220.0f}, std::pair{3, 320.0f}}) {
        // Both fields are spoilt before each rank, so a value left over from the rank before
        // cannot pass the check.
        pAI->m_fMinAttackDistance = pAI->m_fAttackDistance = -1.0f;
        EXPECT_TRUE(pAI->ComputeAttackDistances(iRank, 1, 0));
        EXPECT_FLOAT_EQ(pAI->m_fMinAttackDistance, 0.0f) << iRank;
        EXPECT_FLOAT_EQ(pAI->m_fAttackDistance, fExpected) << iRank;
    }
}

TEST_F(ZombieAIComponentTest, TheBandFollowsTheDistancesOrTheOrdersPreset) {
    CZombieAIComponent* pAI = Zombie("Zombie01", 300.0f);
    CAIZombieChaseState* pChase = Chase(pAI);
    ASSERT_NE(pChase, nullptr);
    CEnemyDefinition& d = *Definition("ZombieDef");
    CAttackDefinition* pScratch = d.FindAttack(CRntString("SCRATCH"));
    CAttackDefinition* pThrow = d.FindAttack(CRntString("THROWHEAD"));
    ASSERT_TRUE(pAI->ComputeAttackDistances(2, 1, 0));  // 0 and 220; the reach is 50 + 20
    struct SCase {
        CAttackDefinition* m_pOrder;
        int32_t m_iPreset;
        float m_fNear, m_fFar;
    };
    // Without an order the reach of 70 is added to both distances: 0 + 70 and 220 + 70. The
    // scratch preset runs from 0 to 75, which gives 0 and 75 + 70 = 145, as a minimum of 0 gets no
    // reach added. The throw runs from 200 to 1500 and gives 270 and 1570. It has no preset 1, so
    // the last row falls back to the distances.
    for (const SCase& c : {SCase{nullptr, 0, 70.0f, 290.0f}, SCase{pScratch, 0, 0.0f, 145.0f},
                           SCase{pThrow, 0, 270.0f, 1570.0f}, SCase{pThrow, 1, 70.0f, 290.0f}}) {
        SCOPED_TRACE(c.m_pOrder != nullptr ? c.m_pOrder->m_sName.CStr() : "no order");
        EXPECT_TRUE(pChase->UpdateDistanceBand(c.m_pOrder, 2, 1, 0, c.m_iPreset));
        EXPECT_FLOAT_EQ(pChase->GetBandNear(), c.m_fNear);
        EXPECT_FLOAT_EQ(pChase->GetBandFar(), c.m_fFar);
    }
    // A preset without a maximum: the zombie may attack from where it stands.
    static_cast<CAttackPreset_Default*>(pScratch->GetPreset(0))->m_fMaxDistance = -1.0f;
    EXPECT_TRUE(pChase->UpdateDistanceBand(pScratch, 2, 1, 0, 0));
    // The far edge equals the 300 the zombie was placed at, with no reach added.
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 300.0f);
    // No rank: the band stays.
    EXPECT_FALSE(pChase->UpdateDistanceBand(pThrow, 0, 1, 0, 0));
    // At rank 2 the throw would give 270 and 1570, so finding 0 and 300 shows that the refused
    // call wrote nothing.
    EXPECT_FLOAT_EQ(pChase->GetBandNear(), 0.0f);
    EXPECT_FLOAT_EQ(pChase->GetBandFar(), 300.0f);
}

// The walk belongs to the change from off to on. Switching on twice, or switching off, must leave
// the current action alone.
TEST_F(ZombieAIComponentTest, OnlySwitchingOnPlaysTheWalk) {
    CZombieAIComponent* pAI = Zombie("Zombie01", 300.0f);
    CAnimationComponent* pAnimation = pAI->GetAnimation();
    ASSERT_TRUE(pAI->IsEnabled());
    pAI->SetEnabled(true);
    EXPECT_STREQ(Action(pAI->GetOwner()), "relax");
    pAI->SetEnabled(false);
    EXPECT_STREQ(Action(pAI->GetOwner()), "relax");
    pAI->SetEnabled(true);
    EXPECT_STREQ(Action(pAI->GetOwner()), "walk");
    // Goes back to relax by hand, because a walk replayed by the repeated call could not be told
    // from the one already running.
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    pAI->SetEnabled(true);
    EXPECT_STREQ(Action(pAI->GetOwner()), "relax");
}

// The last row shares its lane of -40 with the raging crawler but has no class name. It neither
// rages nor loses its prefix, so the lane alone is not enough.
TEST_F(ZombieAIComponentTest, AResetClearsThePrefixAndRagesOffTheMainLane) {
    struct SCase {
        const char* m_pClass;
        float m_fLane;
        bool m_bRaging;
        const char* m_pPrefix;
    };
    int i = 0;
    for (const SCase& c : {SCase{"Zombie", 0.0f, false, ""}, SCase{"zombieCrawler", -40.0f, true, ""},
                           SCase{nullptr, -40.0f, false, "air"}}) {
        SCOPED_TRACE(c.m_pClass != nullptr ? c.m_pClass : "no class");
        const std::string sName = "Zombie0" + std::to_string(++i);
        // The final true adds the movement component that SetLane talks to.
        CZombieAIComponent* pAI = Zombie(sName.c_str(), 300.0f, "ZombieDef", c.m_pClass, true);
        SetLane(pAI->GetOwner(), c.m_fLane);
        // The prefix is set in every row, so an empty one afterwards can only come from the reset.
        pAI->GetAnimation()->m_sPrefix = "air";
        pAI->Reset();
        auto* pAttack = CAIAttackComponent::From(pAI->GetAttack());
        ASSERT_NE(pAttack, nullptr);
        EXPECT_EQ(pAttack->m_bRaging, c.m_bRaging);
        // Raging comes with a rage time of 10000, and a zombie that does not rage keeps 0.
        EXPECT_FLOAT_EQ(pAttack->m_fRageTime, c.m_bRaging ? 10000.0f : 0.0f);
        EXPECT_STREQ(pAI->GetAnimation()->m_sPrefix.CStr(), c.m_pPrefix);
    }
}

}  // namespace
