// The attack's script rows: "AnyEntityHittedOnCurrentCombo" and the player attack's,
// called as scripts call them.
#include <gtest/gtest.h>

#include "game/components/combat/attack/AttackStartup.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/attack/TestAttack.h"
#include "tests/support/attack/TestPlayerAttack.h"

namespace {

// Calls script functions by name on a scripted hero that starts without an attack component, then
// adds a test attack and calls again, so both the missing and the present case are seen. Call
// answers with the number of results the script function left, and m_results holds them as text
// such as "b:false". The attack code starts after the base fixture is up and stops before it goes
// down; the faction lists go last.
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
    // No result at all is different from a false: the hero has no attack yet. With one added, the
    // same call below answers one value.
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 0);
    auto* pAttack = Add<CTestAttack>(m_pHero, "ATTACK");
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    pAttack->ForceState(true, true);
    EXPECT_EQ(Call(m_pHero, "AnyEntityHittedOnCurrentCombo", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
}

TEST_F(AttackScriptRowTest, ThePlayerAttacksRowsReachItsCombatModeWeaponsAndBuffers) {
    EXPECT_EQ(Call(m_pHero, "HasAnySecondaryWeapon", ""), 0) << "no player attack: no answer";
    auto* pAttack = Add<CTestPlayerAttack>(m_pHero, "ATTACK");
    // The format has one letter per argument, so "bb" passes two bools; the two checks that follow
    // look at the combat state and its lock separately.
    Call(m_pHero, "SetCombatMode", "bb", 1, 1);
    EXPECT_TRUE(pAttack->IsInCombat());
    EXPECT_TRUE(pAttack->IsCombatLocked());
    Call(m_pHero, "UnlockCombatMode", "");
    EXPECT_FALSE(pAttack->IsCombatLocked());
    Call(m_pHero, "LockCloseThreats", "b", 1);
    EXPECT_TRUE(pAttack->IsEnemyNear());
    Call(m_pHero, "UnlockCloseThreats", "");
    EXPECT_TRUE(pAttack->IsEnemyNear()) << "the value stays until the next check";
    EXPECT_EQ(Call(m_pHero, "HasAnySecondaryWeapon", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    Call(m_pHero, "ClearAttackInput", "");
    // The clear shows as the ignored mark on the buffered direct input.
    EXPECT_TRUE(pAttack->GetBufferedInput(CPlayerAttackComponent::E_INPUT_DIRECT).m_bIgnored);
}
