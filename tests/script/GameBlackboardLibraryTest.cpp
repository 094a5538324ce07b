// The "Blackboard" library over the game manager's blackboards: reads, writes
// and resets reach "current", the package declarations "savedata", the
// listing any of the three by its exact name; the three blackboard tables.
#include <string>

#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "game/core/script/blackboard/VolatileBlackboardLibrary.h"
#include "script/BlackboardLibrary.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// A luaL_Reg table ends with a row whose name is null. The walk stops there and leaves that row
// out of the count, so a table without it would be read past its end.
int CountRows(const luaL_Reg* pRows) {
    int iCount = 0;
    for (; pRows->name != nullptr; ++pRows) ++iCount;
    return iCount;
}

// Looks in the section list itself. A script read would not do for this check, because reading a
// section creates it.
bool HasSection(CBlackboard& blackboard, const char* pszName) {
    return blackboard.GetSections().Find(CRntString(pszName)) != nullptr;
}

class GameBlackboardLibraryTest : public ScriptApiTest {
protected:
    CBlackboard& Current() { return m_pGame->GetGameBlackboard(); }
    CBlackboard& Checkpoint() { return m_pGame->GetCheckpointBlackboard(); }
    CBlackboard& SaveData() { return m_pGame->GetSaveDataBlackboard(); }
    // The section must exist, because the pointer from GetSection is used without a check. The
    // start value of -1 differs from the 1 that the tests store, so a result of 1 was read from
    // the property.
    int32_t Int(CBlackboard& blackboard, const char* pszSection, const char* pszName) {
        int32_t iValue = -1;
        blackboard.GetSection(CRntString(pszSection))->GetInt(CRntString(pszName), iValue);
        return iValue;
    }
};

}  // namespace

TEST_F(GameBlackboardLibraryTest, TheThreeTablesHoldTenEightAndSixFunctions) {
    EXPECT_EQ(CountRows(GetBlackboardScriptFunctions()), 10);
    EXPECT_EQ(CountRows(GetProfileBlackboardFunctions()), 8);
    EXPECT_EQ(CountRows(GetVolatileBlackboardFunctions()), 6);
    // The counts above look at the C tables. This loop looks from the Lua side, where each of the
    // ten names must be a function in the global Blackboard table.
    for (const char* pszName : {"AddPackage", "SetDefaultPackage", "Load", "ExistsProps", "ExistsProp", "GetProp",
                                "SetProp", "Reset", "ResetWithExceptionList", "Log"}) {
        EXPECT_EQ(Eval(std::string("type(Blackboard.") + pszName + ")"), "function") << pszName;
    }
}

TEST_F(GameBlackboardLibraryTest, ReadsCreateTheSectionAndWritesReachCurrent) {
    // select('#', ...) counts the values a call returns, so "0" means that GetProp returned
    // nothing at all; a returned nil would count as 1.
    EXPECT_EQ(Eval("select('#', Blackboard.GetProp('Sec', 'Missing'))"), "0");
    // No write has named "Sec" yet, so the section can only have come from the reads.
    EXPECT_EQ(Eval("Blackboard.ExistsProps('Sec')"), "true");
    EXPECT_TRUE(HasSection(Current(), "Sec"));

    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Count', 'i', 3)"), "");
    // The property already holds the integer 3, and a write of another type leaves it alone: the
    // read below still gives 3, not 2.5.
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Count', 'f', 2.5)"), "");
    EXPECT_EQ(Eval("Blackboard.GetProp('Sec', 'Count')"), "3");
    // The type text must match as a whole. "bb" begins with the valid letter "b" but writes
    // nothing, so Flag does not exist afterwards.
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Flag', 'bb', true)"), "");
    EXPECT_EQ(Eval("Blackboard.ExistsProp('Sec', 'Flag')"), "false");
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Name', 's', 'Hero')"), "");
    EXPECT_EQ(Eval("Blackboard.GetProp('Sec', 'Name')"), "Hero");

    // Only the current blackboard is written.
    EXPECT_FALSE(HasSection(Checkpoint(), "Sec"));
    EXPECT_FALSE(HasSection(SaveData(), "Sec"));
    EXPECT_FALSE(HasSection(m_pGame->GetProfileBlackboard(), "Sec"));
}

