// The vampires and the flying scaven: which attacks they may launch at chosen
// distances, line positions and target states, and with which weights; their
// take-offs and landings against the team manager's lines; the high vampire's
// block counters. The player "Hero" (radius 0) stands at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::math::CVector3D;

namespace {

// Yaw of minus a quarter turn about y: a fighter standing at positive x looks along -x, towards
// the hero at 0.
constexpr float kFacingLeft = -1.5707964f;

// The tests keep two distances apart: where a fighter stands, which the lines use once LineUp()
// has run, and the distance in the ask, which decides what is in reach.
class VampireDefinition : public DefinitionWorld {
protected:
    // An ask for the exact distance.
    static SAsk At(float fDistance, int32_t iPosition = 1, int32_t iKind = -1) {
        // Near and far are equal, so the asked range shrinks to one point and a limit can be
        // probed to the unit, as with 900 and 901. Kind -1 lets ground and air attacks through
        // together; 0 asks for the ground ones and 1 for those in the air.
        return {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPosition = iPosition, .m_iKind = iKind};
    }
};

// The vampire stays at x 60 throughout. The ask alone carries the tested distance, so At(50.0f)
// needs no move.
TEST_F(VampireDefinition, FirstInLineSixtyAwayTheVampireShovesOrGrabsButNeitherSwipesNorBitesNorDives) {
    CAIComponent* pAI = Fighter("Vampire01", 60.0f, "CEnemyDef_Vampire");
    EXPECT_EQ(Candidates(pAI, At(60.0f)), "SHOVE") << "nobody closes in: no grab";
    EXPECT_EQ(Candidates(pAI, At(50.0f)), "SWIPE,SHOVE") << "the swipe reaches 50";

    // Closing in on each other, the grab joins; the vampire faces the target, so it stays on the ground.
    CEntity* pVampire = pAI->GetOwner();
    pVampire->StoreTransform(pVampire->GetPosition(), CVector3D(0.0f, kFacingLeft, 0.0f));
    auto* pMovement = Add<CMovementComponent>(pVampire, "MOVEMENT");
    // From x 60 the vampire moves along -x while the hero at 0 moves along +x, so the gap shrinks
    // from both sides.
    pMovement->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    m_pHeroMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Candidates(pAI, At(60.0f)), "SHOVE,GRABINIT");
    // Only the hero's direction flips. The vampire still advances, yet the grab is gone: one side
    // closing in is not enough.
    m_pHeroMovement->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Candidates(pAI, At(60.0f)), "SHOVE") << "the target moves away";
}

// The place at 700 sets the distance class and so the weights, while the ask at 150 sets which
// attacks are in reach. That is why the same ask gives 0.75 and 0.25 before LineUp() but 0.65 and
// 0.35 after it.
TEST_F(VampireDefinition, FromTheAirItBitesAndDivesWithWeightsByDistanceClass) {
    CAIComponent* pAI = Fighter("Vampire01", 700.0f, "CEnemyDef_Vampire");
    // Outside the lines its distance counts 0: short.
    EXPECT_EQ(Weighted(pAI, At(150.0f)), "BITE:0.75,AIR_DESCENT:0.25,SHOVE:0.25");
    LineUp();  // 700 away: medium
    EXPECT_EQ(Weighted(pAI, At(150.0f)), "BITE:0.65,AIR_DESCENT:0.35,SHOVE:0.25");
    // With the abuse flag the bite stays in the list at weight 0, while the dive rises from 0.35
    // to 1.00 and the shove from 0.25 to 0.65.
    EXPECT_EQ(Weighted(pAI, {.m_fNear = 150.0f, .m_fFar = 150.0f, .m_bAbuse = true}),
              "BITE:0.00,AIR_DESCENT:1.00,SHOVE:0.65");
    // 900 is still inside for both air attacks and 901 outside; the shove, offered at 150, has
    // dropped out by then.
    EXPECT_EQ(Candidates(pAI, At(900.0f)), "BITE,AIR_DESCENT");
    EXPECT_EQ(Candidates(pAI, At(901.0f)), "");
    // The dive needs a target that can dodge it.
    m_pHeroReaction->m_bCanDodge = false;
    EXPECT_EQ(Candidates(pAI, At(150.0f)), "BITE,SHOVE");
}

