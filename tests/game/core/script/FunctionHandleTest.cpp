// Function handles, the dotted-name lookup, the protected calls and the call
// routines of program code.
#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

class FunctionHandleTest : public ScriptStateFixture {
protected:
    // Evaluates the expression and makes a handle from its value. The value is popped afterwards,
    // so the handle must keep alive by itself what it needs. The caller owns the handle and
    // deletes it; it is null for values such as a table or nil.
    ILuaFunction* HandleOf(const std::string& expression) {
        std::string code = "return " + expression;
        EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        ILuaFunction* pHandle = LuaGetFunctionHandle(L, -1);
        lua_pop(L, 1);
        return pHandle;
    }
    // Pushes the named function and calls it through LuaCallForResult.
    bool CallForResult(const char* pszName, bool* pbHas, int* piNumber, std::string* pError = nullptr) {
        // If the lookup fails nothing has been pushed, and the outputs keep the values they came
        // with.
        if (!LuaPushDottedFunction(L, pszName)) return false;
        char szError[kLuaErrorTextSize] = "";
        bool bResult = LuaCallForResult(0, pbHas, szError, piNumber);
        if (pError != nullptr) *pError = szError;
        return bResult;
    }
};

}  // namespace

// The name is split at its first dot: "Foo.b.c" looks for the key 'b.c' in Foo. A lookup may go
// through __index, as with Proxy or the methods of a string, but the value found must be a real
// function, so a table with __call is refused. An error raised by __index counts as not found.
TEST_F(FunctionHandleTest, DottedNameLookup) {
    ASSERT_EQ(Run("Foo = {Bar = function() return 1 end, ['b.c'] = function() return 2 end, Val = 5,"
                  " Callable = setmetatable({}, {__call = function() end})}; a = Foo; n = 4;"
                  " Raising = setmetatable({}, {__index = function() error('no field') end});"
                  " Proxy = setmetatable({}, {__index = Foo}); text = 'abc'"),
              "");
    struct SCase {
        const char* pszName;
        bool bFound;
    };
    const SCase aCases[] = {
        {"Foo.Bar", true},      {"Foo.b.c", true},    {"a.Bar", true},     {"Missing.Bar", false},
        {"Foo.Missing", false}, {"Foo.Val", false},   {"FooBar", false},   {"Foo.Callable", false},
        {"n.x", false},         {"Raising.x", false}, {"Proxy.Bar", true}, {"text.len", true},
        {".Bar", false},        {"Foo.", false},
    };
    for (const SCase& c : aCases) {
        int iTop = lua_gettop(L);
        bool bFound = LuaPushDottedFunction(L, c.pszName);
        EXPECT_EQ(bFound, c.bFound) << c.pszName;
        // A successful lookup leaves just the function on the stack, a failed one leaves nothing,
        // so callers need no cleaning up after a false.
        EXPECT_EQ(lua_gettop(L), iTop + (bFound ? 1 : 0)) << c.pszName;
        EXPECT_TRUE(!bFound || lua_isfunction(L, -1)) << c.pszName;
        lua_settop(L, iTop);
    }
    EXPECT_TRUE(s_lines.empty());
}

// The full name has 300 + 1 + 400 = 701 characters, and both parts must arrive uncut for the
// function to be found.
TEST_F(FunctionHandleTest, LongDottedNamesResolveWithoutOverflow) {
    std::string table(300, 'T');
    std::string function(400, 'f');
    ASSERT_EQ(Run(table + " = {" + function + " = function() return 7 end}"), "");
    std::string name = table + "." + function;
    bool bHas = false;
    int iNumber = 0;
    EXPECT_TRUE(CallForResult(name.c_str(), &bHas, &iNumber));
    EXPECT_EQ(iNumber, 7);
}

