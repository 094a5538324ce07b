// The scheduler of script calls: count-down, purge and merge, cancelling and
// clearing, also from inside a due call; and the due call itself.
#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/LuaScheduledCall.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/types/Props.h"

namespace {

CScheduledFunctionManager* Manager() { return CScheduledFunctionManager::GetInstance(); }

int AddSF(lua_State* L) { return LuaPushResults(L, "i", LuaAddScheduledCall(L, false, false)); }
int AddPSF(lua_State* L) { return LuaPushResults(L, "i", LuaAddScheduledCall(L, true, false)); }
int AddGUISF(lua_State* L) { return LuaPushResults(L, "i", LuaAddScheduledCall(L, true, true)); }
int DelSFByID(lua_State* L) {
    Manager()->DeleteById(LuaCheckInteger(L, 1));
    return 0;
}
int DelSF(lua_State* L) {
    Manager()->DeleteByName(luaL_checkstring(L, 1));
    return 0;
}
int ClearSF(lua_State* L) {
    Manager()->ClearByPersistence(lua_toboolean(L, 1) != 0);
    return 0;
}

// A script state with the scheduling functions and a global "calls" text that
// the test functions append their names to.
class SchedulerTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        ScriptStateFixture::SetUp();
        lua_register(L, "AddSF", AddSF);
        lua_register(L, "AddPSF", AddPSF);
        lua_register(L, "AddGUISF", AddGUISF);
        lua_register(L, "DelSFByID", DelSFByID);
        lua_register(L, "DelSF", DelSF);
        lua_register(L, "ClearSF", ClearSF);
        ASSERT_EQ(Run("calls = ''"
                      "; function mark(name) return function() calls = calls .. name .. ' ' end end"
                      "; T = {}"),
                  "");
    }
    void TearDown() override {
        CScheduledFunctionManager::DestroyInstance();
        ScriptStateFixture::TearDown();
    }
    std::string Calls() { return Eval("calls"); }
    // Runs an update and answers what it called.
    std::string Step(bool bPaused, float fStep) {
        EXPECT_EQ(Run("calls = ''"), "");
        Manager()->Update(bPaused, fStep);
        return Calls();
    }
    int32_t Active() { return Manager()->GetActive().GetCount(); }
};

}  // namespace

TEST_F(SchedulerTest, ANewCallIsOnlyMergedByTheFirstUpdateAndCalledByTheNext) {
    ASSERT_EQ(Run("AddSF(0, mark('a'), '')"), "");
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 1);
    EXPECT_EQ(Step(false, 0.1f), "");
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 0);
    EXPECT_EQ(Step(false, 0.1f), "a ");
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Step(false, 0.1f), "");

    // A call added by a due call waits the same way.
    ASSERT_EQ(Run("AddSF(0, function() mark('outer')(); AddSF(0, mark('inner'), '') end, '')"), "");
    EXPECT_EQ(Step(false, 0.1f), "");
    // The update that ran the outer call is the first to finish after the addition: it merges.
    EXPECT_EQ(Step(false, 0.1f), "outer ");
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 0);
    EXPECT_EQ(Step(false, 0.1f), "inner ");
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, DelaysCountDownByTheStepAndRunOutAtZero) {
    ASSERT_EQ(Run("AddSF(0.25, mark('quarter'), ''); AddSF(0.5, mark('half'), '')"), "");
    Manager()->Update(false, 1.0f);  // merges only: the first step does not count
    EXPECT_EQ(Step(false, 0.125f), "");
    EXPECT_EQ(Step(false, 0.125f), "quarter ");  // exactly 0 counts as run out
    EXPECT_EQ(Step(false, 0.125f), "");
    EXPECT_EQ(Step(false, 0.125f), "half ");
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, WhilePausedOnlyCallsThatRunWhilePausedCountDown) {
    ASSERT_EQ(Run("AddSF(0.5, mark('sf'), ''); AddPSF(0.5, mark('psf'), ''); AddGUISF(0.5, mark('gui'), '')"), "");
    Manager()->Update(true, 0.0f);
    EXPECT_EQ(Step(true, 0.25f), "");
    EXPECT_EQ(Step(true, 0.25f), "gui ");
    EXPECT_EQ(Step(true, 10.0f), "");
    // The others kept their whole delay.
    EXPECT_EQ(Step(false, 0.25f), "");
    EXPECT_EQ(Step(false, 0.25f), "sf psf ");
}

TEST_F(SchedulerTest, ClearingByPersistenceDropsActiveAndAddedCallsOfThatFlag) {
    ASSERT_EQ(Run("AddSF(0.1, mark('sf1'), ''); AddPSF(0.1, mark('psf1'), ''); AddGUISF(0.1, mark('gui1'), '')"), "");
    Manager()->Update(false, 0.0f);
    ASSERT_EQ(Run("AddSF(0.1, mark('sf2'), ''); AddPSF(0.1, mark('psf2'), '')"), "");
    ASSERT_EQ(Active(), 3);
    // Loading a scenario: the non-persistent ones go, active and added alike.
    Manager()->ClearByPersistence(false);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 1);
    Manager()->Update(false, 0.0f);
    EXPECT_EQ(Step(false, 0.1f), "psf1 gui1 psf2 ");

    // A cancelled call (on the to-delete list) that is cleared is dropped from that list too.
    ASSERT_EQ(Run("id = AddPSF(0.1, mark('x'), '')"), "");
    Manager()->Update(false, 0.0f);
    ASSERT_EQ(Run("DelSFByID(id)"), "");
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 1);
    Manager()->ClearByPersistence(true);
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 0);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Step(false, 1.0f), "");
}

