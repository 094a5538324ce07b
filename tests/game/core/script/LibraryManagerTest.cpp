/*
 * Drives the script library manager against script files held in memory. A test puts chunks into
 * m_files, imports them through m_pManager, then reads the resulting Lua globals with Eval and the
 * reported script errors from s_lines. An import answers 2 when the chunk ran now, 1 when the
 * library was already there and 0 when it failed. Tests that destroy the script state must point L
 * at the new one before they evaluate anything else. The later tests cover the step before
 * loading, where chunks are rebuilt from newer sources and whole folders are precompiled.
 */
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/core/script/ScriptCompile.h"

namespace {

std::string Text(const base::global::CRntString& s) {
    return s.GetLength() != 0 ? s.GetText() : s.GetText() != nullptr ? "" : "<none>";
}

TEST(ScriptNamesTest, PrecompiledAndLibraryNames) {
    struct SCase {
        const char* path;
        const char* precompiled;
        const char* library;
    };
    // The precompiled name lowers the whole path and swaps the last extension, so "foo.bar.lua"
    // becomes "foo.bar.lc". The library name drops the folder and last extension but keeps its
    // case. A dot in a folder name is no extension, so "folder.v2/noext" has neither name, while
    // "scripts/.lua" has a library name that is merely empty.
    const SCase cases[] = {
        {"System/Scripts/Init.lua", "system/scripts/init.lc", "Init"},
        {"gui/scripts/hud.lua", "gui/scripts/hud.lc", "hud"},
        {"scripts/foo.bar.lua", "scripts/foo.bar.lc", "foo.bar"},
        {"Init.LUA", "init.lc", "Init"},
        {"rom:Levels/L1.lua", "rom:levels/l1.lc", "L1"},
        {"noext", "<none>", "<none>"},
        {"folder.v2/noext", "<none>", "<none>"},
        {"scripts/.lua", "scripts/.lc", ""},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Text(GetPrecompiledName(c.path)), c.precompiled) << c.path;
        EXPECT_EQ(Text(GetLibraryName(c.path)), c.library) << c.path;
    }
}

class LibraryManagerTest : public ScriptStateFixture {
protected:
    // The base set-up comes first because lua_register needs the open state in L. From then on
    // script reads and writes go to m_files, where the tests can count them.
    void SetUp() override {
        ScriptStateFixture::SetUp();
        SetScriptFileAccess(&m_files);
        lua_register(L, "ImportNamed", ImportNamed);
    }
    // Replaces an existing entry completely, data and time, which is how tests swap a broken chunk
    // for a working one. The time matters where a source is compared with its chunk.
    void Put(const std::string& name, const std::string& data, int64_t time = 0) {
        m_files.files[name] = CMemoryScriptFiles::SFile{data, time};
    }
    // Lets a chunk import a library while it is itself being run. The answer goes back to the
    // script as one integer.
    static int ImportNamed(lua_State* pState) {
        lua_pushinteger(pState, CLuaLibraryManager::GetInstance()->ImportLibraryWithName(
                                    luaL_checkstring(pState, 1), luaL_checkstring(pState, 2), true));
        return 1;
    }
    CMemoryScriptFiles m_files;
};

// Counts runs of the chunk body in A.count and runs of main in A.mains. It indexes A at once, so
// the manager must have created the table before the chunk starts.
const char kCounting[] = "A.count = (A.count or 0) + 1 function A.main() A.mains = (A.mains or 0) + 1 end";

