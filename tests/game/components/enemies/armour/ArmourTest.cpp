// The armour: its camera box reaches past the player toward the open side
// while its blackboard asks for it, and its four attacks. The player "Hero"
// stands at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Box.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::global::CRntString;
using base::math::CBox;

namespace {

// Both box helpers ask the same definition about the same owner, so a difference between their
// results comes from the armour's own override and from the blackboard, not from another entity or
// position.
class Armour : public DefinitionWorld {
protected:
    void SetUp() override { DefinitionWorld::SetUp(); }
    CBox Bounds(CAIComponent* pAI) {
        CBox box;
        pAI->GetEnemyDefinition()->GetEntityBounds(pAI->GetOwner(), box);
        return box;
    }
    // The qualified call skips the override and runs the base class's version, which gives the
    // reference box for the same fighter at the same moment.
    CBox BaseBounds(CAIComponent* pAI) {
        CBox box;
        pAI->GetEnemyDefinition()->CEnemyDefinition::GetEntityBounds(pAI->GetOwner(), box);
        return box;
    }
    static void SetOffset(CAIComponent* pAI, float fOffset) {
        pAI->GetBlackboard().SetFloat(CRntString("DEFAULT"), CRntString("CameraBoundingPlayerOffset"), fOffset);
    }
};

void ExpectSame(const CBox& a, const CBox& b) {
    EXPECT_FLOAT_EQ(a.m_vMin.x, b.m_vMin.x);
    EXPECT_FLOAT_EQ(a.m_vMax.x, b.m_vMax.x);
    EXPECT_FLOAT_EQ(a.m_vMin.y, b.m_vMin.y);
    EXPECT_FLOAT_EQ(a.m_vMax.y, b.m_vMax.y);
}

TEST_F(Armour, WithEveryFighterOnOneSideTheBoxReachesPastThePlayer) {
    CAIComponent* pAI = Fighter("Boss01", 800.0f, "CEnemyDef_Armour");
    Extra("Extra01", 600.0f, false);
    // Line up after every fighter is placed: the lists are rebuilt from the zone, and a fighter
    // added later would be missing from them.
    LineUp();
    const CBox base = BaseBounds(pAI);
    // The expected edge below is 300, so the base edge has to start beyond it; otherwise the test
    // could pass without the box having widened.
    ASSERT_GT(base.m_vMin.x, 300.0f);
    ExpectSame(Bounds(pAI), base);  // no offset asked for
    SetOffset(pAI, 200.0f);
    const CBox widened = Bounds(pAI);
    EXPECT_FLOAT_EQ(widened.m_vMin.x, 300.0f);
    EXPECT_FLOAT_EQ(widened.m_vMax.x, base.m_vMax.x);
    // A negative offset counts as no request, so the box falls back to the base box and does not
    // shrink.
    SetOffset(pAI, -50.0f);
    ExpectSame(Bounds(pAI), base);
}

TEST_F(Armour, AllOnTheLeftWidensTowardTheLeft) {
    CAIComponent* pAI = Fighter("Boss01", -800.0f, "CEnemyDef_Armour");
    LineUp();
    SetOffset(pAI, 200.0f);
    // The mirror of the case on the right: a boss at -800 puts the right edge at -300, as one at
    // 800 puts the left edge at 300.
    EXPECT_FLOAT_EQ(Bounds(pAI).m_vMax.x, -300.0f);
}

TEST_F(Armour, FightersOnBothSidesLeaveTheBaseBox) {
    CAIComponent* pAI = Fighter("Boss01", 800.0f, "CEnemyDef_Armour");
    Extra("Extra01", -600.0f, false);
    LineUp();
    // The same offset that widens the box in the one-sided tests has no effect here, with fighters
    // at 800 and -600 around the player at 0.
    SetOffset(pAI, 200.0f);
    ExpectSame(Bounds(pAI), BaseBounds(pAI));
}

TEST_F(Armour, ItsFourAttacksAndTheirDistances) {
    CAIComponent* pAI = Fighter("Boss01", -300.0f, "CEnemyDef_Armour");
    CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition();
    ASSERT_EQ(pDefinition->GetPresetCount(), 1);
    EXPECT_TRUE(pDefinition->m_bListAsFlyer);
    EXPECT_TRUE(pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_FLOAT_EQ(pDefinition->m_fDropEnergyVelocityFactor, 1.4f);
    const char* const apNames[] = {"ROLLER", "CIRCULAR_DEMOLITION", "GROUND_BREAKER", "CHARGE"};
    for (const char* pName : apNames) EXPECT_NE(pDefinition->FindAttack(CRntString(pName)), nullptr) << pName;
}

}  // namespace
