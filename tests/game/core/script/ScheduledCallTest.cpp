// Scheduled script calls made from script arguments, and setting typed-object
// variables from script values.
#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaScheduledCall.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"

using base::global::CRntString;

namespace {

// Both bindings return the id of the new call to the script, or -1 when the request is refused.
// They differ in the two flags: this one passes false for both, AddGUISF true.
int AddSF(lua_State* L) { return LuaPushResults(L, "i", LuaAddScheduledCall(L, false, false)); }
int AddGUISF(lua_State* L) { return LuaPushResults(L, "i", LuaAddScheduledCall(L, true, true)); }

class ScheduledCallTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        ScriptStateFixture::SetUp();
        lua_register(L, "AddSF", AddSF);
        lua_register(L, "AddGUISF", AddGUISF);
    }
    // The scheduled calls hold script functions, so they are destroyed while the Lua state is
    // still open. It also gives the next test no manager and ids that start at 0.
    void TearDown() override {
        CScheduledFunctionManager::DestroyInstance();
        ScriptStateFixture::TearDown();
    }
    // The call at a position of the added list.
    CScheduledFunction* Added(int32_t iIndex) {
        // Looks for the manager without creating it. Null comes back when there is none or when
        // the list has no such position.
        CScheduledFunctionManager* pManager = CScheduledFunctionManager::GetInstancePtr();
        if (pManager == nullptr) return nullptr;
        auto* pNode = pManager->GetAdded().GetNodeAt(iIndex);
        return pNode != nullptr ? pNode->m_value : nullptr;
    }
};

}  // namespace

TEST_F(ScheduledCallTest, ValuesAreNamedAfterTheirLetterPosition) {
    // The names follow the position in the format, not the argument: 5 is Param1, x takes no
    // argument and leaves Param2 unset, and 2.5 is Param3.
    ASSERT_EQ(Run("id = AddSF(1.0, function(...) end, 'ixf', 5, 2.5)"), "");
    EXPECT_EQ(Eval("id"), "0");
    CScheduledFunction* pCall = Added(0);
    ASSERT_NE(pCall, nullptr);
    EXPECT_EQ(pCall->m_fDelay, 1.0f);
    EXPECT_FALSE(pCall->m_bPersistent);
    EXPECT_STREQ(pCall->m_sFormat.CStr(), "ixf");
    CProps* pParams = pCall->m_pParams;
    ASSERT_NE(pParams, nullptr);
    int32_t iValue = 0;
    float fValue = 0.0f;
    EXPECT_TRUE(pParams->GetInt(CRntString("Param1"), iValue));
    EXPECT_EQ(iValue, 5);
    EXPECT_EQ(pParams->GetType(CRntString("Param2")), 'n');
    EXPECT_TRUE(pParams->GetFloat(CRntString("Param3"), fValue));
    EXPECT_EQ(fValue, 2.5f);
    // A function passed directly has no name to look up, so it carries this fixed text.
    EXPECT_STREQ(pCall->m_pFunction->GetName(), "__[ANONYMOUS CLOSURE]__");

    // Texts are stored in their own length; ids count up; flags are kept.
    ASSERT_EQ(Run("id = AddGUISF(0.5, 'Sched.Run', 'sbi', 'hello', false, 2.5)"), "");
    EXPECT_EQ(Eval("id"), "1");
    pCall = Added(1);
    ASSERT_NE(pCall, nullptr);
    EXPECT_TRUE(pCall->m_bPersistent && pCall->m_bRunsWhilePaused);
    EXPECT_STREQ(pCall->m_pFunction->GetName(), "Sched.Run");
    // 'hello' takes 6 bytes with its terminator, the boolean 1 and the integer 4.
    EXPECT_EQ(pCall->m_pParams->GetStreamSize(), 6u + 1u + 4u);
    EXPECT_TRUE(pCall->m_pParams->GetInt(CRntString("Param3"), iValue));
    // The letter i cuts 2.5 to 2.
    EXPECT_EQ(iValue, 2);
}

TEST_F(ScheduledCallTest, RefusedAndFailedRequestsLeaveNothing) {
    // A table is neither a function nor a name, so the request is refused with -1 before a manager
    // exists.
    EXPECT_EQ(Eval("AddSF(1, {}, 'i', 1)"), "-1");
    EXPECT_EQ(CScheduledFunctionManager::GetInstancePtr(), nullptr);
    // An argument error is raised before the handle or the block is made.
    EXPECT_NE(Run("AddSF(1, function() end, 'i', 'x')").find("bad argument #4"), std::string::npos);
    // The text satisfies s, but no argument is left for b.
    EXPECT_NE(Run("AddSF(1, function() end, 'sb', 'x')").find("boolean expected, got no value"), std::string::npos);
    EXPECT_NE(Run("AddSF(1, function() end)").find("bad argument #3"), std::string::npos);
    EXPECT_EQ(CScheduledFunctionManager::GetInstancePtr(), nullptr);
}