TEST_F(LibraryManagerTest, ImportAnswersTwoThenOneAndRunsOnce) {
    Put("scripts/a.lc", kCounting);
    EXPECT_EQ(m_pManager->ImportLibrary("Scripts/A.lua"), 2);
    // The lower-case precompiled name is read, although the library takes the name "A" from the
    // path as given.
    EXPECT_EQ(m_files.reads, std::vector<std::string>{"scripts/a.lc"});
    EXPECT_EQ(Eval("A.count"), "1");
    EXPECT_EQ(Eval("A.mains"), "1");
    // The name alone decides: A is present, so the differing path is ignored and no second read
    // happens.
    EXPECT_EQ(m_pManager->ImportLibraryWithName("A", "scripts/other.lua", true), 1);
    EXPECT_EQ(m_pManager->ImportLibrary("Scripts/A.lua"), 1);
    EXPECT_EQ(m_files.reads.size(), 1u);
    EXPECT_EQ(Eval("A.count"), "1");
    ASSERT_NE(m_pManager->FindLibrary("A"), nullptr);
    EXPECT_STREQ(m_pManager->FindLibrary("A")->m_sPath.GetText(), "Scripts/A.lua");
    // Names are case-sensitive.
    EXPECT_EQ(m_pManager->FindLibrary("a"), nullptr);
    EXPECT_EQ(m_pManager->GetLibraryCount(), 1);
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(LibraryManagerTest, FailedImportsLeaveNoEntryAndRunAgainLater) {
    // A chunk that cannot be read: 0, no error reported, its name at info.
    {
        // The capture lives in its own block so that it covers just this one import.
        base::log::CLogCapture capture("script");
        EXPECT_EQ(m_pManager->ImportLibrary("scripts/missing.lua"), 0);
        EXPECT_NE(capture.Text().find("no script \"scripts/missing.lc\" in the data"), std::string::npos)
            << capture.Text();
    }
    EXPECT_EQ(m_pManager->GetLibraryCount(), 0);
    EXPECT_EQ(Eval("missing"), "nil");
    EXPECT_TRUE(s_lines.empty());

    // A chunk that raises: reported through the error hook, entry and global cleared.
    Put("scripts/b.lc", "b.partial = true error('broken library')");
    // The chunk sets b.partial before it raises, so a half-filled table exists at that moment and
    // has to be removed.
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/b.lua"), 0);
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_NE(s_lines[0].find("broken library\n"), std::string::npos) << s_lines[0];
    EXPECT_EQ(m_pManager->GetLibraryCount(), 0);
    EXPECT_EQ(Eval("b"), "nil");

    // A chunk that does not compile: reported with its chunk name.
    Put("scripts/c.lc", "C = = 1");
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/c.lua"), 0);
    // Reports add up in s_lines over the test: the first is from b, this second one from c.
    ASSERT_EQ(s_lines.size(), 2u);
    EXPECT_NE(s_lines[1].find("scripts/c.lc"), std::string::npos) << s_lines[1];

    // A nil error value is not reported.
    Put("scripts/quiet.lc", "error(nil)");
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/quiet.lua"), 0);
    EXPECT_EQ(s_lines.size(), 2u);
    EXPECT_EQ(Eval("quiet"), "nil");

    Put("scripts/b.lc", "b.fixed = true");
    // A failed import leaves no entry, so the same path runs again and answers 2, not 1. The nil
    // b.partial shows that it started with a fresh table.
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/b.lua"), 2);
    EXPECT_EQ(Eval("b.fixed"), "true");
    EXPECT_EQ(Eval("b.partial"), "nil");

    // Without an extension there is no precompiled name to read, so both ways of loading fail. The
    // one library counted afterwards is the repaired b.
    EXPECT_EQ(m_pManager->ImportLibrary("noext"), 0);
    EXPECT_FALSE(m_pManager->DoFile("noext", "noext", true, true));
    EXPECT_EQ(m_pManager->GetLibraryCount(), 1);
}

TEST_F(LibraryManagerTest, ImportFromInsideItsOwnChunkAnswersOne) {
    // The entry exists before the chunk runs, so the nested import finds "self" and answers 1. The
    // path it passes is not in m_files, so a real load attempt would have given 0.
    Put("scripts/self.lc", "self.inner = ImportNamed('self', 'scripts/elsewhere.lua')");
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/self.lua"), 2);
    EXPECT_EQ(Eval("self.inner"), "1");
}

TEST_F(LibraryManagerTest, MainRunsOnlyWhenAskedAndItsOutcomeDoesNotCount) {
    Put("lib/nomain.lc", "nomain.ran = true");
    Put("lib/badmain.lc", "function badmain.main() error('main failed') end");
    Put("lib/counted.lc", kCounting);
    Put("lib/plain.lc", "P = { main = function() P.called = true end } ran = (ran or 0) + 1");
    Put("lib/replaced.lc", "replaced = 5");
    // A library without a main is no error: nothing is reported and the import counts.
    EXPECT_EQ(m_pManager->ImportLibrary("lib/nomain.lua"), 2);
    EXPECT_TRUE(s_lines.empty());
    // A failing main is reported; the import still counts.
    EXPECT_EQ(m_pManager->ImportLibrary("lib/badmain.lua"), 2);
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_NE(s_lines[0].find("main failed"), std::string::npos) << s_lines[0];
    s_lines.clear();
    // With false as the last argument the body runs but main does not, so A.mains is never
    // created.
    EXPECT_EQ(m_pManager->ImportLibraryWithName("A", "lib/counted.lua", false), 2);
    EXPECT_EQ(Eval("A.mains"), "nil");
    // This chunk builds P with a main of its own. The false keeps that main from being called,
    // while ran = 1 proves that the body was executed.
    EXPECT_TRUE(m_pManager->DoFile("lib/plain.lua", "P", false, true));
    EXPECT_EQ(Eval("P.called"), "nil");
    EXPECT_EQ(Eval("ran"), "1");
    // A library whose global is no longer a table does not get its main called.
    EXPECT_EQ(m_pManager->ImportLibrary("lib/replaced.lua"), 2);
    EXPECT_EQ(Eval("replaced"), "5");
    // An existing table is kept and filled further.
    EXPECT_EQ(Run("nomain.kept = 1"), "");
    // DoFile runs the chunk again although nomain is already imported.
    EXPECT_TRUE(m_pManager->DoFile("lib/nomain.lua", "nomain", true, true));
    EXPECT_EQ(Eval("nomain.kept"), "1");
    // Successful, failing and skipped mains must all leave the Lua stack as they found it.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LibraryManagerTest, ReleaseClearsGlobalsAndEntries) {
    Put("lib/one.lc", "one.v = 1");
    Put("lib/two.lc", "two.v = 2");
    Put("lib/three.lc", "three.v = 3");
    ASSERT_EQ(m_pManager->ImportLibrary("lib/one.lua"), 2);
    ASSERT_EQ(m_pManager->ImportLibrary("lib/two.lua"), 2);
    ASSERT_EQ(m_pManager->ImportLibrary("lib/three.lua"), 2);
    m_pManager->ReleaseLibrary("unknown");
    // Unknown names and names in another case are ignored, so the count stays at 3.
    m_pManager->ReleaseLibrary("TWO");
    EXPECT_EQ(m_pManager->GetLibraryCount(), 3);
    m_pManager->ReleaseLibrary("two");
    EXPECT_EQ(m_pManager->GetLibraryCount(), 2);
    EXPECT_EQ(Eval("two"), "nil");
    // The sum 1 + 3 shows that releasing two left its neighbours alone.
    EXPECT_EQ(Eval("one.v + three.v"), "4");
    m_pManager->LogLibraries();
    EXPECT_TRUE(s_lines.empty());
    m_pManager->ReleaseAllLibraries();
    EXPECT_EQ(m_pManager->GetLibraryCount(), 0);
    EXPECT_EQ(Eval("one == nil and three == nil"), "true");
    // Released libraries answer 2 again, here in another order than the first time.
    EXPECT_EQ(m_pManager->ImportLibrary("lib/three.lua"), 2);
    EXPECT_EQ(m_pManager->ImportLibrary("lib/two.lua"), 2);
}

TEST_F(LibraryManagerTest, ThirtyTwoBitChunkImportsAndRuns) {
    // The chunk is stored under its lower-case name, while the import path keeps the capital S and
    // so the global is Sample.
    Put("scripts/sample.lc", ReadFixture("le32/scripts/sample.lc"));
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/Sample.lua"), 2);
    EXPECT_EQ(Eval("Sample.mainCalls"), "1");
    EXPECT_EQ(Eval("Sample.compute(3)"), "24");
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(LibraryManagerTest, CompileIfNeededWithoutSourcesDeviceUsesTheChunks) {
    // The sources device is not switched on in this test, so this source is not compiled although
    // it has no chunk. Even a path that exists nowhere passes; a name without an extension fails.
    Put("sources:scripts/s.lua", "s.v = 1", 500);
    EXPECT_TRUE(CompileScriptIfNeeded("scripts/s.lua"));
    EXPECT_TRUE(CompileScriptIfNeeded("anything/at/all.lua"));
    EXPECT_FALSE(CompileScriptIfNeeded("noext"));
    EXPECT_TRUE(m_files.writes.empty());
}

TEST_F(LibraryManagerTest, CompileIfNeededRebuildsChunksOfNewerSources) {
    m_files.bSourcesDevice = true;
    // Chunks written during the test carry time 250. The source at 200 is therefore older than its
    // chunk, and the one at 300 is newer.
    m_files.writeTime = 250;
    Put("sources:scripts/s.lua", "S = { v = 1 } function S.f() error('inside S') end", 200);
    // No chunk yet: built.
    EXPECT_TRUE(CompileScriptIfNeeded("scripts/s.lua"));
    ASSERT_EQ(m_files.writes, std::vector<std::string>{"sources:scripts/s.lc"});
    const std::string chunk = m_files.files["sources:scripts/s.lc"].data;
    ASSERT_GT(chunk.size(), 12u);
    // Precompiled Lua chunks begin with the escape character, which tells them from source text.
    EXPECT_EQ(chunk[0], '\x1B');
    ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "chunk"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    // The error position shows that the chunk keeps its line information and names the script
    // without the device prefix.
    EXPECT_NE(Eval("select(2, pcall(S.f))").find("scripts/s.lua:1: inside S"), std::string::npos);
    // The chunk is newer now: nothing to do.
    EXPECT_TRUE(CompileScriptIfNeeded("scripts/s.lua"));
    EXPECT_EQ(m_files.writes.size(), 1u);
    // A newer source rebuilds it.
    Put("sources:scripts/s.lua", "S = { v = 2 }", 300);
    EXPECT_TRUE(CompileScriptIfNeeded("scripts/s.lua"));
    EXPECT_EQ(m_files.writes.size(), 2u);
    // A source that does not compile: false, no chunk written, no report, the import fails.
    Put("sources:scripts/bad.lua", "bad = = 1", 400);
    EXPECT_FALSE(CompileScriptIfNeeded("scripts/bad.lua"));
    Put("scripts/bad.lc", "bad.v = 1");
    // A loadable chunk is in place, yet the import fails because its source could not be compiled
    // first.
    EXPECT_EQ(m_pManager->ImportLibrary("scripts/bad.lua"), 0);
    EXPECT_EQ(m_files.writes.size(), 2u);
    EXPECT_TRUE(s_lines.empty());
    EXPECT_EQ(lua_gettop(L), 0);
}

// Creates a real file on disk, since the folder scan lists real directories. A failing ASSERT
// leaves just this helper, not the calling test.
void WriteTextFile(const std::string& path, const std::string& text) {
    FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr) << path;
    std::fputs(text.c_str(), pFile);
    std::fclose(pFile);
}

TEST_F(LibraryManagerTest, PrecompileScansFoldersDepthFirst) {
    ::mkdir("pre", 0755);
    ::mkdir("pre/sub", 0755);
    ::mkdir("pre2", 0755);
    // The disk supplies the names and m_files the contents, so these files can stay empty.
    WriteTextFile("pre/a.lua", "");
    WriteTextFile("pre/sub/b.lua", "");
    WriteTextFile("pre/z.lua", "");
    WriteTextFile("pre/notes.txt", "");
    WriteTextFile("pre2/c.lua.bak", "");
    m_files.bSourcesDevice = true;
    for (const char* path : {"sources:pre/a.lua", "sources:pre/sub/b.lua", "sources:pre/z.lua", "sources:pre/notes.txt",
                             "sources:pre2/c.lua.bak"})
        Put(path, "x = 1", 10);
    // Folders are separated by spaces; the double space and the missing folder do no harm.
    PrecompileScriptFolders("pre  pre2 missing");
    // The subfolder is handled between a and z. notes.txt is passed over, but c.lua.bak is taken
    // and loses its last extension, giving c.lua.lc.
    const std::vector<std::string> expected = {"sources:pre/a.lc", "sources:pre/sub/b.lc", "sources:pre/z.lc",
                                               "sources:pre2/c.lua.lc"};
    EXPECT_EQ(m_files.writes, expected);

    // The same through the state creation's precompile mode.
    DestroyScriptState();
    m_files.writes.clear();
    // With one chunk erased, just that one is rebuilt; those of b and z from the first run still
    // count as current.
    m_files.files.erase("sources:pre/a.lc");
    ASSERT_NE(CreateScriptState(true, "pre"), nullptr);
    L = g_pScriptState;
    EXPECT_EQ(m_files.writes, std::vector<std::string>{"sources:pre/a.lc"});
}

TEST_F(LibraryManagerTest, ShutDownReleasesEverythingAndANewManagerCanFollow) {
    Put("lib/one.lc", "one.v = 1");
    ASSERT_EQ(m_pManager->ImportLibrary("lib/one.lua"), 2);
    DestroyScriptState();
    EXPECT_EQ(g_pScriptState, nullptr);
    CLuaLibraryManager* pManager = CreateScriptState(false, "");
    ASSERT_NE(pManager, nullptr);
    // Both fixture members still refer to what was destroyed, so they are replaced before further
    // use.
    L = g_pScriptState;
    m_pManager = pManager;
    EXPECT_EQ(pManager->GetLibraryCount(), 0);
    EXPECT_EQ(pManager->ImportLibrary("lib/one.lua"), 2);
    // Without a state nothing runs.
    DestroyScriptState();
    // The chunk is still in m_files, so the false comes from the missing state and not from a
    // missing file.
    EXPECT_FALSE(CLuaLibraryManager::GetInstance()->DoFile("lib/one.lua", "one", true, true));
    CLuaLibraryManager::DestroyInstance();
    // Gives the fixture a live state again in place of the destroyed one.
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
}

}  // namespace
