// The attack's walking-entity row "AnyEntityHittedOnCurrentCombo", called as
// scripts call it.
#include <gtest/gtest.h>

#include "game/components/combat/attack/AttackStartup.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/attack/TestAttack.h"

namespace {

class AttackScriptRowTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        StartAttack();
        m_pWalker = MakeScripted<CWalkingEntityScriptComponent>("Hero", "scripts/hero.lua", "HeroNs", &m_pHero);
        ASSERT_NE(m_pWalker, nullptr);
    }
    void TearDown() override {
        StopAttack();
        ScriptMethodTest::TearDown();
        DestroyFactionLists();
    }

    CWalkingEntityScriptComponent* m_pWalker = nullptr;
    CEntity* m_pHero = nullptr;
};

}  // namespace

TEST_F(AttackScriptRowTest, AnyEntityHittedAnswersTheHitLandedFlagOnlyWithAnAttack) {
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 0);
    auto* pAttack = Add<CTestAttack>(m_pHero, "ATTACK");
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    pAttack->ForceState(true, true);
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
}
