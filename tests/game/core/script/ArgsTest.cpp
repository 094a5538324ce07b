// Reading arguments and pushing results by letters, and the list letters.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/types/Props.h"

using base::global::CRntList;
using base::global::CRntString;

namespace {

// What the probe functions saw.
struct SSeen {
    bool bResult = false;
    const char* pszA = nullptr;
    const char* pszB = nullptr;
    // No case passes -7, so a field that still holds it after a run shows that no integer was
    // stored.
    int32_t iValue = -7;
    double dValue = 0.0;
    float fValue = 0.0f;
    bool bValue = false;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<bool> bools;
    std::vector<std::string> texts;
    // The probes copy the texts while the arguments are still on the stack, so that the checks
    // after the run need not rely on how long the pointers above stay good.
    std::string sA;
    std::string sB;
};
// A lua_CFunction can hand values back only to the script, so the probes leave what they read here
// for the test body. It outlives a single run; a test puts a fresh SSeen in it where old values
// could hide a missing store.
SSeen g_seen;

template <class T>
std::vector<T> ToVector(const CRntList<T>& list) {
    std::vector<T> out;
    for (const T& value : list) out.push_back(value);
    return out;
}

class ArgsTest : public ScriptStateFixture {
protected:
    // The base fixture comes first, since Register needs its L. g_seen is global and would
    // otherwise carry values over from the test before.
    void SetUp() override {
        ScriptStateFixture::SetUp();
        g_seen = SSeen();
    }
    void Register(const char* pszName, lua_CFunction pfn) { lua_register(L, pszName, pfn); }
};

// The pointers stay null when the reader stores nothing, and a std::string must not be built from
// null, hence the two checks.
int ProbeSS(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "ss", &g_seen.pszA, &g_seen.pszB);
    if (g_seen.pszA) g_seen.sA = g_seen.pszA;
    if (g_seen.pszB) g_seen.sB = g_seen.pszB;
    return 0;
}
// Letters after the bar are optional: ('a') and ('a', 4) are both accepted, and with ('a') the
// integer keeps its -7.
int ProbeSOptI(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "s|i", &g_seen.pszA, &g_seen.iValue);
    return 0;
}
// A bar with no letter after it still asks for one more argument: ('a') gives false, ('a', 1)
// gives true.
int ProbeSTrailingBar(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "s|", &g_seen.pszA);
    return 0;
}
// The underscore stands for an argument that must be there but is not stored, so the call passes a
// target for s alone.
int ProbeSSkip(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "s_", &g_seen.pszA);
    return 0;
}
int ProbeEmpty(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "");
    return 0;
}
int ProbeUnknown(lua_State* L) {
    g_seen.bResult = LuaReadArgsUnchecked(L, "iq", 0, 0, &g_seen.iValue);  // an unknown letter is a run-time failure
    return 0;
}
// The value goes both to g_seen and back to the script, so that a test can compare it through Eval
// as text.
int ProbeI(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "i", &g_seen.iValue);
    lua_pushnumber(L, g_seen.iValue);
    return 1;
}
int ProbeB(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "b", &g_seen.bValue);
    lua_pushboolean(L, g_seen.bValue);
    return 1;
}
int ProbeDF(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "df", &g_seen.dValue, &g_seen.fValue);
    return 0;
}
// The four lists die with this call, so their contents are copied into g_seen before it returns.
int ProbeLists(lua_State* L) {
    CRntList<float> floats;
    CRntList<int32_t> ints;
    CRntList<bool> bools;
    CRntList<CRntString> texts;
    g_seen.bResult = LuaReadArgs(L, "FIBS", &floats, &ints, &bools, &texts);
    g_seen.floats = ToVector(floats);
    g_seen.ints = ToVector(ints);
    g_seen.bools = ToVector(bools);
    for (const CRntString& s : texts) g_seen.texts.push_back(s.CStr());
    return 0;
}
// Writing through the pointer shows whether it refers to the script's own vector: the script must
// then read 42 from y, which it would not if the reader had handed out a copy.
int ProbeVector(lua_State* L) {
    base::math::CVector3D* pVector = nullptr;
    g_seen.bResult = LuaReadArgs(L, "v", &pVector);
    if (pVector != nullptr) pVector->y = 42.0f;
    return 0;
}
int ProbeTable(lua_State* L) {
    CProps props;
    g_seen.bResult = LuaReadArgs(L, "t", &props);
    props.GetInt(CRntString("count"), g_seen.iValue);
    return 0;
}
int ProbeSOptB(lua_State* L) {
    g_seen.bResult = LuaReadArgs(L, "s|b", &g_seen.pszA, &g_seen.bValue);
    return 0;
}
// The table's values as "<name>=<letter>:<value>" in the block's order.
int ProbeTableKeys(lua_State* L) {
    CProps props;
    g_seen.bResult = LuaReadArgs(L, "t", &props);
    // Walking the name table shows the entries that really arrived, including names a test did not
    // expect.
    for (auto* pElement = props.GetNameTable().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CRntString& sName = pElement->GetKey();
        std::string entry = std::string(sName.CStr()) + "=" + static_cast<char>(props.GetType(sName)) + ":";
        int32_t iValue = 0;
        float fValue = 0.0f;
        CRntString sValue("");
        // The first getter that accepts the value supplies the text after the colon. 5 gives
        // "i:5", while 1.5 gives "f:1.500000" because std::to_string writes six decimals. A value
        // that all three refuse leaves nothing after the colon.
        if (props.GetInt(sName, iValue, false)) entry += std::to_string(iValue);
        else if (props.GetFloat(sName, fValue, false)) entry += std::to_string(fValue);
        else if (props.GetString(sName, sValue, false)) entry += sValue.CStr();
        g_seen.texts.push_back(entry);
    }
    return 0;
}
// The 1 passes over the first argument and true accepts surplus ones, so (0, 'x', 3, 4, 5)
// succeeds with "x" and 3 although only two letters are given.
int ProbeEx(lua_State* L) {
    g_seen.bResult = LuaReadArgsEx(L, "si", 1, true, &g_seen.pszA, &g_seen.iValue);
    if (g_seen.pszA) g_seen.sA = g_seen.pszA;
    return 0;
}

}  // namespace