TEST_F(GameBlackboardLibraryTest, EqualWritesMarkNothingAndALockedBlackboardTakesNone) {
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Flag', 'b', true)"), "");
    // Clears the mark left by the first write, so that the check below speaks only of the second
    // write of the same value.
    Current().ClearModified();
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Flag', 'b', true)"), "");
    EXPECT_FALSE(Current().GetSection(CRntString("Sec"))->IsModified());

    // The four writes cover a change to an existing property, two new properties in an existing
    // section and a property in a new section. The lock drops them without raising a script error,
    // which is why Run still gives an empty text.
    Current().m_bReadOnly = true;
    ASSERT_EQ(Run("Blackboard.SetProp('Sec', 'Flag', 'b', false)"
                  "; Blackboard.SetProp('Sec', 'Name', 's', 'Mage')"
                  "; Blackboard.SetProp('Sec', 'Count', 'i', 4)"
                  "; Blackboard.SetProp('Other', 'Ratio', 'f', 0.5)"),
              "");
    Current().m_bReadOnly = false;
    EXPECT_EQ(Eval("Blackboard.GetProp('Sec', 'Flag')"), "true");
    EXPECT_EQ(Eval("Blackboard.ExistsProp('Sec', 'Name')"), "false");
    EXPECT_EQ(Eval("Blackboard.ExistsProp('Sec', 'Count')"), "false");
    EXPECT_FALSE(Current().GetSection(CRntString("Sec"))->IsModified());
}

TEST_F(GameBlackboardLibraryTest, ResetsWorkOnCurrent) {
    // Each section holds the same property and value, so only the section's name can decide what a
    // reset keeps.
    for (const char* pszSection : {"Inventory", "RoomA", "Boss01"}) Current().SetInt(CRntString(pszSection), "n", 1);
    Checkpoint().SetInt(CRntString("RoomA"), "n", 1);
    // The list names the sections to keep. Inventory stays with its value, while RoomA and Boss01
    // go; the RoomA of the checkpoint blackboard is not touched.
    ASSERT_EQ(Run("Blackboard.ResetWithExceptionList({'Inventory'})"), "");
    EXPECT_TRUE(HasSection(Current(), "Inventory"));
    EXPECT_EQ(Int(Current(), "Inventory", "n"), 1);
    EXPECT_FALSE(HasSection(Current(), "RoomA"));
    EXPECT_FALSE(HasSection(Current(), "Boss01"));
    EXPECT_TRUE(HasSection(Checkpoint(), "RoomA"));

    ASSERT_EQ(Run("Blackboard.Reset()"), "");
    EXPECT_EQ(Current().GetSections().GetCount(), 0);
    EXPECT_TRUE(HasSection(Checkpoint(), "RoomA"));
}

TEST_F(GameBlackboardLibraryTest, PackagesAreDeclaredOnTheSaveData) {
    ASSERT_EQ(Run("Blackboard.AddPackage('world', {'RoomA', 'RoomB'}); Blackboard.SetDefaultPackage('misc')"), "");
    EXPECT_EQ(Current().GetPackages().GetCount(), 0);
    // The two packages are "world" and the default one, "misc".
    ASSERT_EQ(SaveData().GetPackages().GetCount(), 2);
    // Both sections are made after the declarations and get their package by name: RoomB is in the
    // list of "world", while Other is in no list and falls to the default "misc".
    SaveData().SetInt(CRntString("RoomB"), "n", 1);
    SaveData().SetInt(CRntString("Other"), "n", 1);
    EXPECT_STREQ(SaveData().GetSection(CRntString("RoomB"))->GetPackage()->m_sName.CStr(), "world");
    EXPECT_STREQ(SaveData().GetSection(CRntString("Other"))->GetPackage()->m_sName.CStr(), "misc");
    // A wrong argument reads nothing and declares nothing.
    ASSERT_EQ(Run("Blackboard.AddPackage('more'); Blackboard.SetDefaultPackage('a', 'b')"), "");
    EXPECT_EQ(SaveData().GetPackages().GetCount(), 2);
}

TEST_F(GameBlackboardLibraryTest, LogTakesTheThreeKindsExactly) {
    // One section is put in first, so that the count at the end shows that logging neither adds
    // nor removes any.
    Current().SetInt(CRntString("Sec"), "n", 1);
    for (const char* pszKind : {"current", "checkpoint", "savedata", "Current", "other"}) {
        SCOPED_TRACE(pszKind);
        EXPECT_EQ(Eval(std::string("select('#', Blackboard.Log('") + pszKind + "'))"), "0");
    }
    // One argument too many is passed over in silence, while a missing one raises an argument
    // error.
    EXPECT_EQ(Eval("select('#', Blackboard.Log('current', 1))"), "0");
    EXPECT_NE(Eval("Blackboard.Log()").find("bad argument #1 to 'Log'"), std::string::npos);
    EXPECT_EQ(Current().GetSections().GetCount(), 1);
}