// The asked position is set by hand, so one fighter can be tried as first and as second without
// moving anyone. The counts on the ground and in the air come from the last LineUp(), which must
// run again after fighters are added.
TEST_F(VampireDefinition, OnlyThoseBehindTheFirstTakeOffAndLandAsTheLinesAsk) {
    CAIComponent* pAI = Fighter("Vampire01", 300.0f, "CEnemyDef_Vampire");
    Extra("Walker01", 100.0f, false);
    Extra("Walker02", 200.0f, false);
    LineUp();  // three on the ground, none in the air
    EXPECT_EQ(Candidates(pAI, {.m_iPosition = 2}), "TAKEOFF");
    // Other attacks may be on offer to the first in line, so only the absence of this name is
    // checked, not an empty list.
    EXPECT_EQ(Candidates(pAI, {.m_iPosition = 1}).find("TAKEOFF"), std::string::npos);
    EXPECT_EQ(DelayAfter(pAI, "TAKEOFF"), 0.0f);

    CAIComponent* pLander = Fighter("Vampire02", -300.0f, "CEnemyDef_Vampire");
    Extra("Flyer01", -100.0f, true);
    Extra("Flyer02", -200.0f, true);
    Extra("Flyer03", -400.0f, true);
    LineUp();  // four on the ground, three in the air
    // Four on the ground against three in the air still sends one up; two more flyers make it four
    // against five, and the same ask then brings one down.
    EXPECT_EQ(Candidates(pLander, {.m_iPosition = 2}), "TAKEOFF");
    Extra("Flyer04", -500.0f, true);
    Extra("Flyer05", -600.0f, true);
    LineUp();  // four on the ground, five in the air
    EXPECT_EQ(Candidates(pLander, {.m_iPosition = 2}), "LANDING");
    EXPECT_EQ(Candidates(pLander, {.m_iPosition = 1}).find("LANDING"), std::string::npos);
}

TEST_F(VampireDefinition, TheFlyingScavenBitesWithCertaintyFromOneHundredToNineHundred) {
    CAIComponent* pAI = Fighter("Scaven01", 500.0f, "CEnemyDef_FlyingScaven");
    // Both ends of the range belong to it: 100 and 900 bite, while 99 and 901 below do not.
    for (float fDistance : {100.0f, 500.0f, 900.0f}) EXPECT_EQ(Weighted(pAI, At(fDistance)), "BITE:1.00") << fDistance;
    EXPECT_EQ(Candidates(pAI, At(99.0f)), "");
    EXPECT_EQ(Candidates(pAI, At(901.0f)), "");
    EXPECT_EQ(Candidates(pAI, At(500.0f, 2)), "") << "first in line only";
    LineUp();  // 500 away: medium
    // Unlike the vampire's bite, which the abuse flag takes down to 0, this one keeps its full
    // weight.
    EXPECT_EQ(Weighted(pAI, {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_bAbuse = true}), "BITE:1.00");
    EXPECT_EQ(Candidates(pAI, At(500.0f, 1, 0)), "") << "no ground attack";
}

// The two stand 700 away on opposite sides, so they share a distance class and their bite weights
// can be compared directly.
TEST_F(VampireDefinition, TheAirVampireBitesAsTheVampireWithTheScavensPreset) {
    CAIComponent* pAI = Fighter("AirVampire01", 700.0f, "CEnemyDef_AirVampire");
    CAIComponent* pVampire = Fighter("Vampire01", -700.0f, "CEnemyDef_Vampire");
    LineUp();
    EXPECT_EQ(Weighted(pAI, At(150.0f)), "BITE:0.65");
    // Kind 1 leaves the shove out. What remains shows the dive that the air vampire lacks.
    EXPECT_EQ(Weighted(pVampire, At(150.0f, 1, 1)), "BITE:0.65,AIR_DESCENT:0.35") << "the same bite";
    EXPECT_EQ(Candidates(pAI, At(99.0f)), "");
    const CEnemyPreset& preset = *pAI->GetEnemyDefinition()->GetPreset(0);
    // No scaven fighter is needed here: the registered definition is enough to read its preset.
    const CEnemyPreset& scaven = *Register("CEnemyDef_FlyingScaven")->GetPreset(0);
    EXPECT_EQ(pAI->GetEnemyDefinition()->GetPresetCount(), 1);
    EXPECT_FLOAT_EQ(preset.m_fReactProbability, scaven.m_fReactProbability);
    EXPECT_FLOAT_EQ(preset.m_fBlockProbability, scaven.m_fBlockProbability);
    EXPECT_FLOAT_EQ(preset.m_fDodgeProbability, scaven.m_fDodgeProbability);
}