TEST_F(SchedulerTest, ACallCancelledDuringTheUpdateIsStillCalledWhenDueAndDeletedOnce) {
    ASSERT_EQ(Run("AddSF(0, function() mark('first')(); DelSFByID(second); DelSFByID(second); DelSF('T.Third') end, '')"
                  "; second = AddSF(0, mark('second'), '')"
                  "; T.Third = mark('third'); AddSF(0, 'T.Third', '')"
                  "; fourth = AddSF(5, mark('fourth'), '')"),
              "");
    Manager()->Update(false, 0.0f);
    EXPECT_EQ(Step(false, 0.1f), "first second third ");
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 0);

    // A call cancelled before it is due is not called and goes at the end of the update.
    ASSERT_EQ(Run("AddSF(0, function() DelSFByID(fourth) end, '')"), "");
    Manager()->Update(false, 0.0f);
    EXPECT_EQ(Step(false, 0.1f), "");
    EXPECT_EQ(Active(), 0);
}

TEST_F(SchedulerTest, CancellingMatchesIdsAndNamesOnly) {
    ASSERT_EQ(Run("T.Run = mark('run'); T.Other = mark('other')"
                  "; a = AddSF(0, 'T.Run', ''); b = AddSF(1, 'T.Other', ''); c = AddSF(0, mark('closure'), '')"),
              "");
    EXPECT_EQ(Eval("a .. b .. c"), "012");
    // Unknown ids and names change nothing.
    Manager()->DeleteById(7);
    Manager()->DeleteById(-1);
    Manager()->DeleteByName("T.Missing");
    Manager()->DeleteByName("");
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 3);
    // Names compare without regard to case; an added call goes at once.
    Manager()->DeleteByName("t.run");
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 2);
    Manager()->Update(false, 0.0f);
    // A cancelled call that is not due goes at the end of the update, uncalled.
    Manager()->DeleteById(1);
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 1);
    EXPECT_EQ(Step(false, 0.1f), "closure ");
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 0);
    EXPECT_EQ(Active(), 0);

    // Ids keep counting: nothing is given out twice, not even after the calls went.
    EXPECT_EQ(Eval("AddSF(1, mark('later'), '')"), "3");
    CScheduledFunctionManager::DestroyInstance();
    EXPECT_EQ(Eval("AddSF(1, mark('fresh'), '')"), "0");  // a new manager starts again at 0
}

TEST_F(SchedulerTest, ClearingFromInsideADueCallFreesNothingTheWalkHolds) {
    // The first call clears every non-persistent call, itself and those after it
    // included; the walk goes on over them without calling them.
    ASSERT_EQ(Run("AddSF(0, function() mark('clear')(); ClearSF(false); AddSF(0, mark('added'), '') end, '')"
                  "; AddSF(0, mark('later'), ''); AddPSF(0, mark('kept'), '')"
                  "; AddGUISF(0, function() ClearSF(false) end, '')"),
              "");
    Manager()->Update(false, 0.0f);
    EXPECT_EQ(Step(false, 0.1f), "clear kept ");
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Manager()->GetAdded().GetCount(), 0);
    EXPECT_EQ(Manager()->GetToDelete().GetCount(), 0);

    // The sign-out reset from a call: non-persistent, then persistent.
    ASSERT_EQ(Run("AddGUISF(0, function() mark('reset')(); ClearSF(false); ClearSF(true) end, '')"
                  "; AddPSF(0, mark('gone'), ''); AddSF(3, mark('gone too'), '')"),
              "");
    Manager()->Update(false, 0.0f);
    EXPECT_EQ(Step(false, 0.1f), "reset ");
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Step(false, 5.0f), "");
}

TEST_F(SchedulerTest, DestroyingTheManagerFreesEveryList) {
    ASSERT_EQ(Run("AddSF(0, mark('a'), ''); id = AddSF(1, mark('b'), 'i', 1)"), "");
    Manager()->Update(false, 0.0f);
    ASSERT_EQ(Run("DelSFByID(id); AddPSF(1, mark('c'), 's', 'text')"), "");
    // Active, marked and added calls: the sanitizer build sees a leak or a double free.
    CScheduledFunctionManager::DestroyInstance();
    EXPECT_EQ(CScheduledFunctionManager::GetInstancePtr(), nullptr);
}

// The due call itself.

