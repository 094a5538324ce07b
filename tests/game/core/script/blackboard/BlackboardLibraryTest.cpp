// The "ProfileBlackboard" and "VolatileBlackboard" script libraries over two
// blackboards of the test.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "game/core/script/blackboard/VolatileBlackboardLibrary.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// The access struct holds plain function pointers with no context argument, so the callbacks reach
// the fixture's blackboards through these globals. Setting one to null makes the library see no
// blackboard.
CBlackboard* g_pProfile = nullptr;
CBlackboard* g_pVolatile = nullptr;
CBlackboard* Profile() { return g_pProfile; }
CBlackboard* Volatile() { return g_pVolatile; }

class BlackboardLibraryTest : public ScriptStateFixture {
protected:
    // The base SetUp runs last, so the access functions and API tables are already in place when
    // the script state is set up. The previous access is kept for TearDown.
    void SetUp() override {
        g_pProfile = &m_profile;
        g_pVolatile = &m_volatile;
        SBlackboardScriptAccess access;
        access.pfnProfile = Profile;
        access.pfnVolatile = Volatile;
        m_oldAccess = SetBlackboardScriptAccess(access);
        SScriptApiTables tables;
        tables.pProfileBlackboard = GetProfileBlackboardFunctions();
        tables.pVolatileBlackboard = GetVolatileBlackboardFunctions();
        SetScriptApiTables(tables);
        ScriptStateFixture::SetUp();
    }
    // Goes in the reverse order: the script state is taken down while the tables, the access and
    // both blackboards still exist. Afterwards nothing global points at members of this fixture,
    // which end with the test.
    void TearDown() override {
        ScriptStateFixture::TearDown();
        SetScriptApiTables(SScriptApiTables());
        SetBlackboardScriptAccess(m_oldAccess);
        g_pProfile = g_pVolatile = nullptr;
    }
    // Find only looks the name up, so asking does not make the section; the tests below depend on
    // that to tell whether a script call made it.
    bool HasSection(CBlackboard& blackboard, const char* pszName) {
        return blackboard.GetSections().Find(CRntString(pszName)) != nullptr;
    }
    // Gives the letter a value is stored under, or 'n' when the section has no such value.
    char Letter(CBlackboard& blackboard, const char* pszSection, const char* pszName) {
        return static_cast<char>(
            blackboard.GetSection(CRntString(pszSection))->GetProps()->GetType(CRntString(pszName)));
    }

    CBlackboard m_profile;
    CBlackboard m_volatile;
    SBlackboardScriptAccess m_oldAccess;
};

}  // namespace

TEST_F(BlackboardLibraryTest, ExistenceChecks) {
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProps('X')"), "false");
    EXPECT_FALSE(HasSection(m_profile, "X"));
    // The answer is false, yet asking for a property makes its section: the ExistsProps question
    // that gave false above gives true right after.
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProp('X', 'v')"), "false");
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProps('X')"), "true");
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProps('x')"), "true");
    // Nothing was set in X, but a section comes with an 'ID' of its own, which holds the section's
    // name (read back as "S" in the next test).
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProp('X', 'ID')"), "true");
    // A read failure (a wrong count) answers false; a missing name is an argument error.
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProps('X', 1)"), "false");
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProp('X', 'ID', 1)"), "false");
    EXPECT_NE(Eval("ProfileBlackboard.ExistsProps()").find("bad argument #1 to 'ExistsProps'"), std::string::npos);
    // The two libraries work on their own blackboards.
    EXPECT_EQ(Eval("VolatileBlackboard.ExistsProps('X')"), "false");
    // These two functions belong to the profile library only, so the fields read as nil here.
    EXPECT_EQ(Eval("VolatileBlackboard.Load"), "nil");
    EXPECT_EQ(Eval("VolatileBlackboard.ResetWithExceptionList"), "nil");
}