TEST_F(FunctionHandleTest, GlobalsWithARaisingIndexAreNotFound) {
    // From here on, reading an undeclared global raises an error. The lookup runs outside a
    // protected script call, so it has to contain that error itself.
    ASSERT_EQ(Run("setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k) end})"), "");
    int iTop = lua_gettop(L);
    EXPECT_FALSE(LuaPushDottedFunction(L, "Nowhere.Bar"));
    EXPECT_EQ(lua_gettop(L), iTop);
    ASSERT_EQ(Run("rawset(_G, 'Here', {Bar = function() end})"), "");
    // __index is asked only for absent keys, so a global that exists is still found.
    EXPECT_TRUE(LuaPushDottedFunction(L, "Here.Bar"));
    lua_settop(L, iTop);
}

TEST_F(FunctionHandleTest, HandlesFromScriptValues) {
    ILuaFunction* pNumber = HandleOf("12");
    ASSERT_NE(pNumber, nullptr);
    // A number is taken as a name, "12", which gives a handle that is not valid, whereas a table
    // or nil gives no handle at all.
    EXPECT_STREQ(pNumber->GetName(), "12");
    EXPECT_FALSE(pNumber->IsValid());
    EXPECT_EQ(HandleOf("{}"), nullptr);
    EXPECT_EQ(HandleOf("nil"), nullptr);

    ASSERT_EQ(Run("Tbl = {Fn = function(a) return {x = a} end}"), "");
    ILuaFunction* pNamed = HandleOf("'Tbl.Fn'");
    ILuaFunction* pNoDot = HandleOf("'TblFn'");
    ILuaFunction* pMissing = HandleOf("'Foo.Bar'");
    ASSERT_EQ(Run("local captured = 9; closure = function() return {x = captured} end"), "");
    ILuaFunction* pClosure = HandleOf("closure");
    ASSERT_NE(pClosure, nullptr);
    EXPECT_STREQ(pClosure->GetName(), "__[ANONYMOUS CLOSURE]__");

    // Testing a handle looks its name up again, so the test also checks that this leaves the stack
    // as it was.
    int iTop = lua_gettop(L);
    EXPECT_FALSE(pNoDot->IsValid());
    EXPECT_FALSE(pMissing->IsValid());
    EXPECT_EQ(lua_gettop(L), iTop);

    // The closure lives on after every variable that held it is gone.
    ASSERT_EQ(Run("closure = nil; collectgarbage('collect')"), "");
    CProps result;
    EXPECT_TRUE(pClosure->Call(&result, ""));
    int32_t iX = 0;
    EXPECT_TRUE(result.GetInt(CRntString("x"), iX));
    EXPECT_EQ(iX, 9);

    // A named handle calls whatever the name denotes at the time.
    CProps named;
    EXPECT_TRUE(pNamed->Call(&named, "i", 1));
    ASSERT_EQ(Run("Tbl.Fn = function(a) return {x = a * 10} end"), "");
    // The name is looked up at the call, so the new function runs: 2 * 10 = 20 replaces the x
    // stored by the first call.
    EXPECT_TRUE(pNamed->Call(&named, "i", 2));
    EXPECT_TRUE(named.GetInt(CRntString("x"), iX));
    EXPECT_EQ(iX, 20);
    EXPECT_FALSE(pMissing->Call(&named, "i", 2));
    EXPECT_EQ(lua_gettop(L), iTop);

    // The handles were created for the caller, who has to delete them, including those that are
    // not valid.
    for (ILuaFunction* p : {pNumber, pNamed, pNoDot, pMissing, pClosure}) base::mem::Delete(p);
}