// A wrong number of arguments is reported through the reader's result only. The script call itself
// goes on without an error, so both things are checked for each case.
TEST_F(ArgsTest, CountRulesOfTheReaders) {
    Register("probeSS", ProbeSS);
    Register("probeSOptI", ProbeSOptI);
    Register("probeBar", ProbeSTrailingBar);
    Register("probeSkip", ProbeSSkip);
    Register("probeEmpty", ProbeEmpty);
    Register("probeUnknown", ProbeUnknown);
    Register("probeEx", ProbeEx);

    struct SCase {
        const char* pszCall;
        bool bExpected;
    };
    const SCase aCases[] = {
        {"probeSS('a', 'b', 'c')", false}, {"probeSS('a', 'b')", true},   {"probeSOptI('a')", true},
        {"probeSOptI('a', 4)", true},      {"probeBar('a')", false},      {"probeBar('a', 1)", true},
        {"probeSkip('a')", false},         {"probeSkip('a', 1)", true},   {"probeEmpty()", true},
        {"probeEmpty(1)", false},          {"probeUnknown(1, 2)", false}, {"probeEx(0, 'x', 3, 4, 5)", true},
    };
    for (const SCase& c : aCases) {
        g_seen = SSeen();
        // The empty text means that the script ran without an error, even in the cases where the
        // reader returns false.
        ASSERT_EQ(Run(c.pszCall), "") << c.pszCall;
        EXPECT_EQ(g_seen.bResult, c.bExpected) << c.pszCall;
    }

    // Both texts are stored even though the count is wrong.
    g_seen = SSeen();
    Run("probeSS('a', 'b', 'c')");
    EXPECT_EQ(g_seen.sA, "a");
    EXPECT_EQ(g_seen.sB, "b");

    // The optional integer stays untouched when absent.
    g_seen = SSeen();
    Run("probeSOptI('a')");
    EXPECT_EQ(g_seen.iValue, -7);

    // The unknown letter stops the reading after the letters before it.
    g_seen = SSeen();
    Run("probeUnknown(9, 2)");
    EXPECT_EQ(g_seen.iValue, 9);

    // The passed-over argument is not read.
    g_seen = SSeen();
    Run("probeEx(0, 'x', 3, 4, 5)");
    EXPECT_EQ(g_seen.sA, "x");
    EXPECT_EQ(g_seen.iValue, 3);
}

