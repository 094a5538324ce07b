// The life's script rows: "IsDead" and the walking entities' kill, ignore and
// damage methods and their two properties, and the decoy's shield rows, called
// as scripts call them.
#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/FakeSuccubusLife.h"
#include "game/components/life/LifeStartup.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;

namespace {

// The hero gets a walking script component and a test life of 100 that keeps the hits and the last
// death it was given, so a test calls a row by name and then looks at the life. "Boss01" is a bare
// entity, there to be found by name as attacker or revive point.
class LifeScriptRowsTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        StartLife();
        m_pWalker = MakeScripted<CWalkingEntityScriptComponent>("Hero", "scripts/hero.lua", "HeroNs", &m_pHero);
        ASSERT_NE(m_pWalker, nullptr);
        m_pLife = Add<CTestLife>(m_pHero, "LIFE");
        base::file::CRntFile params;
        params.WriteFormat("f", 100.0f);
        m_pLife->SetParams(params);
        m_pBoss = m_pGame->CreateEntity("Boss01", true);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the life first, then the script support it was
        // started on.
        StopLife();
        ScriptMethodTest::TearDown();
    }

    CWalkingEntityScriptComponent* m_pWalker = nullptr;
    CEntity* m_pHero = nullptr;
    CEntity* m_pBoss = nullptr;
    CTestLife* m_pLife = nullptr;
};

}  // namespace

