// The player movement's data model and life cycle: defaults, sibling binding,
// the whip override, resets and re-anchoring, the state queries.
#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "game/components/movement/animation/AnimationComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

using PlayerMovementData = PlayerMovementWorld;

TEST_F(PlayerMovementData, StartsWithTheTuningDefaults) {
    MakePlayer(kHeroClass);
    CPlayerMovement& m = *m_pMovement;
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseXRunning, 550.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseY, 14.0f);
    EXPECT_FLOAT_EQ(m.m_fDoubleJumpMultiplier, 1.6f);
    EXPECT_FLOAT_EQ(m.m_fDistToDieInFall, 2500.0f);
    EXPECT_FLOAT_EQ(m.m_fJumpImpulseScale, 1.0f);
}

}  // namespace
