// The rewards that breakable items and spawn groups leave: DropReward and the
// two player questions it asks. The last reward time, the count of chance
// rewards since then and the last roast time are shared by every dropper.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CEntity;
class CMagicComponent;

namespace pickable_rewards {

// Chance rewards allowed within kRewardWindow seconds of the first.
constexpr int32_t kMaxChanceRewards = 3;
constexpr float kRewardWindow = 10.0f;
constexpr float kRoastWindow = 10.0f;
constexpr float kRewardLift = 100.0f;
constexpr float kFloorSearch = 200.0f;
constexpr const char* kRoastClass = "potroat";

// The shared times and count.
struct SRewardClock {
    float m_fLastRewardTime = 0.0f;
    int32_t m_iRewardCount = 1;
    float m_fLastRoastTime = 0.0f;
};
SRewardClock& GetRewardClock();
// Back to the start values (a new game, tests).
void ResetRewardClock();
// Whether a chance reward of probability p drops on the draw r at game time t (the clock updated):
// p = 1 always (not counted); otherwise at most kMaxChanceRewards within the window of the first.
bool TakeChanceReward(float p, float r, float t);

}  // namespace pickable_rewards

// A reward of the class (probability B when 0 or more, else A) near the dropper, or
// else, when allowed, sometimes a roast.
void DropReward(const base::global::CRntString& sRewardClass, float fProbability, float fProbabilityOverride,
                CEntity* pDropper, bool bAllowRoast);
// The magic owns power 2 or power 1.
bool HasAnyMagicPower(const CMagicComponent& magic);
// The player's attack allows secondary weapon 0 or 1; false without player or attack.
bool PlayerCanUseSecondaryWeapon();
