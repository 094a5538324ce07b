// The target family's script rows, called as scripts call them: the walking
// properties "Target" and "TargetOnlyPlayer" and the method "GetScrollID".
#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "game/components/ai/target/CreatureTargetComponent.h"
#include "game/components/ai/target/KnightComponent.h"
#include "game/components/ai/target/TargetStartup.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;

namespace {

// Calls the grunt's script rows by name through the walking script component and checks the answer
// against the game component behind it. Each test starts with that game component absent, so the
// neutral answer is checked first, then adds it and asks again. SetUp brings up the script world
// before the targets and TearDown takes them down in the reverse order, because the grunt and the
// hero are made in that world.
class TargetScriptRowTest : public ScriptMethodTest {
protected:
    void SetUp() override {
        ScriptMethodTest::SetUp();
        StartTargets();
        m_pWalker = MakeScripted<CWalkingEntityScriptComponent>("Grunt01", "scripts/grunt.lua", "GruntNs", &m_pGrunt);
        ASSERT_NE(m_pWalker, nullptr);
        m_pHero = m_pGame->CreateEntity("Hero", true);
    }
    void TearDown() override {
        StopTargets();
        ScriptMethodTest::TearDown();
    }

    CWalkingEntityScriptComponent* m_pWalker = nullptr;
    CEntity* m_pGrunt = nullptr;
    CEntity* m_pHero = nullptr;
};

TEST_F(TargetScriptRowTest, TargetNamesTheHeldEntityAndTargetOnlyPlayerSetsTheLock) {
    // Both start values are chosen to show a write: "unchanged" has to become the empty string, so
    // a call that returned true without filling the name would fail here.
    CRntString sName("unchanged");
    bool bLock = true;
    EXPECT_TRUE(m_pWalker->AccessStringProperty("Target", sName, false));
    EXPECT_STREQ(sName.CStr(), "") << "no target component";
    m_pWalker->AccessBoolProperty("TargetOnlyPlayer", bLock, true);  // nothing to lock: nothing happens

    CTestTargetComponent* pTarget = Add<CTestTargetComponent>(m_pGrunt, "TARGETCOMP");
    // Puts the hero in as the held target directly, so the name read back depends on the row alone
    // and not on any search for a target.
    pTarget->ForceTarget(m_pHero);
    EXPECT_TRUE(m_pWalker->AccessStringProperty("Target", sName, false));
    EXPECT_STREQ(sName.CStr(), m_pHero->GetName().CStr());
    // The last argument picks the direction: false reads into sName, true writes from it. The name
    // can be read but a write is refused.
    EXPECT_FALSE(m_pWalker->AccessStringProperty("Target", sName, true)) << "read-only";

    // bLock still holds the true it started with, since the earlier write without a target
    // component took it as input. The lock is then read from the component itself, not back
    // through the property.
    EXPECT_TRUE(m_pWalker->AccessBoolProperty("TargetOnlyPlayer", bLock, true));
    EXPECT_TRUE(pTarget->IsTargetOnlyPlayer());
    bLock = false;
    EXPECT_TRUE(m_pWalker->AccessBoolProperty("TargetOnlyPlayer", bLock, true));
    EXPECT_FALSE(pTarget->IsTargetOnlyPlayer());
}

TEST_F(TargetScriptRowTest, GetScrollIDAnswersTheKnightsNumberOnlyWithAKnightComponent) {
    // The return value is the number of results pushed, so 0 means the script gets nothing at all,
    // not the number zero.
    EXPECT_EQ(Call(m_pGrunt, "GetScrollID", ""), 0);
    CKnightComponent* pKnight = Add<CKnightComponent>(m_pGrunt, "KNIGHT");
    base::file::CRntFile params;
    // The 7 goes in as a packed integer and comes out as the single number result "n:7".
    params.WriteFormat("i", 7);
    pKnight->SetScenarioParams(params);
    EXPECT_EQ(Call(m_pGrunt, "GetScrollID", "i", 1), 1) << "any arguments";
    EXPECT_EQ(m_results, std::vector<std::string>{"n:7"});
}

}  // namespace
