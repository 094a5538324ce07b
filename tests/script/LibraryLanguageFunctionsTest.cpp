// The libraries, data-file and language family from scripts: library names
// from paths, imports run once, the file query's table, the language by its
// name and the literal texts.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/flow/literals/LiteralTable.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// The literal table is a singleton, so it is destroyed after each test; texts parsed by one test
// do not reach the next.
class LibraryLanguageFunctionsTest : public ScriptApiTest {
protected:
    void TearDown() override {
        CLiteralTable::DestroyInstance();
        ScriptApiTest::TearDown();
    }
    CLuaLibraryManager& Libraries() { return *CLuaLibraryManager::GetInstance(); }
};

}  // namespace

TEST_F(LibraryLanguageFunctionsTest, ImportsNameTheLibraryAfterThePathAndRunOnce) {
    // The body writes to "menu" without creating it, so the import has to make the global table
    // before it runs the script, and call menu.main afterwards. The file is stored as ".lc" but
    // imported by its ".lua" name.
    PutScript("ui/menu.lc",
              "runs = (runs or 0) + 1; menu.kind = 'menu'; function menu.main() mains = (mains or 0) + 1 end");
    PutScript("scripts/noextension.lc", "runs = 100");
    // A path without an extension is turned down quietly: no error, no library entry, and the
    // script, which would set runs to 100, is not run.
    ASSERT_EQ(Run("Game.ImportLibrary('scripts/noextension')"), "");
    EXPECT_EQ(Libraries().GetLibraryCount(), 0);
    EXPECT_EQ(Eval("runs"), "nil");

    ASSERT_EQ(Run("Game.ImportLibrary('ui/menu.lua')"), "");
    ASSERT_NE(Libraries().FindLibrary(CRntString("menu")), nullptr);
    EXPECT_STREQ(Libraries().FindLibrary(CRntString("menu"))->m_sPath.CStr(), "ui/menu.lua");
    // Reads as kind "menu", runs 1 and mains 1: body and entry function each ran once.
    EXPECT_EQ(Eval("menu.kind .. runs .. mains"), "menu11");

    PutScript("a.lc", "A = A or {}; count = (count or 0) + 1");
    // The second import of the same name finds the library there and does not run the file again,
    // so count stays 1.
    ASSERT_EQ(Run("Game.ImportLibraryWithName('a.lua', 'A'); Game.ImportLibraryWithName('a.lua', 'A')"), "");
    EXPECT_EQ(Eval("count"), "1");
    // Nothing is run again by the reload, and it answers false.
    EXPECT_EQ(Eval("Game.ReloadLuaScripts()"), "false");
    EXPECT_EQ(Eval("count .. runs"), "11");
    // The two entries are "menu" and "A"; the refused path and the reload added none.
    EXPECT_EQ(Libraries().GetLibraryCount(), 2);
}

TEST_F(LibraryLanguageFunctionsTest, DoFileRunsEachTimeWithoutAnEntry) {
    PutScript("once.lc", "done = (done or 0) + 1");
    // DoFile keeps no record of what it ran, so the same file runs on each call and the library
    // count stays 0.
    ASSERT_EQ(Run("Game.DoFile('once.lua'); Game.DoFile('once.lua')"), "");
    EXPECT_EQ(Eval("done"), "2");
    EXPECT_EQ(Libraries().GetLibraryCount(), 0);
}

TEST_F(LibraryLanguageFunctionsTest, ReleasesClearTheGlobals) {
    PutScript("a.lc", "x = 1");
    PutScript("b.lc", "x = 2");
    // Neither script mentions its library's table, so LibA and LibB can only have come from the
    // import.
    ASSERT_EQ(Run("Game.ImportLibraryWithName('a.lua', 'LibA'); Game.ImportLibraryWithName('b.lua', 'LibB')"), "");
    ASSERT_EQ(Run("Game.ReleaseLibrary('Unknown'); Game.ReleaseLibrary('LibA')"), "");
    // "niltable" is nil for LibA followed by table for LibB: the release cleared the one named
    // library, and the unknown name before it raised no error.
    EXPECT_EQ(Eval("type(LibA) .. type(LibB)"), "niltable");
    // A failed read (a missing name is an argument error; a wrong count does nothing).
    ASSERT_EQ(Run("Game.ReleaseLibrary('LibB', 1)"), "");
    EXPECT_EQ(Eval("type(LibB)"), "table");
    ASSERT_EQ(Run("Game.LogLUALibraries(); Game.ReleaseAllLUALibraries()"), "");
    // Releasing all clears the globals as well as the manager's entries, which the count below
    // checks.
    EXPECT_EQ(Eval("type(LibB)"), "nil");
    EXPECT_EQ(Libraries().GetLibraryCount(), 0);
}

