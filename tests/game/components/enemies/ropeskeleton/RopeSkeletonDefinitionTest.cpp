// The rope skeleton: its cut at close range only at a target on the ground,
// and the zombie's preset that never reacts. The player "Hero" stands at x 0.
#include <gtest/gtest.h>

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

namespace {

class RopeSkeletonDefinition : public DefinitionWorld {};

TEST_F(RopeSkeletonDefinition, TheCutIsRefusedWhileTheTargetIsAirborne) {
    CAIComponent* pAI = Fighter("RopeSkel01", 300.0f, "CEnemyDef_RopeSkeletonLight");
    const SAsk kClose = {.m_fNear = 50.0f, .m_fFar = 50.0f};
    EXPECT_EQ(Weighted(pAI, kClose), "MELEE:1.00");
    EXPECT_EQ(Weighted(pAI, {.m_fNear = 0.0f, .m_fFar = 0.0f}), "MELEE:1.00");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 101.0f, .m_fFar = 101.0f}), "");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 50.0f, .m_fFar = 50.0f, .m_iPosition = 2}), "");
    SetTargetAirborne(true);
    EXPECT_EQ(Candidates(pAI, kClose), "");
    SetTargetAirborne(false);
    LineUp();  // 300 away: past the short distance of 100, short of the long one of 700
    EXPECT_EQ(Weighted(pAI, kClose), "MELEE:0.60");
    // Ordered attacks may cut too.
    SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
    query.m_fNearDistance = query.m_fFarDistance = 50.0f;
    query.m_iLinePosition = 1;
    query.m_bAttackOrder = true;
    EXPECT_TRUE(pAI->GetEnemyDefinition()->CollectAttacks(query, 0));
}

TEST_F(RopeSkeletonDefinition, ItNeverReactsBlocksOrDodges) {
    const CEnemyDefinition& d = *Register("CEnemyDef_RopeSkeletonLight");
    ASSERT_EQ(d.GetPresetCount(), 1);
    const CEnemyPreset& preset = *d.GetPreset(0);
    EXPECT_FLOAT_EQ(preset.m_fReactProbability, 0.0f);
    EXPECT_FLOAT_EQ(preset.m_fBlockProbability, 0.0f);
    EXPECT_FLOAT_EQ(preset.m_fDodgeProbability, 0.0f);
}

}  // namespace
