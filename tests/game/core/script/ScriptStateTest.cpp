/*
 * Checks a script state from creation to destruction: memory hooks, output and error routing,
 * opened libraries, the interrupt check, the memory limit and integer conversion. Tests on the
 * fixture find a fresh state in L and read what scripts print from s_lines, which the fixture's
 * message sink fills; the others call CreateScriptState themselves or need no state. Hooks, sinks
 * and limits are shared by the whole process, so a test that replaces one puts it back, except in
 * the death tests, whose statements run in a child process. Helper callbacks record into namespace
 * globals, which the tests reset before use.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/SScriptApiTables.h"

namespace {

using StateTest = ScriptStateFixture;

// SetUp has already created the state when the hooks are looked at. Addresses are compared, so a
// wrapper with the same effect would fail here.
TEST_F(StateTest, HooksPointAtTheGlobalAllocatorAndTheOutput) {
    EXPECT_EQ(g_pfnLuaRealloc, &base::mem::LuaMemRealloc);
    EXPECT_EQ(g_pfnLuaFree, &base::mem::LuaMemFree);
    EXPECT_EQ(g_pfnLuaPrint, &ScriptOutput);
    EXPECT_EQ(g_pfnLuaErrorPrint, &ScriptErrorOutput);
}

int g_iReallocCalls = 0;
int g_iFreeCalls = 0;
// The counting hooks forward to these two, so both must be filled before the counting hooks go in;
// otherwise the next script allocation would call through null.
TLuaReallocFn g_pfnRealRealloc = nullptr;
TLuaFreeFn g_pfnRealFree = nullptr;
void* CountingRealloc(void* p, size_t n) {
    ++g_iReallocCalls;
    return g_pfnRealRealloc(p, n);
}
void CountingFree(void* p) {
    ++g_iFreeCalls;
    g_pfnRealFree(p);
}

// Swapping hooks under a live state works because the counting versions hand each block on to the
// functions that already own the older ones.
TEST_F(StateTest, EveryScriptAllocationGoesThroughTheHooks) {
    g_pfnRealRealloc = g_pfnLuaRealloc;
    g_pfnRealFree = g_pfnLuaFree;
    g_pfnLuaRealloc = CountingRealloc;
    g_pfnLuaFree = CountingFree;
    g_iReallocCalls = g_iFreeCalls = 0;
    // A pass builds strings such as '7' and '7x' and keeps the second, so 200 passes need more
    // than 200 blocks. Dropping the table and collecting within the same run lets the frees be
    // counted before the hooks go back.
    EXPECT_EQ(Run("local t = {} for i = 1, 200 do t[i] = tostring(i) .. 'x' end t = nil collectgarbage()"), "");
    g_pfnLuaRealloc = g_pfnRealRealloc;
    g_pfnLuaFree = g_pfnRealFree;
    EXPECT_GT(g_iReallocCalls, 200);
    EXPECT_GT(g_iFreeCalls, 200);
}

// Calls LuaAlloc with Lua's own argument order: user data, block, old size, new size. No fixture
// has made a state here, so the test installs the two hooks itself.
TEST(LuaAllocTest, SizeZeroFreesAndAnythingElseReallocates) {
    TLuaReallocFn pfnRealloc = g_pfnLuaRealloc;
    TLuaFreeFn pfnFree = g_pfnLuaFree;
    g_pfnLuaRealloc = base::mem::LuaMemRealloc;
    g_pfnLuaFree = base::mem::LuaMemFree;
    void* p = LuaAlloc(nullptr, nullptr, 0, 24);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 24);
    // Blocks never shrink: the same block comes back.
    EXPECT_EQ(LuaAlloc(nullptr, p, 24, 8), p);
    // Byte 23 is the last of the 24 filled ones. It must survive both the request for 8 bytes and
    // the move to 4096, so the earlier shrink may not have cut the contents.
    void* q = LuaAlloc(nullptr, p, 24, 4096);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(q)[23], 0xAB);
    EXPECT_EQ(LuaAlloc(nullptr, q, 4096, 0), nullptr);
    g_pfnLuaRealloc = pfnRealloc;
    g_pfnLuaFree = pfnFree;
}

TEST_F(StateTest, OutputIsCutAt511CharactersAndALeadingNewlineGivesNothing) {
    struct SCase {
        std::string text;
        size_t expected;
    };
    // The cases sit on both sides of the limit: 511 characters pass whole, while 512 lose exactly
    // one.
    const SCase cases[] = {
        {std::string(511, 'a'), 511}, {std::string(512, 'b'), 511}, {std::string(2000, 'c'), 511}, {"short", 5}};
    for (const SCase& c : cases) {
        s_lines.clear();
        ScriptOutput("%s", c.text.c_str());
        ASSERT_EQ(s_lines.size(), 1u);
        EXPECT_EQ(s_lines[0], c.text.substr(0, c.expected));
    }
    s_lines.clear();
    // The newline in front drops the whole text, 'later text' included, not just an empty first
    // line.
    ScriptOutput("\nlater text");
    ScriptOutput("\n");
    EXPECT_TRUE(s_lines.empty());
    ScriptOutput("%d-%s", 7, "x");
    EXPECT_EQ(s_lines, std::vector<std::string>{"7-x"});
}

TEST_F(StateTest, PrintWritesEachPieceThroughThePrintHook) {
    EXPECT_EQ(Run("print('a', 1, '50%d', nil, V3D(1, 2, 3))"), "");
    // Separators arrive as entries of their own, and the line end adds none, which is why print()
    // leaves the list empty. '50%d' must come through unchanged: used as a format, it would read
    // an argument that was never passed.
    const std::vector<std::string> expected = {"a", "\t", "1", "\t", "50%d", "\t", "nil", "\t", "(1.00, 2.00, 3.00)"};
    EXPECT_EQ(s_lines, expected);
    s_lines.clear();
    EXPECT_EQ(Run("print()"), "");
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(StateTest, LibrariesAreOpenAndOsLacksClockAndTmpname) {
    const char* const tables[] = {"string",
                                  "table",
                                  "math",
                                  "package",
                                  "io",
                                  "os",
                                  "debug",
                                  "mime",
                                  "socket",
                                  "Game",
                                  "Blackboard",
                                  "VolatileBlackboard",
                                  "ProfileBlackboard",
                                  "GUI"};
    for (const char* name : tables) EXPECT_EQ(Eval(std::string("type(") + name + ")"), "table") << name;
    EXPECT_EQ(Eval("type(V3D)"), "function");
    // Eval applies tostring, so a field that does not exist reads as the text 'nil'.
    EXPECT_EQ(Eval("os.clock"), "nil");
    EXPECT_EQ(Eval("os.tmpname"), "nil");
    for (const char* fn : {"date", "difftime", "execute", "exit", "getenv", "remove", "rename", "setlocale", "time"})
        EXPECT_EQ(Eval(std::string("type(os.") + fn + ")"), "function") << fn;
    // The cores work, not only exist.
    EXPECT_EQ(Eval("(mime.b64('abc'))"), "YWJj");
    EXPECT_EQ(Eval("type(socket.tcp)"), "function");
    // With the same table in package.loaded, require 'Game' returns the library at once instead of
    // searching for a file.
    EXPECT_EQ(Eval("package.loaded.Game == Game"), "true");
}

TEST_F(StateTest, LoopbackSocketOpensAndCloses) {
    // Port 0 lets the system pick a free port, so the test cannot collide with one in use;
    // getsockname then tells which it was. A failed assert comes back as Run's error text.
    EXPECT_EQ(Run("local s = assert(socket.tcp()) assert(s:bind('127.0.0.1', 0)) assert(s:listen(1))"
                  " local ip, port = s:getsockname() assert(ip == '127.0.0.1' and tonumber(port) > 0) s:close()"),
              "");
}

// Registration order: the vector type and the standard libraries come before the
// entity type, the display-object type next, the program's libraries last.
std::vector<std::string> g_order;
// The callback takes no state, so g_pScriptState must already be set when registration runs. The
// type names it notes show what is registered at that moment, and the final pop leaves the stack
// as it was.
void NoteEntityType() {
    lua_State* L = g_pScriptState;
    lua_getglobal(L, "V3D");
    lua_getglobal(L, "socket");
    lua_getglobal(L, "Game");
    g_order.push_back(std::string("entity V3D=") + luaL_typename(L, -3) + " socket=" + luaL_typename(L, -2) +
                      " Game=" + luaL_typename(L, -1));
    lua_pop(L, 3);
}
void NoteDisplayObjectType() { g_order.push_back("display"); }
int GameAnswer(lua_State* L) {
    lua_pushinteger(L, 42);
    return 1;
}

// At the entity callback V3D and socket exist while Game is still nil, which fixes the order. GUI
// gets no function list here and must be a table all the same.
TEST(StateCreationTest, ScriptTypesBeforeLibrariesAndTablesFilled) {
    static const luaL_Reg s_game[] = {{"Answer", GameAnswer}, {nullptr, nullptr}};
    SScriptApiTables tables;
    tables.pfnRegisterEntityScriptType = NoteEntityType;
    tables.pfnRegisterDisplayObjectScriptType = NoteDisplayObjectType;
    tables.pGame = s_game;
    SetScriptApiTables(tables);
    g_order.clear();
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    const std::vector<std::string> expected = {"entity V3D=function socket=table Game=nil", "display"};
    EXPECT_EQ(g_order, expected);
    lua_State* L = g_pScriptState;
    // Both results stay on the stack: the answer 42 at -2 and the type name at -1.
    ASSERT_EQ(luaL_dostring(L, "return Game.Answer(), type(GUI)"), 0);
    EXPECT_EQ(lua_tointeger(L, -2), 42);
    EXPECT_STREQ(lua_tostring(L, -1), "table");
    DestroyScriptState();
    EXPECT_EQ(g_pScriptState, nullptr);
    // Empty tables go back in so that states made by later tests do not call these callbacks.
    SetScriptApiTables(SScriptApiTables());
}

TEST_F(StateTest, ScriptErrorsAreReportedThroughTheErrorHook) {
    lua_pushstring(L, "bad thing");
    ReportScriptError(L);
    lua_pushnumber(L, 3);
    ReportScriptError(L);
    lua_newtable(L);
    ReportScriptError(L);
    // The top is taken before nil is pushed, so an equal top afterwards means the report removed
    // its argument. Nil adds no line: four reports leave three entries.
    int iTop = lua_gettop(L);
    lua_pushnil(L);
    ReportScriptError(L);
    EXPECT_EQ(lua_gettop(L), iTop);
    const std::vector<std::string> expected = {"bad thing\n", "3\n", "(error object is not a string)\n"};
    EXPECT_EQ(s_lines, expected);
}

std::vector<std::string> g_errorLines;
void ErrorSink(const char* pszLine) { g_errorLines.push_back(pszLine); }

TEST_F(StateTest, ErrorLinesGoToTheErrorSinkWhenOneIsSet) {
    g_errorLines.clear();
    // The setter answers the sink that was set before: null at first, ErrorSink when it is taken
    // out again. In between, error lines skip s_lines while print still reaches it.
    EXPECT_EQ(SetScriptErrorSink(ErrorSink), nullptr);
    EXPECT_EQ(Run("print('shown')"), "");
    lua_pushstring(L, "bad thing");
    ReportScriptError(L);
    EXPECT_EQ(SetScriptErrorSink(nullptr), &ErrorSink);
    EXPECT_EQ(s_lines, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(g_errorLines, (std::vector<std::string>{"bad thing\n"}));
}

// A script that never returns stops at its next check once the check answers
// true, in plain loops, in coroutines made later and under pcall.
bool g_bInterrupt = false;
int g_iChecks = 0;
bool InterruptWhenAsked() {
    ++g_iChecks;
    return g_bInterrupt;
}

TEST_F(StateTest, InterruptCheckStopsScriptsThatNeverReturn) {
    SetScriptInterruptCheck(InterruptWhenAsked);
    g_bInterrupt = false;
    g_iChecks = 0;
    EXPECT_EQ(Run("local n = 0 for i = 1, 100000 do n = n + i end"), "");
    EXPECT_GT(g_iChecks, 0);  // checked while running, nothing stopped
    g_bInterrupt = true;
    // Each loop escapes a simpler check. The coroutine is made after the check was set, pcall
    // catches the error and its loop goes on until it is stopped again, and the tail call never
    // grows the stack, so no overflow would end it.
    const char* const loops[] = {
        "while true do end",
        "local co = coroutine.create(function() while true do end end) assert(coroutine.resume(co)) while true do end",
        "while true do pcall(function() while true do end end) end",
        "local function f() return f() end f()",
    };
    for (const char* szLoop : loops) EXPECT_NE(Run(szLoop).find("interrupted"), std::string::npos) << szLoop;
    g_bInterrupt = false;
    // The state stays usable after being interrupted: once the check answers false, scripts run to
    // their end again.
    EXPECT_EQ(Run("for i = 1, 100000 do end"), "");
    SetScriptInterruptCheck(nullptr);
}

// A script's own hook, or none, keeps the interrupt check: the script's hook
// still gets its events, and debug.gethook shows what the script set.
TEST_F(StateTest, AScriptsOwnHookCannotSwitchTheInterruptCheckOff) {
    SetScriptInterruptCheck(InterruptWhenAsked);
    g_bInterrupt = false;
    EXPECT_EQ(Run("Lines = 0 debug.sethook(function(e, n) Lines = Lines + 1 end, 'l')\n"
                  "local x = 1\nx = x + 1\ndebug.sethook()"),
              "");
    EXPECT_EQ(Eval("Lines >= 2"), "true");
    // An empty loop costs about one instruction a pass, so 100000 passes at a count of 100 give
    // about 1000 calls. The range of 900 to 1100 allows for the few instructions around it, but
    // not for calls at the interrupt check's own rhythm.
    EXPECT_EQ(Run("Counted = 0 debug.sethook(function(e) Counted = Counted + 1 end, '', 100)\n"
                  "for i = 1, 100000 do end\ndebug.sethook()"),
              "");
    EXPECT_EQ(Eval("Counted >= 900 and Counted <= 1100"), "true");
    // The script must read back exactly its own mask and count, joined here as 'cr7', with nothing
    // the interrupt check adds.
    EXPECT_EQ(Run("F = function() end debug.sethook(F, 'cr', 7)"), "");
    EXPECT_EQ(Eval("select(1, debug.gethook()) == F and select(2, debug.gethook()) .. select(3, debug.gethook())"),
              "cr7");
    g_bInterrupt = true;
    // None of these hooks would stop the loop: there is no hook, one for calls only, or one with a
    // count of a thousand million. The check must keep its own interval beside them.
    const char* const loops[] = {
        "debug.sethook() while true do end",
        "debug.sethook(function() end, 'c') while true do end",
        "debug.sethook(function() end, '', 1000000000) while true do end",
        ("local co = coroutine.create(function() debug.sethook() while true do end end) "
         "coroutine.resume(co) while true do end"),
    };
    for (const char* szLoop : loops) EXPECT_NE(Run(szLoop).find("interrupted"), std::string::npos) << szLoop;
    g_bInterrupt = false;
    EXPECT_EQ(Run("debug.sethook() for i = 1, 100000 do end"), "");
    EXPECT_EQ(Eval("debug.gethook() == nil and select(3, debug.gethook())"), "0");
    SetScriptInterruptCheck(nullptr);
}

// Past its memory limit the state is refused blocks: the script gets "not
// enough memory", the state holds no more than the limit and its small
// reserve, and script code stops at its next check from then on, while the
// program's own calls into the state still have room.
TEST_F(StateTest, TheMemoryLimitRefusesScriptsAndKeepsTheRest) {
    EXPECT_FALSE(IsScriptMemoryExhausted());
    constexpr size_t kLimit = size_t{4} << 20;
    // The limit is set 4 MiB above what the state holds already, so the opened libraries do not
    // use up the room.
    const size_t uLimit = GetScriptMemoryBytes() + kLimit;
    SetScriptMemoryLimit(uLimit);
    const size_t uBefore = base::mem::GetGlobalAllocator()->GetUsedBytes();
    // Held keeps each new table reachable, so the collector cannot make room and the limit is
    // really met.
    EXPECT_NE(Run("Held = {} while true do Held[#Held + 1] = {} end").find("not enough memory"), std::string::npos);
    EXPECT_TRUE(IsScriptMemoryExhausted());
    EXPECT_LE(GetScriptMemoryBytes(), uLimit);
    // The second bound is measured at the global allocator and is looser: its growth may reach 8
    // MiB, twice the added room.
    EXPECT_LE(base::mem::GetGlobalAllocator()->GetUsedBytes() - uBefore, 2 * kLimit);
    // This test sets no interrupt check, so the exhausted memory alone stops the loop.
    EXPECT_NE(Run("for i = 1, 100000 do end").find("interrupted"), std::string::npos);
    lua_newtable(L);  // the program's own call
    lua_pop(L, 1);
    SetScriptMemoryLimit(kScriptMemoryLimitBytes);
}

// The search paths of require name system folders only: nothing beside the
// data, nothing the environment adds.
TEST(ScriptSearchPathTest, RequireLooksOnlyInSystemFolders) {
    ::setenv("LUA_PATH", "./?.lua;;", 1);
    ::setenv("LUA_CPATH", "./?.so;;", 1);
    {
        std::FILE* pFile = std::fopen("probe_beside.lua", "w");
        ASSERT_NE(pFile, nullptr);
        std::fputs("ProbeLoaded = true\n", pFile);
        std::fclose(pFile);
    }
    // The variables must be set before the state is created, because the package library works out
    // its paths when it is opened. The probe file lies in the working folder, where './?.lua'
    // would find it.
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    lua_State* pState = g_pScriptState;
    for (const char* szField : {"path", "cpath"}) {
        lua_getglobal(pState, "package");
        lua_getfield(pState, -1, szField);
        const std::string path = lua_tostring(pState, -1);
        lua_pop(pState, 2);
        EXPECT_FALSE(path.empty()) << szField;
        size_t uAt = 0;
        // Steps through the entries between semicolons. For '/a;/b' it looks at positions 0 and 3,
        // then moves to 6 and stops. Including path.size() also catches an empty last entry, since
        // the terminating zero there is not a slash.
        while (uAt <= path.size()) {
            const size_t uEnd = std::min(path.find(';', uAt), path.size());
            EXPECT_EQ(path[uAt], '/') << szField << ": " << path;
            uAt = uEnd + 1;
        }
    }
    EXPECT_NE(luaL_dostring(pState, "require 'probe_beside'"), 0);
    lua_getglobal(pState, "ProbeLoaded");
    EXPECT_TRUE(lua_isnil(pState, -1));
    // Two values go: the global just read and the error message that the failed require left below
    // it.
    lua_pop(pState, 2);
    DestroyScriptState();
    std::remove("probe_beside.lua");
    ::unsetenv("LUA_PATH");
    ::unsetenv("LUA_CPATH");
}

// Death tests match only what the child writes to stderr, so lines are sent there with a prefix
// that shows they came through the sink.
void PanicSinkToStderr(const char* pszLine) { std::fprintf(stderr, "[sink] %s\n", pszLine); }

TEST(ScriptPanicDeathTest, UnprotectedErrorGoesToTheSinkAndExitsWithFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // lua_error outside a protected call ends in the panic function. The process must leave
    // through a normal exit; an abort would end it by signal and not match ExitedWithCode.
    EXPECT_EXIT(
        {
            SetScriptMessageSink(PanicSinkToStderr);
            CreateScriptState(false, "");
            lua_pushstring(g_pScriptState, "unprotected boom");
            lua_error(g_pScriptState);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "\\[sink\\] unprotected boom");
}

TEST(ScriptDebugDeathTest, InteractiveDebugWritesThroughTheErrorHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The temporary file takes the place of stdin, and 'cont' ends the debug loop. Three lines of
    // input give three prompts, with the error text after the second. Printing 'x is 2' afterwards
    // shows that the first line ran in the same state.
    EXPECT_EXIT(
        {
            SetScriptMessageSink(PanicSinkToStderr);
            CreateScriptState(false, "");
            FILE* pInput = std::tmpfile();
            std::fputs("x = 1 + 1\nerror('oops')\ncont\n", pInput);
            std::rewind(pInput);
            std::FILE* pOld = stdin;
            stdin = pInput;
            luaL_dostring(g_pScriptState, "debug.debug()");
            stdin = pOld;
            luaL_dostring(g_pScriptState, "if x == 2 then print('x is 2') end");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[sink\\] lua_debug> \n\\[sink\\] lua_debug> \n\\[sink\\] .*oops\n\\[sink\\] lua_debug> \n\\[sink\\] x is 2");
}

TEST(LuaIntegerTest, RoundsHalfToEvenAndClampsTo32Bits) {
    struct SCase {
        double value;
        int32_t expected;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 2147483647.5 would round to
    // 2147483648, one past the range, so it is clamped; NaN has no nearest integer and gives 0.
    const SCase cases[] = {{2.5, 2},
                           {3.5, 4},
                           {-2.5, -2},
                           {-3.5, -4},
                           {0.6, 1},
                           {-0.6, -1},
                           {2.4999, 2},
                           {7.0, 7},
                           {2147483647.4, INT32_MAX},
                           {2147483647.5, INT32_MAX},
                           {1e12, INT32_MAX},
                           {-1e12, INT32_MIN},
                           {-2147483648.0, INT32_MIN},
                           {std::numeric_limits<double>::infinity(), INT32_MAX},
                           {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const SCase& c : cases) EXPECT_EQ(LuaRoundToInt(c.value), c.expected) << c.value;
}

int CheckIntegerArg(lua_State* L) {
    lua_pushinteger(L, LuaCheckInteger(L, 1));
    return 1;
}

// Text is converted first and then rounded like a number: '7.5' gives 8, the even neighbour. A bad
// argument raises a script error, which Eval returns as text, so the last two cases search for the
// message.
TEST_F(StateTest, CheckIntegerReadsNumbersAndNumericStrings) {
    lua_register(L, "CheckInteger", CheckIntegerArg);
    EXPECT_EQ(Eval("CheckInteger(2.5)"), "2");
    EXPECT_EQ(Eval("CheckInteger('7.5')"), "8");
    EXPECT_EQ(Eval("CheckInteger(-1e12)"), "-2147483648");
    EXPECT_NE(Eval("CheckInteger('seven')").find("number expected, got string"), std::string::npos);
    EXPECT_NE(Eval("CheckInteger()").find("number expected, got no value"), std::string::npos);
}

}  // namespace