TEST_F(LibraryLanguageFunctionsTest, FileInfoTellsSizeAndAgeOfAFileFound) {
    ::mkdir("libinfo_root", 0755);
    {
        // The 300 bytes written here are the Size expected from the script. The stream's own block
        // closes the file before it is queried.
        std::ofstream out("libinfo_root/data.bin", std::ios::binary);
        out << std::string(300, 'x');
    }
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    base::global::CStrId deviceName("rom");
    pFiles->AddDevice(deviceName,
                      base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, deviceName, "libinfo_root/"));
    // The script names carry no device, so the default read device decides where they are looked
    // up: 'data.bin' becomes libinfo_root/data.bin.
    pFiles->SetDefaultReadDevice(deviceName);

    // The loop counts the fields, so this proves that a missing file gives a table with Exists and
    // nothing else, not a nil or a Size of 0.
    EXPECT_EQ(RunFor("local n = 0; for k, v in pairs(Game.GetFileInfo('missing.bin')) do n = n + 1; r = k .. '=' .. "
                     "tostring(v) end; r = r .. ',' .. n"),
              "Exists=false,1");
    // The age depends on when the test runs, so it is checked against a range, while Exists and
    // Size are compared exactly.
    EXPECT_EQ(RunFor("local t = Game.GetFileInfo('data.bin'); r = tostring(t.Exists) .. ',' .. t.Size .. ',' .. "
                     "tostring(t.TimeFromLastModification >= 0 and t.TimeFromLastModification < 86400)"),
              "true,300,true");

    // The file manager is shared by the program, so the device and the manager are removed again.
    // The directory stays behind; mkdir's result is not checked, so finding it there on the next
    // run does no harm.
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::remove("libinfo_root/data.bin");
}

TEST_F(LibraryLanguageFunctionsTest, LanguagesAreChosenByTheirWholeNameInAnyCase) {
    // Before a language is chosen both answers are empty strings, which leaves the bare separator.
    EXPECT_EQ(Eval("Game.GetCurrentLanguage() .. '|' .. Game.GetCurrentLanguageSuffix()"), "|");
    ASSERT_EQ(Run("Game.SetCurrentLanguage('german')"), "");
    EXPECT_EQ(Eval("Game.GetCurrentLanguage() .. '|' .. Game.GetCurrentLanguageSuffix()"), "GERMAN|Ger");
    // Neither the language's own name for itself nor the beginning of a valid name matches, and a
    // failed choice keeps the current language.
    ASSERT_EQ(Run("Game.SetCurrentLanguage('Deutsch'); Game.SetCurrentLanguage('germa')"), "");
    EXPECT_EQ(Eval("Game.GetCurrentLanguage()"), "GERMAN");
    ASSERT_EQ(Run("Game.SetCurrentLanguage('PORTUGUESE')"), "");
    EXPECT_EQ(Eval("Game.GetCurrentLanguageSuffix()"), "Por");
}

TEST_F(LibraryLanguageFunctionsTest, LiteralsComeFromTheOneTable) {
    CLiteralTable* pLiterals = CLiteralTable::GetInstance();
    pLiterals->InitLanguage();
    const std::string text = "HEADER01GUI_TITLE#x#Welcome\n";
    // Clear comes between InitLanguage and Parse, so the table holds the one text parsed here and
    // nothing from the initialisation.
    pLiterals->Clear();
    pLiterals->Parse(text.data(), text.size());
    // The leading '#' marks the name in the call and is not part of the stored key, nor is the
    // "HEADER01" at the start of the text.
    EXPECT_EQ(Eval("Game.GetLiteral('#GUI_TITLE')"), "Welcome");
    // rfind with position 0 tests whether the text starts this way. An unknown name gives a
    // visible marker holding the name, not an empty string.
    EXPECT_EQ(Eval("Game.GetLiteral('#GUI_NONE')").rfind("[!:#GUI_NONE", 0), 0u);
    EXPECT_EQ(Eval("select('#', Game.GetLiteral('#GUI_TITLE', 2))"), "0");
}