TEST_F(ScheduledCallTest, TheDueCallPassesTheStoredValues) {
    ASSERT_EQ(Run("Sched = {Run = function(...) got = {...}; n = select('#', ...) end}"), "");
    // The x in the format takes no argument and passes none, so the function receives four values
    // without a gap.
    ASSERT_EQ(Run("AddSF(0, 'Sched.Run', 'bxfis', true, 0.25, 3, 'txt')"
                  "; AddSF(0, 'Sched.Missing', 'i', 1)"
                  "; AddSF(0, function() error('boom') end, '')"),
              "");
    int iTop = lua_gettop(L);
    // The call is made directly, so no time has to pass.
    Added(0)->Call();
    EXPECT_EQ(Eval("n"), "4");
    EXPECT_EQ(Eval("tostring(got[1]) .. got[2] .. got[3] .. got[4]"), "true0.253txt");
    // Neither the function that does not exist nor the one that raises may disturb the stack or
    // send a report to s_lines.
    Added(1)->Call();
    Added(2)->Call();
    EXPECT_EQ(lua_gettop(L), iTop);
    EXPECT_TRUE(s_lines.empty());
}

namespace {

// Typed object with one variable for each case below. m_fShakeIterations is an integer despite the
// f in its name, which sets up the mismatch in the first row.
class CScriptSettable : public CTypedObject {
    DECLARE_TYPE(CScriptSettable, CTypedObject)
public:
    int32_t m_fShakeIterations = 0;
    base::global::CRntString m_sDefaultSpawnAction;
    float m_fSpeed = 0.0f;
    bool m_bActive = false;
    int32_t m_iCount = 0;
    base::math::CVector3D m_vSize;
};

DEFINE_TYPE(CScriptSettable) {
    TYPE_VAR(m_fShakeIterations, 'i', 3);
    TYPE_VAR(m_sDefaultSpawnAction, 's', "relax");
    TYPE_VAR(m_fSpeed, 'f', 1.0f);
    TYPE_VAR(m_bActive, 'b', false);
    TYPE_VAR(m_iCount, 'i', 0);
    TYPE_VAR(m_vSize, 'v', 1.0f, 1.0f, 1.0f);
}

}  // namespace

TEST_F(ScheduledCallTest, SetVariableFromLuaReadsByTheNamesLetter) {
    // The types have to be registered before a variable can be found by name.
    GetTypeRegistry();
    RegisterAllTypes();
    CScriptSettable object;
    struct SCase {
        const char* pszName;
        const char* pszValue;
        bool bExpected;
    };
    // The first letter of the name picks how the value is read, and it must agree with the
    // registered letter: fShakeIterations is registered as i and is refused. An empty name, an
    // unknown letter and an unregistered name also give false.
    const SCase aCases[] = {
        {"fShakeIterations", "2", false},
        {"sDefaultSpawnAction", "'attack'", true},
        {"fSpeed", "2.5", true},
        {"bActive", "0", true},
        {"iCount", "2.5", true},
        {"vSize", "V3D(1, 2, 3)", true},
        {"", "1", false},
        {"xThing", "1", false},
        {"iMissing", "1", false},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Run(std::string("value = ") + c.pszValue), "");
        lua_getglobal(L, "value");
        EXPECT_EQ(CTypedObject::SetVariableFromLua(-1, L, &object, c.pszName), c.bExpected) << c.pszName;
        lua_pop(L, 1);
    }
    EXPECT_STREQ(object.m_sDefaultSpawnAction.CStr(), "attack");
    EXPECT_EQ(object.m_fSpeed, 2.5f);
    // 0 counts as true in Lua, where just nil and false are false.
    EXPECT_TRUE(object.m_bActive);
    EXPECT_EQ(object.m_iCount, 2);
    EXPECT_EQ(object.m_vSize.y, 2.0f);
    // The refused 2 was not written. The member still has its initial 0, since constructing the
    // object does not apply the registered default of 3.
    EXPECT_EQ(object.m_fShakeIterations, 0);
#if PROJECT_ASSERTS_ENABLED
    // This style runs the death test in a freshly started process, which suits programs that may
    // have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CTypedObject::SetVariableFromLua(1, L, nullptr, "fSpeed"), "assertion");
#endif
}

TEST_F(ScheduledCallTest, CallsScheduledInsideACoroutineOutliveIt) {
    // The coroutine is collected before the call is made, so a call that kept the coroutine's own
    // lua_State would use freed memory. The function and its value 4 must be reachable without it.
    ASSERT_EQ(Run("local co = coroutine.create(function() AddSF(0, function(v) got = v end, 'i', 4) end)"
                  "; assert(coroutine.resume(co)); co = nil; collectgarbage('collect')"),
              "");
    CScheduledFunction* pCall = Added(0);
    ASSERT_NE(pCall, nullptr);
    pCall->Call();
    EXPECT_EQ(Eval("got"), "4");
}
