// The harpies: the swoop and the shot at a target that can dodge, the boss's
// three even attacks and its cry held back while the target grabs, and the
// mine harpy's shot at any distance. The player "Hero" stands at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// Only the two actions the boss test switches between: one that counts as grabbing and one that
// does not.
const char* const kHeroClass = R"(
class HeroA
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim grabloop 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

class HarpyDefinition : public DefinitionWorld {
protected:
    // The player still refers to the class until the base world is taken down, so the class is
    // deleted after it.
    void TearDown() override {
        DefinitionWorld::TearDown();
        base::mem::Delete(m_pHeroClass);
    }
    // Near and far are the same, so the question is about one exact distance. Position 1 is first
    // in line; fields not named here keep their defaults.
    static SAsk At(float fDistance, int32_t iPosition = 1) {
        return {.m_fNear = fDistance, .m_fFar = fDistance, .m_iPosition = iPosition};
    }
    // The player plays the action.
    void HeroPlays(const char* szAction) {
        // The class and animation are made at the first call and reused later, so tests that never
        // call this keep a player without an animation.
        if (m_pHeroAnimation == nullptr) {
            m_pHeroClass = test_support::LoadClassSource(kHeroClass);
            ASSERT_NE(m_pHeroClass, nullptr);
            m_pPlayer->SetCharClass(m_pHeroClass, CRntString("HeroA"));
            m_pHeroAnimation = Add<CAnimationComponent>(m_pPlayer, "ANIMATION");
            m_pHeroAnimation->PopulateActions("DEFAULT");
        }
        m_pHeroAnimation->SetAction(CRntString(szAction), true, false, false);
    }

    CCharClass* m_pHeroClass = nullptr;
    CAnimationComponent* m_pHeroAnimation = nullptr;
};

// Both attacks weigh the same and share one set of conditions. The limit is inclusive: 900 still
// offers both, 901 neither. Each condition is then broken alone, so an empty list points to its
// cause.
TEST_F(HarpyDefinition, TheHarpySwoopsAndShootsUpToNineHundredAtATargetThatCanDodge) {
    CAIComponent* pAI = Fighter("Harpy01", 300.0f, "CEnemyDef_Harpy");
    for (float fDistance : {0.0f, 500.0f, 900.0f})
        EXPECT_EQ(Weighted(pAI, At(fDistance)), "LOW_LEVEL_FLIGHT:0.25,SHOOT:0.25") << fDistance;
    EXPECT_EQ(Candidates(pAI, At(901.0f)), "");
    EXPECT_EQ(Candidates(pAI, At(500.0f, 2)), "") << "first in line only";
    EXPECT_EQ(Candidates(pAI, {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_iKind = 0}), "") << "no ground attack";
    m_pHeroReaction->m_bCanDodge = false;
    EXPECT_EQ(Candidates(pAI, At(500.0f)), "");
    // Both wait for the harpy to show on screen.
    m_pHeroReaction->m_bCanDodge = true;
    // Only the harpy's own place changes. The distance asked about stays 500, which was accepted
    // above.
    pAI->GetOwner()->StorePosition(base::math::CVector3D(1200.0f, 0.0f, 0.0f));
    EXPECT_EQ(Candidates(pAI, At(500.0f)), "") << "off screen";
}

TEST_F(HarpyDefinition, TheBossWeighsItsThreeAttacksEvenlyAndHoldsItsCryWhileTheTargetGrabs) {
    CAIComponent* pAI = Fighter("HarpyBoss01", 700.0f, "CEnemyDef_HarpyBoss");
    LineUp();  // 700 away: medium
    // The weights are not shares of a whole: three times 0.35 is 1.05.
    EXPECT_EQ(Weighted(pAI, At(500.0f)), "LOW_LEVEL_FLIGHT:0.35,SHOOT:0.35,DEAFENING:0.35");
    // With m_bAbuse set, each weight rises to 1.00, so the three stay even.
    EXPECT_EQ(Weighted(pAI, {.m_fNear = 500.0f, .m_fFar = 500.0f, .m_bAbuse = true}),
              "LOW_LEVEL_FLIGHT:1.00,SHOOT:1.00,DEAFENING:1.00");
    // The grab removes the cry alone, and "relax" brings it back at once, so the condition is read
    // afresh at each question.
    HeroPlays("grabloop");
    EXPECT_EQ(Candidates(pAI, At(500.0f)), "LOW_LEVEL_FLIGHT,SHOOT");
    HeroPlays("relax");
    EXPECT_EQ(Candidates(pAI, At(500.0f)), "LOW_LEVEL_FLIGHT,SHOOT,DEAFENING");
}

// Unlike the plain harpy, 5000 is still in reach and the shot has full weight, but place in line
// and the target's dodge still decide.
TEST_F(HarpyDefinition, TheMineHarpyShootsAtAnyDistanceOnlyFirstInLine) {
    CAIComponent* pAI = Fighter("MineHarpy01", 300.0f, "CEnemyDef_MineHarpy");
    for (float fDistance : {0.0f, 900.0f, 5000.0f}) EXPECT_EQ(Weighted(pAI, At(fDistance)), "SHOOT:1.00") << fDistance;
    EXPECT_EQ(Candidates(pAI, At(500.0f, 2)), "");
    m_pHeroReaction->m_bCanDodge = false;
    EXPECT_EQ(Candidates(pAI, At(500.0f)), "") << "the shot needs a target that can dodge";
    m_pHeroReaction->m_bCanDodge = true;
    // The delay is checked as a range from 0.5 to 1.0, both ends allowed, rather than as one exact
    // value.
    const float fDelay = DelayAfter(pAI, "SHOOT");
    EXPECT_GE(fDelay, 0.5f);
    EXPECT_LE(fDelay, 1.0f);
}

}  // namespace
