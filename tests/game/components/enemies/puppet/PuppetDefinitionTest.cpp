// The macabre puppets: take-off and landing only from the second line
// position, the back attacks that strike only behind, the air attacks by the
// target's state, and the second puppet's twist from 300 to 1000 while on
// screen. The player "Hero" stands at x 0; the screen shows x -1000 to 1000.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Vector3D.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::math::CVector3D;

namespace {

constexpr float kFacingRight = 1.5707964f;

class PuppetDefinition : public DefinitionWorld {
protected:
    static SAsk Ground(float fNear, float fFar, int32_t iPosition = 1) {
        return {.m_fNear = fNear, .m_fFar = fFar, .m_iPosition = iPosition, .m_iKind = 0};
    }
};

TEST_F(PuppetDefinition, ThePuppetTakesOffAndLandsOnlyFromTheSecondPlaceAtAnyDistance) {
    CAIComponent* pAI = Fighter("Puppet01", 300.0f, "CEnemyDef_MacabrePuppetA");
    Extra("Walker01", 100.0f, false);
    LineUp();  // two in all: the high vampire would take off first in line, the puppet does not
    EXPECT_EQ(Candidates(pAI, Ground(5000.0f, 5000.0f, 1)), "");
    Extra("Walker02", 200.0f, false);
    LineUp();
    EXPECT_EQ(Candidates(pAI, Ground(5000.0f, 5000.0f, 2)), "TAKEOFF");
    EXPECT_EQ(Candidates(pAI, Ground(5000.0f, 5000.0f, 1)), "");
    EXPECT_EQ(DelayAfter(pAI, "TAKEOFF"), 0.0f);

    CAIComponent* pLander = Fighter("Puppet02", -300.0f, "CEnemyDef_MacabrePuppetB");
    for (const char* szName : {"Flyer01", "Flyer02", "Flyer03", "Flyer04", "Flyer05"}) Extra(szName, -400.0f, true);
    LineUp();  // four on the ground, five in the air
    const SAsk kAirFar = {.m_fNear = 5000.0f, .m_fFar = 5000.0f, .m_iPosition = 2, .m_iKind = 1};
    EXPECT_EQ(Candidates(pLander, kAirFar), "LANDING");
    SAsk first = kAirFar;
    first.m_iPosition = 1;
    EXPECT_EQ(Candidates(pLander, first), "");
}

TEST_F(PuppetDefinition, ItStabsWhatItFacesAndStrikesBackAtWhatIsBehindIt) {
    CAIComponent* pAI = Fighter("Puppet01", -100.0f, "CEnemyDef_MacabrePuppetA");
    CEntity* pPuppet = pAI->GetOwner();
    auto* pMovement = Add<CMovementComponent>(pPuppet, "MOVEMENT");
    pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
    pPuppet->StoreTransform(pPuppet->GetPosition(), CVector3D(0.0f, kFacingRight, 0.0f));
    EXPECT_EQ(Candidates(pAI, Ground(150.0f, 150.0f)), "STAB") << "the target in front";
    pMovement->SetMoveDirection(CVector3D(-1.0f, 0.0f, 0.0f));
    pPuppet->StoreTransform(pPuppet->GetPosition(), CVector3D(0.0f, -kFacingRight, 0.0f));
    EXPECT_EQ(Candidates(pAI, Ground(150.0f, 150.0f)), "BACK") << "the target behind";
    EXPECT_EQ(Candidates(pAI, Ground(201.0f, 201.0f)), "");
}

TEST_F(PuppetDefinition, InTheAirItScissorsAStandingTargetAndStabsAnAirborneOne) {
    CAIComponent* pAI = Fighter("Puppet01", 300.0f, "CEnemyDef_MacabrePuppetA");
    const SAsk kAir = {.m_fNear = 200.0f, .m_fFar = 200.0f, .m_iKind = 1};
    EXPECT_EQ(Weighted(pAI, kAir), "AIR_SCISSOR:0.10");
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 40.0f, .m_fFar = 40.0f, .m_iKind = 1}), "") << "the scissor from 50";
    SetTargetAirborne(true);
    EXPECT_EQ(Weighted(pAI, kAir), "AIR_STAB:0.75,AIR_BACK:0.75");
    const float fDelay = DelayAfter(pAI, "AIR_STAB");
    EXPECT_GE(fDelay, 1.5f);
    EXPECT_LE(fDelay, 2.0f);
}

TEST_F(PuppetDefinition, TheSecondPuppetTwistsFromThreeHundredToAThousandOnlyWhileOnScreen) {
    CAIComponent* pA = Fighter("Puppet01", 400.0f, "CEnemyDef_MacabrePuppetA");
    CAIComponent* pB = Fighter("Puppet02", 500.0f, "CEnemyDef_MacabrePuppetB");
    // Second in the table, after the stab.
    EXPECT_EQ(Candidates(pB, Ground(200.0f, 300.0f)), "STAB,TWIST,BACK");
    EXPECT_EQ(Candidates(pA, Ground(200.0f, 300.0f)), "STAB,BACK");
    for (float fDistance : {300.0f, 650.0f, 1000.0f})
        EXPECT_EQ(Weighted(pB, Ground(fDistance, fDistance)), "TWIST:0.75") << fDistance;
    EXPECT_EQ(Candidates(pB, Ground(299.0f, 299.0f)), "");
    EXPECT_EQ(Candidates(pB, Ground(1001.0f, 1001.0f)), "");
    EXPECT_EQ(Candidates(pB, Ground(500.0f, 500.0f, 2)), "") << "first in line only";
    pB->GetOwner()->StorePosition(CVector3D(1200.0f, 0.0f, 0.0f));
    EXPECT_EQ(Candidates(pB, Ground(500.0f, 500.0f)), "") << "off screen";
    EXPECT_EQ(Candidates(pB, Ground(200.0f, 200.0f)), "STAB,BACK") << "the others need no screen";
}

}  // namespace