TEST_F(FunctionHandleTest, HandleCallsStayProtected) {
    ASSERT_EQ(Run("Tbl = {Fail = function() error('boom') end, Mixed = function() return {a = 1, sub = {}} end}"), "");
    CLuaNamedFunction fail(CRntString("Tbl.Fail"), L);
    CLuaNamedFunction mixed(CRntString("Tbl.Mixed"), L);
    int iTop = lua_gettop(L);
    CProps result;
    EXPECT_FALSE(fail.Call(&result, ""));
    // A nested table cannot be stored in the block, so the call reports false although the
    // function ran. The values that can be stored still arrive, as the check of a shows.
    EXPECT_FALSE(mixed.Call(&result, ""));
    int32_t iA = 0;
    EXPECT_TRUE(result.GetInt(CRntString("a"), iA));
    // A wrong letter fails the call instead of reaching the panic handler.
    EXPECT_FALSE(mixed.Call(&result, "ix", 1, 2));
    // Without a target nothing has to be stored, so the nested table no longer makes the call
    // fail.
    EXPECT_TRUE(mixed.Call(nullptr, ""));
    EXPECT_EQ(lua_gettop(L), iTop);
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(FunctionHandleTest, CallForResult) {
    ASSERT_EQ(Run("R = {False = function() return false end, None = function() end,"
                  " Pos = function() return 3.9 end, Neg = function() return -3.9 end,"
                  " Text = function() return '12' end, Huge = function() return 1e20 end,"
                  " Long = function() error(string.rep('e', 300), 0) end,"
                  " Table = function() error({}) end}"),
              "");
    struct SCase {
        const char* pszName;
        bool bHas;
        int iNumber;
    };
    // The flag tells a returned false, which also gives 0, from no result at all. Numbers are cut
    // toward zero, 3.9 to 3 and -3.9 to -3, the text '12' is read as a number, and 1e20 is held at
    // the largest int.
    const SCase aCases[] = {{"R.False", true, 0}, {"R.None", false, 0}, {"R.Pos", true, 3},
                            {"R.Neg", true, -3},  {"R.Text", true, 12}, {"R.Huge", true, 2147483647}};
    for (const SCase& c : aCases) {
        // Starts as the opposite of the expected flag, so a call that forgets to set it fails the
        // check.
        bool bHas = !c.bHas;
        int iNumber = -99;
        EXPECT_TRUE(CallForResult(c.pszName, &bHas, &iNumber)) << c.pszName;
        EXPECT_EQ(bHas, c.bHas) << c.pszName;
        EXPECT_EQ(iNumber, c.iNumber) << c.pszName;
    }

    int iTop = lua_gettop(L);
    bool bHas = true;
    int iNumber = 5;
    std::string error;
    EXPECT_FALSE(CallForResult("R.Long", &bHas, &iNumber, &error));
    // The 300 characters are cut to 255, which leaves room for the closing zero. The script raises
    // the error at level 0, so no position is put in front of the text.
    EXPECT_EQ(error, std::string(255, 'e'));
    EXPECT_FALSE(bHas);
    EXPECT_EQ(iNumber, 0);
    // Both outputs may be null. The error value is a table, which has no text, so the message is
    // empty and not left over from the call before.
    EXPECT_FALSE(CallForResult("R.Table", nullptr, nullptr, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(lua_gettop(L), iTop);
}

TEST_F(FunctionHandleTest, CallRoutinesByDottedName) {
    ASSERT_EQ(Run("calls = 0; A = {B = function(...) calls = calls + 1; seen = {...}; return {fSpeed = 3, Count = 3,"
                  " Ratio = 0.5, Name = 'n', On = true, Sub = {}} end, ['B.C'] = function() calls = calls + 100 end,"
                  " Fail = function() error('boom') end, None = function() end,"
                  " Callable = setmetatable({}, {__call = function() calls = calls + 1000 end})}"),
              "");
    int iTop = lua_gettop(L);

    // Names that lead to no function give false without running anything. CallLuaFunction takes
    // the name as it is written, so the spaces in "A . B" make it a different name.
    EXPECT_FALSE(CallLuaFunction("AB", ""));
    EXPECT_FALSE(CallLuaFunction("Z.B", ""));
    EXPECT_FALSE(CallLuaFunction("A.Z", ""));
    EXPECT_FALSE(CallLuaFunction("A.Callable", ""));
    EXPECT_FALSE(CallLuaFunction(nullptr, ""));
    EXPECT_FALSE(CallLuaFunction("A . B", ""));
    EXPECT_EQ(Eval("calls"), "0");

    // The split at the first dot calls the entry 'B.C' of A, which adds 100, and not B.
    EXPECT_TRUE(CallLuaFunction("A.B.C", ""));
    EXPECT_EQ(Eval("calls"), "100");
    // This routine removes the spaces first, so the name becomes "A.B" and the count rises by 1.
    CallLuaFunctionByName(" A . B ", "");
    EXPECT_EQ(Eval("calls"), "101");

    base::math::CVector3D vPosition(1.0f, 2.0f, 3.0f);
    CProps args;
    args.SetInt(CRntString("k"), 8);
    EXPECT_TRUE(CallLuaFunction("A.B", "bbifdsstv", -1, 2, 7, 0.1, 0.1, "t", static_cast<const char*>(nullptr), &args,
                                &vPosition));
    EXPECT_EQ(Eval("tostring(seen[1]) .. tostring(seen[2]) .. seen[3]"), "falsetrue7");
    EXPECT_EQ(Eval("seen[4] == 0.1"), "false");
    EXPECT_EQ(Eval("seen[5] == 0.1"), "true");
    // The four parts are "t", "nil", the block's k = 8 and the vector's z = 3, joined to "tnil83".
    EXPECT_EQ(Eval("seen[6] .. tostring(seen[7]) .. seen[8].k .. seen[9].z"), "tnil83");

    CProps result;
    // False here does not mean that the call failed: the function ran and five of its six values
    // were stored, but the table Sub could not be.
    EXPECT_FALSE(CallLuaFunctionWithResults("A.B", &result, ""));
    float fSpeed = 0.0f;
    int32_t iCount = 0;
    float fRatio = 0.0f;
    bool bOn = false;
    EXPECT_TRUE(result.GetFloat(CRntString("fSpeed"), fSpeed));
    EXPECT_EQ(fSpeed, 3.0f);
    EXPECT_TRUE(result.GetInt(CRntString("Count"), iCount));
    EXPECT_EQ(iCount, 3);
    EXPECT_TRUE(result.GetFloat(CRntString("Ratio"), fRatio));
    EXPECT_TRUE(result.GetBool(CRntString("On"), bOn));
    EXPECT_EQ(result.GetType(CRntString("Name")), 's');
    // The letter 'n' is what the block answers for a name that it does not hold.
    EXPECT_EQ(result.GetType(CRntString("Sub")), 'n');

    CProps untouched;
    // A function that returns nothing is a success, and the block stays empty.
    EXPECT_TRUE(CallLuaFunctionWithResults("A.None", &untouched, ""));
    EXPECT_EQ(untouched.GetCount(), 0);
    EXPECT_FALSE(CallLuaFunctionWithResults("A.Fail", &untouched, ""));
    CallLuaFunctionIntoProps("A.B", &untouched, "");
    // Six values are returned and the table among them is left out, which makes five.
    EXPECT_EQ(untouched.GetCount(), 5);

    // Errors and wrong letters are contained and reported, and the next call works.
    EXPECT_FALSE(CallLuaFunction("A.Fail", ""));
    EXPECT_FALSE(CallLuaFunctionUnchecked("A.B", "x", 1));
    EXPECT_TRUE(CallLuaFunction("A.None", ""));
    EXPECT_EQ(lua_gettop(L), iTop);
    // Three lines: two for the calls of A.Fail and one for the wrong letter. Names that were not
    // found and the table that could not be stored added none.
    ASSERT_EQ(s_lines.size(), 3u);
    EXPECT_NE(s_lines[0].find("boom"), std::string::npos) << s_lines[0];
    EXPECT_NE(s_lines[1].find("boom"), std::string::npos) << s_lines[1];
}

TEST_F(FunctionHandleTest, SpaceRemovalOfLongNames) {
    std::string table(300, 'T');
    ASSERT_EQ(Run(table + " = {Go = function() done = true end}"), "");
    // The spaces stand before the name, around the dot and at the end. All must go, and the 300
    // letters must survive, or the function is not found.
    std::string name = " " + table + " . Go ";
    CallLuaFunctionByName(name.c_str(), "");
    EXPECT_EQ(Eval("done"), "true");
}