TEST_F(VampireDefinition, TheHighVampireTakesOffFromTheFrontAtAnyDistance) {
    CAIComponent* pAI = Fighter("HighVampire01", 300.0f, "CEnemyDef_HighVampire");
    Extra("Walker01", 100.0f, false);
    LineUp();  // two in all
    // 5000 is beyond the reach of the other ground attacks, so an answer can hold only the
    // take-off, and an empty answer means that the take-off itself was refused.
    const SAsk kGroundFarAway = {.m_fNear = 5000.0f, .m_fFar = 5000.0f, .m_iPosition = 1, .m_iKind = 0};
    EXPECT_EQ(Candidates(pAI, kGroundFarAway), "TAKEOFF");
    Extra("Walker02", 200.0f, false);
    LineUp();  // three in all: the first in line keeps its place
    EXPECT_EQ(Candidates(pAI, kGroundFarAway), "");
    // With three in all, the third in line may leave although the first may not.
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 5000.0f, .m_fFar = 5000.0f, .m_iPosition = 3, .m_iKind = 0}), "TAKEOFF");
}

TEST_F(VampireDefinition, TheHighVampiresAirAttacksNeedAnAirborneTargetExceptTheShot) {
    CAIComponent* pAI = Fighter("HighVampire01", 300.0f, "CEnemyDef_HighVampire");
    const SAsk kAir = {.m_fNear = 200.0f, .m_fFar = 200.0f, .m_iKind = 1};
    // 200 is too near for the shot and the cuts want a target in the air, so nothing is left. At
    // 300 the shot comes even against a target on the ground.
    EXPECT_EQ(Candidates(pAI, kAir), "");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 300.0f, .m_fFar = 300.0f, .m_iKind = 1}), "AIRATTACKSHOOT");
    SetTargetAirborne(true);
    EXPECT_EQ(Candidates(pAI, kAir), "AIRATTACKFRONTCUT,AIRATTACKCIRCULARCUT");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 40.0f, .m_fFar = 40.0f, .m_iKind = 1}), "") << "the front cut from 50";
    // On the ground, 200 away: both cuts (nobody closes in: no grab).
    EXPECT_EQ(Candidates(pAI, At(200.0f, 1, 0)), "ATTACKFRONTCUT,ATTACKCIRCULARCUT");
    // The pause is given as a range, so its two bounds are checked instead of one value.
    const float fDelay = DelayAfter(pAI, "ATTACKFRONTCUT");
    EXPECT_GE(fDelay, 2.0f);
    EXPECT_LE(fDelay, 2.5f);
}

TEST_F(VampireDefinition, TheHighVampireCountersABlockWithAChargeACutOrAShotOnBothLevels) {
    CEnemyDefinition& d = *Register("CEnemyDef_HighVampire");
    ASSERT_EQ(d.GetPresetCount(), 1);
    const CEnemyPreset& preset = *d.GetPreset(0);
    EXPECT_FLOAT_EQ(preset.m_fMinTimeBetweenDodges, 2.0f);
    EXPECT_FLOAT_EQ(preset.m_fAuxValue, 0.7f);
    std::string sCounters;
    // Each counter names its attack by string, so the name must resolve in the same definition.
    // The three of each level weigh 0.33 apiece, 0.99 together.
    for (const SBlockCounterAttack& counter : preset.m_BlockCounterAttacks) {
        EXPECT_NE(d.FindAttack(counter.m_sAttack), nullptr) << counter.m_sAttack.CStr();
        EXPECT_FLOAT_EQ(counter.m_fWeight, 0.33f);
        // Joining the names checks their number and order along with the names themselves.
        sCounters += std::string(counter.m_sAttack.CStr()) + ";";
    }
    EXPECT_EQ(sCounters,
              "ATTACKCHARGE;ATTACKCIRCULARCUT;ATTACKSHOOT;AIRATTACKCHARGE;AIRATTACKCIRCULARCUT;AIRATTACKSHOOT;");
}

}  // namespace