TEST_F(BlackboardLibraryTest, SetAndGetKeepEachValuesLetter) {
    // The second set of n asks for another letter and is refused without an error. The last call
    // passes numbers as section and name, which Lua turns into the strings '1' and '2'.
    ASSERT_EQ(Run("VolatileBlackboard.SetProp('S', 'n', 'i', 5)"
                  "; VolatileBlackboard.SetProp('S', 'n', 'f', 1.0)"
                  "; VolatileBlackboard.SetProp('S', 'half', 'i', 2.5)"
                  "; VolatileBlackboard.SetProp('S', 'on', 'b', 0)"
                  "; VolatileBlackboard.SetProp('S', 'off', 'b', false)"
                  "; VolatileBlackboard.SetProp('S', 'ratio', 'f', 0.1)"
                  "; VolatileBlackboard.SetProp('S', 'text', 's', string.rep('a', 200))"
                  "; VolatileBlackboard.SetProp(1, 2, 's', 3)"),
              "");
    EXPECT_EQ(Letter(m_volatile, "S", "n"), 'i');
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'n')"), "5");
    // An 'i' value drops the fraction: 2.5 is stored as 2.
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'half')"), "2");
    // Follows Lua's truth rule, where only nil and false are false, so the number 0 is stored as
    // true.
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'on')"), "true");
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'off')"), "false");
    // Seventeen digits show that the value went through a float: 0.1 comes back as the nearest
    // single-precision number.
    EXPECT_EQ(Eval("string.format('%.17g', VolatileBlackboard.GetProp('S', 'ratio'))"), "0.10000000149011612");
    // Of the 200 characters 127 are kept, the limit of a text slot in a property block.
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'text')"), std::string(127, 'a'));
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('S', 'ID')"), "S");
    EXPECT_EQ(Eval("VolatileBlackboard.GetProp('1', '2')"), "3");
    // select('#') counts the results, which tells a call that returns nothing from one that
    // returns nil.
    EXPECT_EQ(Eval("select('#', VolatileBlackboard.GetProp('S', 'missing'))"), "0");
    EXPECT_EQ(Eval("select('#', VolatileBlackboard.GetProp('S', 'n', 1))"), "0");
    EXPECT_FALSE(HasSection(m_profile, "S"));
}

TEST_F(BlackboardLibraryTest, RefusedSetsChangeNothing) {
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('S', 'n', 'i', 5)"), "");
    // Clears the flag raised by the first set, so that IsModified at the end speaks for the
    // refused calls alone.
    m_profile.ClearModified();
    // Two letters: nothing happens at all, not even the section.
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('T', 'n', 'ii', 5)"), "");
    EXPECT_FALSE(HasSection(m_profile, "T"));
    // An unknown letter or c: the section is made, no value.
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('U', 'n', 'c', 5)"), "");
    EXPECT_TRUE(HasSection(m_profile, "U"));
    // The expected 'n' is the letter for "no value"; the property's name is the same character by
    // coincidence.
    EXPECT_EQ(Letter(m_profile, "U", "n"), 'n');
    // A type change is refused before the value is read: any value, or none, passes.
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('S', 'n', 'b')"), "");
    // A table cannot be read as a string, so this call would raise an argument error if the value
    // were looked at.
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('S', 'n', 's', {})"), "");
    EXPECT_EQ(Eval("ProfileBlackboard.GetProp('S', 'n')"), "5");
    EXPECT_FALSE(m_profile.GetSection(CRntString("S"))->IsModified());
}

TEST_F(BlackboardLibraryTest, SetPropArgumentErrors) {
    // An explicit nil and a missing argument are both refused for a boolean, but Lua words them
    // differently: "nil" against "no value".
    EXPECT_EQ(Run("ProfileBlackboard.SetProp('S', 'b', 'b', nil)"),
              "test:1: bad argument #4 to 'SetProp' (boolean expected, got nil)");
    EXPECT_EQ(Run("ProfileBlackboard.SetProp('S', 'b', 'b')"),
              "test:1: bad argument #4 to 'SetProp' (boolean expected, got no value)");
    EXPECT_EQ(Run("ProfileBlackboard.SetProp('S', 'f', 'f', 'x')"),
              "test:1: bad argument #4 to 'SetProp' (number expected, got string)");
    EXPECT_EQ(Run("ProfileBlackboard.SetProp({}, 'f', 'f', 1)"),
              "test:1: bad argument #1 to 'SetProp' (string expected, got table)");
    // The errors come before anything is stored, so b still has no value.
    EXPECT_EQ(Letter(m_profile, "S", "b"), 'n');
}