TEST_F(LifeScriptRowsTest, IsDeadAnswersOnlyWithALife) {
    // Call answers how many values the row returned; the values themselves are left in m_results
    // as text with a type prefix.
    EXPECT_EQ(Call(m_pHero, "IsDead", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:false"});
    m_pLife->Kill(true, false);
    EXPECT_EQ(Call(m_pHero, "IsDead", ""), 1);
    EXPECT_EQ(m_results, std::vector<std::string>{"b:true"});
    CEntity* pProp = nullptr;
    MakeScripted("Crate", "scripts/crate.lua", "CrateNs", &pProp);
    // Without a life the row returns nothing at all, which a script can tell from false.
    EXPECT_EQ(Call(pProp, "IsDead", ""), 0);
}

TEST_F(LifeScriptRowsTest, MakeDamageBuildsTheRecordAndRoundsTheReaction) {
    const struct {
        double fReaction;
        int32_t iStrength;
    } cases[] = {{2.6, 0}, {1.5, 2}, {0.4, 0}, {1.0, 1}, {-0.6, 0}};
    for (const auto& c : cases) {
        // Cleared for each case, so that entry 0 is the hit just made.
        m_pLife->m_Hits.clear();
        Call(m_pHero, "MakeDamage", "ffbsf", 10.0, c.fReaction, 1, "Boss01", 5.0);
        ASSERT_EQ(m_pLife->m_Hits.size(), 1u) << c.fReaction;
        const CLifeComponent::SDamageInfo& hit = m_pLife->m_Hits[0];
        EXPECT_EQ(hit.m_iStrength, c.iStrength) << c.fReaction;
        EXPECT_EQ(hit.m_fDamage, 10.0f);
        EXPECT_EQ(hit.m_pAttacker, m_pBoss);
        EXPECT_EQ(hit.m_fMagicOnBlocked, 5.0f);
        EXPECT_TRUE(hit.m_bUnbreakable);
    }
    m_pLife->m_Hits.clear();
    // A name that no entity bears leaves the attacker null, but the hit is still dealt.
    Call(m_pHero, "MakeDamage", "ffbsf", 1.0, 0.0, 0, "Nobody", -1.0);
    ASSERT_EQ(m_pLife->m_Hits.size(), 1u);
    EXPECT_EQ(m_pLife->m_Hits[0].m_pAttacker, nullptr);
    // The five table cases took 10 each and this call 1, so 49 is left; the rounded reaction has
    // no part in the damage.
    EXPECT_EQ(m_pLife->GetCurrentLife(), 100.0f - 5.0f * 10.0f - 1.0f);
}

TEST_F(LifeScriptRowsTest, TimesKillsAndProperties) {
    // Two different times, so that a row writing to the other's timer would show.
    Call(m_pHero, "IgnoreDamageFor", "f", 2.0);
    Call(m_pHero, "IgnoreReactionFor", "f", 0.5);
    EXPECT_EQ(m_pLife->GetIgnoreDamageTime(), 2.0f);
    EXPECT_EQ(m_pLife->GetIgnoreReactionTime(), 0.5f);

    bool bValue = true;
    // The last argument chooses the direction: true writes bValue to the property, false reads the
    // property into it.
    EXPECT_TRUE(m_pHero->AccessBoolProperty("CurrentLifeLocked", &bValue, true));
    EXPECT_TRUE(m_pLife->IsKeepLife());
    // Set to true first, so that the false below must come from the property.
    bValue = true;
    EXPECT_TRUE(m_pHero->AccessBoolProperty("IsOnImpact", &bValue, false));
    EXPECT_FALSE(bValue) << "no animation plays";

    // The row takes "play the animation", the record holds "no animation", so 0 arrives as true.
    Call(m_pHero, "ForceDead", "b", 0);
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_TRUE(m_pLife->m_LastDeath.m_bNoDeathAnimation);

    // Revived first, because killing the dead does nothing and the next row would leave no new
    // death to look at.
    m_pLife->SetLife(50.0f, true);
    ASSERT_FALSE(m_pLife->IsDead());
    Call(m_pHero, "DeadAndTeleport", "s", "Boss01");
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_FALSE(m_pLife->m_LastDeath.m_bNoDeathAnimation);
    // The target is only remembered here as the revive point; a later revival makes the move.
    EXPECT_EQ(m_pLife->GetRevivePoint(), m_pBoss);
}

TEST_F(LifeScriptRowsTest, TheShieldRowsReachOnlyADecoy) {
    CEntity* pDecoy = nullptr;
    MakeScripted<CWalkingEntityScriptComponent>("Decoy01", "scripts/decoy.lua", "DecoyNs", &pDecoy);
    Add<CFakeSuccubusLife>(pDecoy, "LIFE");
    // Without the shield's class there is no shield to raise; the row does nothing.
    Call(pDecoy, "GenerateFakeShield", "bf", 1, 0.5);
    // A countdown below 0 means that no destruction is pending.
    EXPECT_LT(pDecoy->GetDestroyCountdown(), 0.0f);
    Call(pDecoy, "DestroyFakeShield", "");
    EXPECT_FLOAT_EQ(pDecoy->GetDestroyCountdown(), CFakeSuccubusLife::kDestroyDelay);
    // Another life leaves the rows unanswered.
    Call(m_pHero, "DestroyFakeShield", "");
    EXPECT_LT(m_pHero->GetDestroyCountdown(), 0.0f);
}

TEST_F(LifeScriptRowsTest, TheEnemyRowsReachOnlyAnEnemyLife) {
    CEntity* pGrunt = nullptr;
    MakeScripted<CWalkingEntityScriptComponent>("Grunt01", "scripts/grunt.lua", "GruntNs", &pGrunt);
    CEnemyLifeComponent* pEnemy = Add<CEnemyLifeComponent>(pGrunt, "LIFE");
    // Made alive by hand, with no damage record, so that the change to the crazy state below
    // starts from a known one.
    pEnemy->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    Call(pGrunt, "SetCanGoCrazy", "b", 1);
    EXPECT_TRUE(pEnemy->HasCrazyParams());
    Call(pGrunt, "ForceCrazyFor", "fbb", 4.0, 0, 1);
    EXPECT_EQ(pEnemy->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
    EXPECT_EQ(pEnemy->GetCrazyTime(), 4.0f);
    bool bValue = false;
    EXPECT_TRUE(pGrunt->AccessBoolProperty("CanDropEnergy", &bValue, false));
    EXPECT_TRUE(bValue);
    // Here false is the value to write, and the life must then refuse energy drops.
    bValue = false;
    EXPECT_TRUE(pGrunt->AccessBoolProperty("CanDropEnergy", &bValue, true));
    EXPECT_FALSE(pEnemy->GetEnergyDropsAllowed());
    // The player's life is no enemy life: the rows leave it alone.
    Call(m_pHero, "ForceCrazyFor", "fbb", 4.0, 0, 0);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
}

TEST_F(LifeScriptRowsTest, ThePlayerLifeRowsSetTheScenarioFlagReviveAndSweetDeath) {
    CEntity* pPlayer = nullptr;
    ASSERT_NE(MakeScripted<CWalkingEntityScriptComponent>("Player01", "scripts/hero.lua", "PlayerNs", &pPlayer),
              nullptr);
    auto* pLife = Add<CPlayerLifeComponent>(pPlayer, "LIFE");
    // The maximum comes first, since SetLife clamps to it.
    pLife->SetMaxLife(100.0f);
    pLife->SetLife(100.0f, false);
    pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    Call(pPlayer, "SetDeadIsControlledByScenario", "b", 1);
    EXPECT_TRUE(pLife->IsDeadControlledByScenario());
    // The share of 0.5 would be 50, but the player is alive at 100 and must neither gain nor lose
    // life.
    Call(pPlayer, "Revive", "fb", 0.5, 1);
    EXPECT_EQ(pLife->GetCurrentLife(), 100.0f) << "the revival heals nothing";
    // Not for a life that is not a player's.
    Call(m_pHero, "SetDeadIsControlledByScenario", "b", 1);
    // Nothing is expected of these two calls except that they run through on a life of another
    // class.
    Call(m_pHero, "Revive", "fb", 0.5, 1);

    // SweetDeath spares an invulnerable character and kills otherwise.
    pLife->SetHitsIgnored(true);
    Call(pPlayer, "SweetDeath", "");
    EXPECT_FALSE(pLife->IsDead());
    pLife->SetHitsIgnored(false);
    Call(pPlayer, "SweetDeath", "");
    EXPECT_TRUE(pLife->IsDead());
}
