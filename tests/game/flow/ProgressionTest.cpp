// Progression definitions: their running starts, the level for an experience,
// refused duplicates and class names that make no definition.
#include "tests/game/flow/FlowTestSupport.h"

#include "game/core/types/Props.h"
#include "game/flow/ProgressionDefinition.h"

using base::global::CRntString;

namespace {

// Gives the tests a short way to declare an item through LoadProgressionDef, which is called with
// a property table and a class name. Order matters: each accepted declaration is appended, and its
// running start follows from the costs before it.
class ProgressionTest : public FlowTest {
protected:
    // Declares an item as the script does, with its class name.
    bool Declare(const char* szItemID, float fPX, const char* szClass = "CProgressionDefinition") {
        // The table is gone when this helper returns, so a definition has to hold its own values.
        // The tests read them afterwards.
        CProps table;
        table.SetString(CRntString("sItemID"), szItemID);
        table.SetFloat(CRntString("fPX"), fPX);
        table.SetString(CRntString("sText"), "#GUI_ITEM");
        return m_pManager->LoadProgressionDef(&table, CRntString(szClass));
    }
};

TEST_F(ProgressionTest, DefinitionsKeepDeclarationOrderWithTheirRunningStarts) {
    ASSERT_TRUE(Declare("Whip2", 100.0f));
    ASSERT_TRUE(Declare("Dash", 200.0f));
    ASSERT_TRUE(Declare("Whip3", 300.0f));
    const auto& defs = m_pManager->GetProgressionDefs();
    ASSERT_EQ(defs.GetCount(), 3u);
    const char* ids[] = {"Whip2", "Dash", "Whip3"};
    // A running start is the sum of the costs declared earlier: 0, then 100, then 100 + 200 = 300.
    // The item's own cost is not in it.
    const float starts[] = {0.0f, 100.0f, 300.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(defs[i]->m_sItemID.CStr(), ids[i]);
        EXPECT_FLOAT_EQ(defs[i]->GetRunningStart(), starts[i]) << i;
        EXPECT_EQ(defs[i]->GetIndex(), static_cast<int32_t>(i));
        EXPECT_STREQ(defs[i]->m_sText.CStr(), "#GUI_ITEM");
    }
}

TEST_F(ProgressionTest, ExperienceBeforeSumsTheEarlierCostsAndALaterLowerCaseTwinIsRefused) {
    struct SCase {
        const char* szItemID;
        float fPX;
        float fBefore;
    };
    // The third start is 100 + 250 = 350, and the cost of C itself plays no part.
    const SCase cases[] = {{"A", 100.0f, 0.0f}, {"B", 250.0f, 100.0f}, {"C", 50.0f, 350.0f}};
    for (const SCase& c : cases) ASSERT_TRUE(Declare(c.szItemID, c.fPX)) << c.szItemID;
    // "b" meets the existing "B", so it is refused and the list below must still hold three
    // entries with unchanged starts.
    EXPECT_FALSE(Declare("b", 10.0f));
    const auto& defs = m_pManager->GetProgressionDefs();
    ASSERT_EQ(defs.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(defs[i]->m_sItemID.CStr(), cases[i].szItemID);
        EXPECT_FLOAT_EQ(defs[i]->GetRunningStart(), cases[i].fBefore) << i;
        EXPECT_EQ(defs[i]->GetIndex(), static_cast<int32_t>(i));
    }
}

TEST_F(ProgressionTest, LevelCountsTheTotalsTheExperienceReaches) {
    // Without definitions there is no total to reach, so any experience gives level 1.
    EXPECT_EQ(m_pManager->GetLevelForExperience(0), 1);
    EXPECT_EQ(m_pManager->GetLevelForExperience(5000), 1);
    Declare("Whip2", 100.0f);
    Declare("Dash", 200.0f);
    Declare("Whip3", 300.0f);
    struct SCase {
        int32_t iExperience;
        int32_t iLevel;
    };
    // The totals to reach are 100, 300 and 600, and the level is one plus the number of totals
    // reached. 299 reaches one total and gives 2, and 300 meets the second exactly and gives 3.
    // Negative experience stays at level 1, and beyond the last total the level stays at 4.
    const SCase cases[] = {{-1, 1}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {599, 3}, {600, 4}, {10000, 4}};
    for (const SCase& c : cases) EXPECT_EQ(m_pManager->GetLevelForExperience(c.iExperience), c.iLevel) << c.iExperience;
}

TEST_F(ProgressionTest, FirstItemWithoutCostIsReachedAtOnce) {
    // A cost of 0 makes the first total 0, which no experience at all already reaches, so the
    // level starts at 2. The second total is 0 + 50.
    Declare("Start", 0.0f);
    Declare("Next", 50.0f);
    EXPECT_EQ(m_pManager->GetLevelForExperience(0), 2);
    EXPECT_EQ(m_pManager->GetLevelForExperience(49), 2);
    EXPECT_EQ(m_pManager->GetLevelForExperience(50), 3);
}

TEST_F(ProgressionTest, RepeatedItemIdIsRefusedInAnyLetterCase) {
    EXPECT_TRUE(Declare("Dash", 100.0f));
    EXPECT_FALSE(Declare("DASH", 400.0f));
    EXPECT_FALSE(Declare("Dash", 400.0f));
    ASSERT_EQ(m_pManager->GetProgressionDefs().GetCount(), 1u);
    // The first declaration wins: its cost of 100 is not overwritten by the refused 400.
    EXPECT_FLOAT_EQ(m_pManager->GetProgressionDefs()[0]->m_fPX, 100.0f);
    // The refused ones add nothing to the running totals.
    EXPECT_TRUE(Declare("Whip2", 100.0f));
    // The start is 100. Had a refused cost of 400 been counted, it would be 500 or more.
    EXPECT_FLOAT_EQ(m_pManager->GetProgressionDefs()[1]->GetRunningStart(), 100.0f);
}

TEST_F(ProgressionTest, NoTableOrNoDefinitionClassAddsNothingAndAnswersTrue) {
    // False is kept for a refused duplicate. Having nothing to declare is not a refusal, so the
    // answer is true although no definition is added.
    EXPECT_TRUE(m_pManager->LoadProgressionDef(nullptr, CRntString("CProgressionDefinition")));
    EXPECT_TRUE(Declare("Dash", 100.0f, "CNoSuchDefinition"));
    // A class that exists but is no progression definition.
    EXPECT_TRUE(Declare("Dash", 100.0f, "CTestCharClass"));
    EXPECT_EQ(m_pManager->GetProgressionDefs().GetCount(), 0u);
}

TEST_F(ProgressionTest, ClearDeletesEveryDefinition) {
    Declare("Dash", 100.0f);
    // The weak reference shows that the object itself is deleted, which an empty list alone would
    // not prove.
    base::global::CWeakPtr<CTypedObject> weak(m_pManager->GetProgressionDefs()[0]->GetWeakRefTarget());
    m_pManager->ClearProgressionDefs();
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetProgressionDefs().GetCount(), 0u);
    EXPECT_EQ(m_pManager->GetLevelForExperience(1000), 1);
    // A later declaration starts the list again.
    EXPECT_TRUE(Declare("Dash", 100.0f));
    // The id "Dash" is free again after the clear, and the running total starts over at 0.
    EXPECT_FLOAT_EQ(m_pManager->GetProgressionDefs()[0]->GetRunningStart(), 0.0f);
}

}  // namespace