// Unlike a wrong count, a wrong type raises an error in the calling script, with the position
// "test:1:" in front. An explicit nil counts as an argument that is present, so it is refused even
// for a letter after the bar; a missing required argument is named "no value" instead.
TEST_F(ArgsTest, TypeErrorsAreScriptErrors) {
    Register("probeSOptI", ProbeSOptI);
    Register("probeB", ProbeB);
    Register("probeI", ProbeI);
    EXPECT_EQ(Run("probeSOptI('a', nil)"), "test:1: bad argument #2 to 'probeSOptI' (number expected, got nil)");
    EXPECT_EQ(Run("probeB(nil)"), "test:1: bad argument #1 to 'probeB' (boolean expected, got nil)");
    EXPECT_EQ(Run("probeB()"), "test:1: bad argument #1 to 'probeB' (boolean expected, got no value)");
    EXPECT_EQ(Run("probeI({})"), "test:1: bad argument #1 to 'probeI' (number expected, got table)");
}

TEST_F(ArgsTest, IntegerAndBooleanLetters) {
    Register("probeI", ProbeI);
    Register("probeB", ProbeB);
    struct SCase {
        const char* pszExpression;
        const char* pszExpected;
    };
    // The letter i rounds to the nearest integer and takes the even one at a tie: 2.5 gives 2, 3.5
    // gives 4, -2.5 gives -2. Text that reads as a number is accepted, and 1e12 is held at the
    // largest 32-bit value. The letter b follows Lua's own truth rule, so 0, '' and {} are true.
    const SCase aCases[] = {
        {"probeI(2.5)", "2"},       {"probeI(3.5)", "4"},           {"probeI(-2.5)", "-2"}, {"probeI(2.6)", "3"},
        {"probeI('7')", "7"},       {"probeI(1e12)", "2147483647"}, {"probeB(0)", "true"},  {"probeB('')", "true"},
        {"probeB(false)", "false"}, {"probeB({})", "true"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Eval(c.pszExpression), c.pszExpected) << c.pszExpression;
}

TEST_F(ArgsTest, NumberLettersAndTargets) {
    Register("probeDF", ProbeDF);
    Register("probeVector", ProbeVector);
    Register("probeTable", ProbeTable);
    ASSERT_EQ(Run("probeDF(0.1, 0.1)"), "");
    // d keeps the double as it is, while f stores the nearest float. The second check therefore
    // compares with 0.1f, which differs from the double 0.1.
    EXPECT_EQ(g_seen.dValue, 0.1);
    EXPECT_EQ(g_seen.fValue, 0.1f);

    // v hands out the vector value's own floats.
    EXPECT_EQ(Eval("(function() local v = V3D(1, 2, 3); probeVector(v); return v.y end)()"), "42");
    // Only the start of the message is compared; the test does not fix the wording of the type
    // that was expected.
    EXPECT_NE(Run("probeVector(5)").find("bad argument #1 to 'probeVector'"), std::string::npos);

    ASSERT_EQ(Run("probeTable({count = 3})"), "");
    EXPECT_TRUE(g_seen.bResult);
    EXPECT_EQ(g_seen.iValue, 3);
}

TEST_F(ArgsTest, OptionalBooleanAfterAText) {
    Register("probeSOptB", ProbeSOptB);
    // Absent: the default stays; an explicit nil is present and wrong; 0 is true.
    g_seen.bValue = true;
    ASSERT_EQ(Run("probeSOptB('a')"), "");
    EXPECT_TRUE(g_seen.bResult);
    EXPECT_TRUE(g_seen.bValue);
    EXPECT_EQ(Run("probeSOptB('a', nil)"), "test:1: bad argument #2 to 'probeSOptB' (boolean expected, got nil)");
    // The reset puts bValue back to false, so the true checked below can only come from the
    // argument 0.
    g_seen = SSeen();
    ASSERT_EQ(Run("probeSOptB('a', 0)"), "");
    EXPECT_TRUE(g_seen.bResult && g_seen.bValue);
}

// In Lua, lua_tostring turns a number on the stack into a string in place, and lua_next then gets
// lost if that number was the key. Number keys must therefore be turned into names on a copy,
// which is what the mixed table here puts to the test.
TEST_F(ArgsTest, TableLetterNamesNumberKeysByTheirTextAndRefusesOtherKeys) {
    Register("probeT", ProbeTableKeys);
    // Every entry arrives (the traversal survives the number keys), and the
    // table keeps its number keys as numbers.
    ASSERT_EQ(Run("t = {[1] = 5, [2.5] = 'x', [3] = 1.5, count = 3}; probeT(t)"), "");
    EXPECT_TRUE(g_seen.bResult);
    // Lua promises no order for the entries of a table, so the texts are sorted before they are
    // compared.
    std::vector<std::string> sorted = g_seen.texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"1=i:5", "2.5=s:x", "3=f:1.500000", "count=i:3"}));
    EXPECT_EQ(Eval("type(next({[1] = 5}))"), "number");
    // 5 + 1.5 gives 6.5 only if both entries are still found under number keys; under the text
    // "1", t[1] would be nil and the sum would raise an error.
    EXPECT_EQ(Eval("t[1] + t[3]"), "6.5");

    struct SCase {
        const char* pszCall;
        const char* pszError;
    };
    // The message names the argument, not the key, so it says "got table" for a boolean or
    // function key as well. One such key is enough to refuse the table, even beside a good entry
    // such as a = 2.
    const SCase aCases[] = {
        {"probeT({[{}] = 1})", "test:1: bad argument #1 to 'probeT' (string expected, got table)"},
        {"probeT({[true] = 1, a = 2})", "test:1: bad argument #1 to 'probeT' (string expected, got table)"},
        {"probeT({a = 1, [print] = 2})", "test:1: bad argument #1 to 'probeT' (string expected, got table)"},
    };
    for (const SCase& c : aCases) {
        g_seen = SSeen();
        EXPECT_EQ(Run(c.pszCall), c.pszError) << c.pszCall;
        // The error leaves the probe from inside the reader, before its loop, so not even the good
        // entries are listed.
        EXPECT_TRUE(g_seen.texts.empty()) << c.pszCall;
    }
}