TEST_F(BlackboardLibraryTest, ResetAndExceptionList) {
    ASSERT_EQ(Run("for _, s in ipairs({'Keep', 'keep', 'Drop'}) do ProfileBlackboard.SetProp(s, 'v', 'i', 1) end"), "");
    EXPECT_EQ(m_profile.GetSections().GetCount(), 2);  // section names ignore case
    // Sections named in the list survive and the others are removed.
    ASSERT_EQ(Run("ProfileBlackboard.ResetWithExceptionList({'Keep'})"), "");
    EXPECT_TRUE(HasSection(m_profile, "Keep"));
    EXPECT_FALSE(HasSection(m_profile, "Drop"));
    // A read failure does nothing.
    ASSERT_EQ(Run("ProfileBlackboard.ResetWithExceptionList()"), "");
    EXPECT_TRUE(HasSection(m_profile, "Keep"));

    // Log only has to run without an error here. Reset then empties the volatile blackboard, and
    // the profile one keeps its section.
    ASSERT_EQ(Run("VolatileBlackboard.SetProp('A', 'v', 'i', 1); VolatileBlackboard.Log(); VolatileBlackboard.Reset()"),
              "");
    EXPECT_EQ(Eval("VolatileBlackboard.ExistsProps('A')"), "false");
    EXPECT_TRUE(HasSection(m_profile, "Keep"));
    ASSERT_EQ(Run("ProfileBlackboard.Reset()"), "");
    EXPECT_EQ(m_profile.GetSections().GetCount(), 0);
}

TEST_F(BlackboardLibraryTest, LoadReadsTheProfileFile) {
    ::mkdir("bbroot", 0755);
    // A file left by an earlier run would make the first Load below succeed.
    std::remove("bbroot/pkprfl.bqvsv");
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    base::global::CStrId deviceName("rom");
    // Maps the device "rom" to the folder and makes it the default for reading, so Load finds
    // bbroot/pkprfl.bqvsv from the name and extension set on the blackboard.
    pFiles->AddDevice(deviceName,
                      base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, deviceName, "bbroot/"));
    pFiles->SetDefaultReadDevice(deviceName);
    m_profile.m_sFileName = "pkprfl";
    m_profile.m_sFileExtension = ".bqvsv";

    // No file: no result, and the blackboard is empty.
    m_profile.SetInt(CRntString("Old"), CRntString("v"), 1);
    EXPECT_EQ(Eval("select('#', ProfileBlackboard.Load())"), "0");
    EXPECT_EQ(m_profile.GetSections().GetCount(), 0);

    // A second blackboard produces the file's bytes, so the test needs no stored fixture and reads
    // back what Save writes.
    CBlackboard saved;
    saved.SetInt(CRntString("Options"), CRntString("volume"), 7);
    base::file::CRntFile stream;
    ASSERT_TRUE(saved.Save(stream));
    {
        // The inner block closes the stream, which puts all bytes on disk before Load opens the
        // file.
        std::ofstream out("bbroot/pkprfl.bqvsv", std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    }
    EXPECT_EQ(Eval("ProfileBlackboard.Load()"), "true");
    EXPECT_EQ(Eval("ProfileBlackboard.GetProp('Options', 'volume')"), "7");

    // The file manager is a single shared instance, so the device is removed and the instance
    // destroyed to keep later tests from reading bbroot.
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
}

TEST_F(BlackboardLibraryTest, WithoutBlackboardsTheFunctionsDoNothing) {
    // Works after SetUp because the library asks the callback at each call and does not keep the
    // pointer from the start.
    g_pProfile = nullptr;
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProps('X')"), "false");
    EXPECT_EQ(Eval("ProfileBlackboard.ExistsProp('X', 'v')"), "false");
    EXPECT_EQ(Eval("select('#', ProfileBlackboard.GetProp('X', 'v'))"), "0");
    EXPECT_EQ(Eval("select('#', ProfileBlackboard.Load())"), "0");
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('X', 'v', 'i', 1); ProfileBlackboard.Reset()"), "");
    // The blackboard object itself still exists and shows that SetProp did not reach it by another
    // way.
    EXPECT_EQ(m_profile.GetSections().GetCount(), 0);
}

TEST_F(BlackboardLibraryTest, ResetIsOfferedForTheGameTable) {
    // Registers the library's reset as a global function, which shows that it also works outside
    // the ProfileBlackboard table.
    lua_register(L, "ResetProfileBlackboard", ProfileBlackboardReset);
    ASSERT_EQ(Run("ProfileBlackboard.SetProp('A', 'v', 'i', 1); ResetProfileBlackboard()"), "");
    EXPECT_EQ(m_profile.GetSections().GetCount(), 0);
}