TEST_F(SchedulerTest, TheCallPassesOneArgumentPerKnownLetterByPosition) {
    ASSERT_EQ(
        Run("function T.Args(...) got = {n = select('#', ...), ...} end"
            "; function show() local t = {} for i = 1, got.n do t[i] = tostring(got[i]) .. ':' .. type(got[i]) end"
            " return table.concat(t, ',') end"),
        "");
    struct SCase {
        const char* pszAdd;
        const char* pszExpected;
    };
    const SCase aCases[] = {
        {"AddSF(0, 'T.Args', '')", ""},
        {"AddSF(0, 'T.Args', 'bfis', true, 0.5, 7, 'txt')", "true:boolean,0.5:number,7:number,txt:string"},
        // An unknown letter passes nothing; the later values keep their own position.
        {"AddSF(0, 'T.Args', 'ixs', 3, 'after')", "3:number,after:string"},
        {"AddSF(0, 'T.Args', 'x?i', 9)", "9:number"},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Run(std::string("got = nil; ") + c.pszAdd), "") << c.pszAdd;
        CScheduledFunction* pCall = Manager()->GetAdded().GetTail()->m_value;
        pCall->Call();
        EXPECT_EQ(Eval("show()"), c.pszExpected) << c.pszAdd;
    }
}

TEST_F(SchedulerTest, ATextValueThatIsMissingOrNoTextPassesNil) {
    ASSERT_EQ(Run("function T.Args(...) got = {n = select('#', ...), ...} end"
                  "; AddSF(0, 'T.Args', 'si', 'text', 4)"),
              "");
    CScheduledFunction* pCall = Manager()->GetAdded().GetHead()->m_value;
    // The stored values swapped: "Param1" is now a number, "Param2" missing.
    pCall->m_sFormat = base::global::CRntString("ss");
    CProps* pParams = pCall->m_pParams;
    pCall->m_pParams = base::mem::New<CProps>(base::mem::E_ALLOC_LUA, 15u, 4u);
    pCall->m_pParams->AddInt(base::global::CRntString("Param1"), 1);
    base::mem::Delete(pParams);
    pCall->Call();
    EXPECT_EQ(Eval("got.n .. tostring(got[1]) .. tostring(got[2])"), "2nilnil");
    // Without a block every letter still passes its argument.
    base::mem::Delete(pCall->m_pParams);
    pCall->m_pParams = nullptr;
    pCall->m_sFormat = base::global::CRntString("bfis");
    pCall->Call();
    EXPECT_EQ(Eval("got.n .. tostring(got[1]) .. got[2] .. got[3] .. tostring(got[4])"), "4false00nil");
}

TEST_F(SchedulerTest, AnInvalidHandleCallsNothingAndAFailedCallLeavesTheStackAsItWas) {
    base::log::CLogCapture capture("script");
    ASSERT_EQ(Run("AddSF(0, 'T.Missing', 'i', 1)"
                  "; T.Gone = mark('gone'); AddSF(0, 'T.Gone', ''); T.Gone = nil"
                  "; AddSF(0, function() error(string.rep('e', 400), 0) end, '')"
                  "; AddSF(0, function() error({}) end, '')"
                  "; AddSF(0, function() error(12, 0) end, '')"),
              "");
    lua_pushstring(L, "below");
    const int iTop = lua_gettop(L);
    for (CScheduledFunction* pCall : Manager()->GetAdded()) {
        pCall->Call();
        EXPECT_EQ(lua_gettop(L), iTop);
    }
    EXPECT_STREQ(lua_tostring(L, -1), "below");
    lua_pop(L, 1);
    EXPECT_EQ(Calls(), "");
    // The error text goes into the debug line cut to 255 characters.
    bool bCut = false;
    for (const std::string& line : capture.Lines()) {
        if (line.find(std::string(255, 'e')) != std::string::npos) {
            EXPECT_EQ(line.find(std::string(256, 'e')), std::string::npos);
            bCut = true;
        }
    }
    EXPECT_TRUE(bCut) << capture.Text();
    EXPECT_NE(capture.Text().find("failed: 12"), std::string::npos) << capture.Text();
    // The result of a call that worked is dropped as well.
    ASSERT_EQ(Run("AddSF(0, function() return 1, 2, 3 end, '')"), "");
    Manager()->GetAdded().GetTail()->m_value->Call();
    EXPECT_EQ(lua_gettop(L), iTop - 1);
}

TEST_F(SchedulerTest, ACallWithManyValuesHasRoomForThemOnTheStack) {
    // Made directly, so the script stack never grew for the values; without a
    // block every letter passes 0.
    ASSERT_EQ(Run("function T.Count(...) count = select('#', ...); last = select(count, ...) end"), "");
    lua_pushstring(L, "T.Count");
    ILuaFunction* pFunction = LuaGetFunctionHandle(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(pFunction, nullptr);
    Manager()->Add(false, false, 0.0f, pFunction, base::global::CRntString(std::string(300, 'i').c_str()), nullptr);
    const int iTop = lua_gettop(L);
    Manager()->GetAdded().GetHead()->m_value->Call();
    EXPECT_EQ(Eval("count .. ':' .. last"), "300:0");
    EXPECT_EQ(lua_gettop(L), iTop);
}