// List letters are more lenient and convert differently from the single ones. A bad element keeps
// its place with a zero, false or empty value: {1, '2', 'x'} gives 1, 2, 0. Integers are cut
// toward zero, so 2.9 gives 2 where i would round to 3. Only true itself counts as true, so the 1
// gives false where b would give true.
TEST_F(ArgsTest, ListLetters) {
    Register("probeLists", ProbeLists);
    ASSERT_EQ(Run("probeLists({1, '2', 'x'}, {2.5, 2.9, -2.9, 'y'}, {true, 1, false, 'x'}, {'a', 3, {}})"), "");
    EXPECT_TRUE(g_seen.bResult);
    EXPECT_EQ(g_seen.floats, (std::vector<float>{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(g_seen.ints, (std::vector<int32_t>{2, 2, -2, 0}));
    EXPECT_EQ(g_seen.bools, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"a", "3", ""}));

    // A value that is no table leaves the lists as they were.
    g_seen = SSeen();
    // The reader still returns true here: the count of four is right, and a wrong type under a
    // list letter neither raises an error nor fails the read.
    ASSERT_EQ(Run("probeLists(1, 'x', nil, true)"), "");
    EXPECT_TRUE(g_seen.bResult);
    EXPECT_TRUE(g_seen.floats.empty() && g_seen.ints.empty() && g_seen.bools.empty() && g_seen.texts.empty());
}

namespace {

// Pushes one value for each of the eleven letters, in their order, and returns their number to Lua
// as the count of results. The null text is cast because a variadic argument must have the type
// that its letter reads.
int PushAll(lua_State* L) {
    static const float s_aVector[3] = {1.0f, 2.0f, 3.0f};
    CProps props;
    props.SetInt(CRntString("n"), 5);
    return LuaPushResults(L, "bbbiifdssvt", -1, 0, 2, 7, -3, 0.1, 0.1, "text", static_cast<const char*>(nullptr),
                          s_aVector, &props);
}
// The i is good, so the error comes at the second letter, when a value has already been pushed.
int PushWrong(lua_State* L) { return LuaPushResultsUnchecked(L, "ix", 1, 2); }

}  // namespace

TEST_F(ArgsTest, PushLetters) {
    lua_register(L, "pushAll", PushAll);
    // select('#') counts the nil among the results too. The length operator on r would not be
    // reliable, because the ninth entry is nil.
    ASSERT_EQ(Run("r = {pushAll()}; n = select('#', pushAll())"), "");
    EXPECT_EQ(Eval("n"), "11");
    // For b only a number above zero is true: -1 and 0 give false, 2 gives true.
    EXPECT_EQ(Eval("r[1]"), "false");
    EXPECT_EQ(Eval("r[2]"), "false");
    EXPECT_EQ(Eval("r[3]"), "true");
    EXPECT_EQ(Eval("r[4] + r[5]"), "4");
    EXPECT_EQ(Eval("r[6] == 0.1"), "false");
    // f narrows the number to a float before the push, and the script sees that float widened
    // again: 0.10000000149011612 instead of 0.1. The d after it arrives unchanged.
    EXPECT_EQ(Eval("string.format('%.17g', r[6])"), "0.10000000149011612");
    EXPECT_EQ(Eval("r[7] == 0.1"), "true");
    EXPECT_EQ(Eval("r[8]"), "text");
    EXPECT_EQ(Eval("r[9]"), "nil");
    // The weights give each component a digit of its own: 1 + 20 + 300 = 321, so swapped
    // components would show.
    EXPECT_EQ(Eval("r[10].x + r[10].y * 10 + r[10].z * 100"), "321");
    EXPECT_EQ(Eval("r[11].n"), "5");
}

// The error is raised while the script's call is running, so the message carries the script
// position. The same error from program code has none.
TEST_F(ArgsTest, WrongPushLetterRaisesInsideTheCall) {
    lua_register(L, "pushWrong", PushWrong);
    EXPECT_EQ(Run("pushWrong()"), "test:1: Invalid parameter type in function call: 'x'");
}

namespace {

// Pushes from plain program code, with no Lua function running, and passes on the number of
// arguments for the call that follows.
int PushFromProgram(lua_State* L, const char* pszLetters, ...) {
    va_list args;
    va_start(args, pszLetters);
    int iCount = LuaPushResultsV(L, pszLetters, args);
    va_end(args);
    return iCount;
}

}  // namespace

TEST_F(ArgsTest, WrongPushLetterFromProgramCodeFailsTheNextCall) {
    // Outside any running function the error would reach the panic handler;
    // it is kept and raised inside the protected call instead.
    ASSERT_EQ(Run("function Echo(a, b) return a end"), "");
    // Taken before the function is pushed: the call has to remove the function and its arguments
    // even when it fails.
    int iTop = lua_gettop(L);
    lua_getglobal(L, "Echo");
    int iArgs = PushFromProgram(L, "ix", 1, 2);
    // The wrong letter is counted like a good one, so the count still matches the two letters and
    // can go to the call as it is.
    EXPECT_EQ(iArgs, 2);
    char szError[kLuaErrorTextSize];
    // Both outputs start at values that a failed call must replace, with false and 0.
    bool bHasResult = true;
    int iNumber = 9;
    EXPECT_FALSE(LuaCallForResult(iArgs, &bHasResult, szError, &iNumber));
    EXPECT_STREQ(szError, "Invalid parameter type in function call: 'x'");
    EXPECT_FALSE(bHasResult);
    EXPECT_EQ(iNumber, 0);
    EXPECT_EQ(lua_gettop(L), iTop);

    // The next call is not affected.
    lua_getglobal(L, "Echo");
    iArgs = PushFromProgram(L, "i", 6);
    EXPECT_TRUE(LuaCallForResult(iArgs, &bHasResult, szError, &iNumber));
    EXPECT_EQ(iNumber, 6);
    // Nothing was reported as a line either; the failure reached the caller only through the
    // result and szError.
    EXPECT_TRUE(s_lines.empty());
}
