// Slow motion on the frozen test clock, its end callback, the time-scale
// reset, difficulty, play time and the enemy waiting for its finish.
#include "tests/game/flow/FlowTestSupport.h"

#include <lua.hpp>

#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "platform/win32/Clock.h"
#include "services/scoreboards/BossRush.h"
#include "tests/support/life/TestLife.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// The script records each call of its end function as "<args>;".
constexpr const char* kCallbacks =
    "calls = ''\n"
    "Hero = { OnSlomoEnd = function(...)\n"
    "  local t = {...}\n"
    "  for i = 1, select('#', ...) do calls = calls .. tostring(t[i]) .. ',' end\n"
    "  calls = calls .. ';'\n"
    "  return 'done'\n"
    "end }\n"
    "function PlainEnd() calls = calls .. 'plain;' end\n";

std::string ScriptCalls() {
    lua_getglobal(g_pScriptState, "calls");
    std::string s = lua_isstring(g_pScriptState, -1) ? lua_tostring(g_pScriptState, -1) : "<none>";
    lua_pop(g_pScriptState, 1);
    // Reading doesn't clear the record, so calls add up within a test until the script sets the
    // global to an empty string again.
    return s;
}

}  // namespace

class SlomoTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kCallbacks), 0);
        // An earlier timer is dropped and the clock frozen before a new timer is made, so that its
        // ticks start from the test clock at 1000 ms and not from real time.
        CFrameTimer::DestroyInstance();
        win32::SetTestClock(1000);
        m_pTimer = CFrameTimer::GetInstance();
        m_pTimer->InitTicks();
    }
    void TearDown() override {
        // Takes the setup down in reverse order. The timer goes before the real clock returns, so
        // it can't see a jump between the two clocks, and the script state goes before the base
        // fixture.
        CBossRush::DestroyInstance();
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
        DestroyScriptState();
        FlowTest::TearDown();
    }
    // One frame of real milliseconds, ticked with the manager's time scale, then the manager's update.
    void Frame(uint32_t uMs) {
        win32::AdvanceTestClock(uMs);
        // The clock must move before the tick, or the timer would see no time pass. The tick uses
        // the scale from before this frame's update, so a scale changed in Update affects game
        // time from the next frame on.
        m_pTimer->Tick(m_pManager->GetTimeScale());
        m_pManager->Update(m_pTimer->GetStep());
    }
    CFrameTimer* m_pTimer = nullptr;
};

TEST_F(SlomoTest, RampReachesItsTargetAfterTheBlendTimeOfRealTime) {
    m_pManager->SetSlomo(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);  // at once
    // Back to normal speed at once, which gives the ramp below a known start of 1.
    m_pManager->SetSlomo(1.0f, 0.0f);

    m_pManager->SetSlomo(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);  // ramps from the current scale
    // Ten frames of 100 ms make one second, half of the blend time, so the scale must lie strictly
    // between start and target. The shape of the ramp is left open.
    for (int i = 0; i < 10; ++i) Frame(100);
    EXPECT_GT(m_pManager->GetTimeScale(), 0.5f);
    EXPECT_LT(m_pManager->GetTimeScale(), 1.0f);
    for (int i = 0; i < 10; ++i) Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
    // One frame past the two seconds shows that the ramp stops at its target and doesn't run below
    // it.
    Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);
}

TEST_F(SlomoTest, TimedSlowMotionCountsRealTimeAndCallsItsCallbackOnce) {
    m_pManager->SetSlomoEndCallback("PlainEnd", "", nullptr);
    // With a duration the installed callback is kept for the end of the slow motion, so it has to
    // be set before this call. With a duration of 0 it would run at once.
    m_pManager->SetSlomoFor(0.2f, 1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.2f);
    const float fGameStart = m_pTimer->GetGameTime();
    // Nine frames are 0.9 real seconds, just short of the end; the tenth reaches 1.0. Counted in
    // game time at scale 0.2, the same second would take fifty frames.
    for (int i = 0; i < 9; ++i) Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.2f);
    EXPECT_EQ(ScriptCalls(), "");
    Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    EXPECT_EQ(ScriptCalls(), "plain;");
    // The game clock advanced by about a fifth of the real second.
    EXPECT_NEAR(m_pTimer->GetGameTime() - fGameStart, 0.2f, 0.001f);
    // More frames after the end must neither call the function again nor change the scale.
    for (int i = 0; i < 5; ++i) Frame(100);
    EXPECT_EQ(ScriptCalls(), "plain;");
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(SlomoTest, SlowMotionStandsStillWhileTheModeIsPaused) {
    CTestMode* pMode = AddTestMode(m_pManager, "INGAME");
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    pMode->m_bPaused = true;
    m_pManager->SetSlomoFor(0.2f, 0.5f);
    // One real second goes by, twice the length of the slow motion, and none of it is used up.
    for (int i = 0; i < 10; ++i) Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetSlomoTimeLeft(), 0.5f);
    pMode->m_bPaused = false;
    // 0.5 s needs five frames; the sixth is spare, so the check doesn't hang on rounding in the
    // sum of the steps.
    for (int i = 0; i < 6; ++i) Frame(100);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
}

TEST_F(SlomoTest, EndCallbackPushesItsParametersByFormat) {
    struct SCase {
        const char* szWhat;
        const char* szFormat;
        bool bParams;
        const char* szExpected;
    };
    // The letters b, f, i and s stand for bool, float, int and string, and the letter at place n
    // reads "ParamN". So "bfis" gives true, 2.5, 7 and Boss01, while "fff" with Param1 alone gives
    // 2.5 and then 0 twice. The script writes a comma after an argument and a semicolon after a
    // call, which makes a lone ";" a call without arguments.
    const SCase cases[] = {
        {"every letter", "bfis", true, "true,2.5,7,Boss01,;"},
        {"a missing parameter takes its default", "fff", true, "2.5,0,0,;"},
        {"no block: called without arguments", "bf", false, ";"},
        {"empty format: called without arguments", "", true, ";"},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(luaL_dostring(g_pScriptState, "calls = ''"), 0);
        CProps* pParams = nullptr;
        if (c.bParams) {
            pParams = base::mem::New<CProps>(base::mem::E_ALLOC_LOGIC);
            pParams->SetBool(CRntString("Param1"), true);
            pParams->SetFloat(CRntString("Param2"), 2.5f);
            pParams->SetInt(CRntString("Param3"), 7);
            pParams->SetString(CRntString("Param4"), "Boss01");
            // This case needs a block in which Param2 and Param3 are absent, so the full block is
            // swapped for one that holds a single float.
            if (std::string(c.szFormat) == "fff") {
                base::mem::Delete(pParams);
                pParams = base::mem::New<CProps>(base::mem::E_ALLOC_LOGIC);
                pParams->SetFloat(CRntString("Param1"), 2.5f);
            }
        }
        // The test deletes just the block it swaps out above; the one handed over here is left to
        // the manager.
        m_pManager->SetSlomoEndCallback("Hero.OnSlomoEnd", c.szFormat, pParams);
        m_pManager->RunSlomoEndCallback();
        EXPECT_EQ(ScriptCalls(), c.szExpected) << c.szWhat;
        // Called once: the callback is cleared.
        m_pManager->RunSlomoEndCallback();
        EXPECT_EQ(ScriptCalls(), c.szExpected) << c.szWhat;
    }
}

TEST_F(SlomoTest, CallbackEndsWithTheNextSlowMotionAndMayInstallTheNext) {
    // SetSlomo calls the installed callback at once; so does SetSlomoFor without a duration.
    m_pManager->SetSlomoEndCallback("PlainEnd", "", nullptr);
    // The callback runs when this call is made, although the blend of one second has only begun.
    m_pManager->SetSlomo(0.5f, 1.0f);
    EXPECT_EQ(ScriptCalls(), "plain;");
    m_pManager->SetSlomoEndCallback("PlainEnd", "", nullptr);
    m_pManager->SetSlomoFor(0.5f, 0.0f);
    EXPECT_EQ(ScriptCalls(), "plain;plain;");
    // A duration of 0 still applies the scale; there is just no timed end to wait for.
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.5f);

    // A callback that installs the next one keeps it.
    ASSERT_EQ(luaL_dostring(g_pScriptState, "function Chain() calls = calls .. 'chain;' end"), 0);
    // Lua takes a plain function pointer, so the lambda below can't capture anything and reaches
    // the manager through this static.
    static CGameManager* s_pManager = nullptr;
    s_pManager = m_pManager;
    lua_pushcfunction(g_pScriptState, [](lua_State*) -> int {
        s_pManager->SetSlomoEndCallback("PlainEnd", "", nullptr);
        return 0;
    });
    lua_setglobal(g_pScriptState, "InstallNext");
    m_pManager->SetSlomoEndCallback("InstallNext", "", nullptr);
    // The first run calls InstallNext, which installs PlainEnd while the call is still going on;
    // the second run calls PlainEnd and adds the third "plain;". Were the callback cleared after
    // the call instead of before it, the new one would be lost.
    m_pManager->RunSlomoEndCallback();
    m_pManager->RunSlomoEndCallback();
    EXPECT_EQ(ScriptCalls(), "plain;plain;plain;");
    // A missing function is no error.
    m_pManager->SetSlomoEndCallback("Nobody.Home", "i", base::mem::New<CProps>(base::mem::E_ALLOC_LOGIC));
    // There is no table Nobody and the block is empty; the test just has to get through this call.
    m_pManager->RunSlomoEndCallback();
}

TEST_F(SlomoTest, ResetSavesTheScaleAndRestoreBringsItBack) {
    m_pManager->SetSlomo(0.25f, 0.0f);
    // Keeps the current 0.25 for the restore and then goes to normal speed.
    m_pManager->ResetTimeScale();
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    m_pManager->RestoreTimeScale();
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 0.25f);
}

TEST_F(SlomoTest, DifficultyComesFromTheProfileOrTheBossRush) {
    struct SCase {
        int32_t iStored;
        int32_t iLevel;
    };
    // Stored values 1 to 4 give the levels 0 to 3, one less than stored. Values outside that
    // range, such as -100, 0 and 5, fall back to level 0.
    const SCase cases[] = {{-100, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}};
    EXPECT_EQ(m_pManager->GetDifficulty(), 0);  // missing: stored 1
    for (const SCase& c : cases) {
        m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"), c.iStored);
        EXPECT_EQ(m_pManager->GetDifficulty(), c.iLevel) << c.iStored;
    }
    CBossRush::GetInstance()->Start(false);
    EXPECT_EQ(m_pManager->GetDifficulty(), CBossRush::GetInstancePtr()->GetDifficulty()) << "the running boss rush's";
    // The profile still stores 5 from the last case, which would give level 0. The 2 therefore
    // comes from the boss rush, whose 3 is lowered by one in the same way.
    CBossRush::GetInstance()->Reset(3);
    EXPECT_EQ(m_pManager->GetDifficulty(), 2);
    CBossRush::DestroyInstance();

    const char* names[] = {"EASY", "NORMAL", "HARD", "HARDCORE"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_STREQ(CGameManager::GetDifficultyName(i), names[i]);
    // An index outside the four names, on either side, gives a fixed text and reads nothing beyond
    // the table.
    EXPECT_STREQ(CGameManager::GetDifficultyName(4), "UNKNOWN");
    EXPECT_STREQ(CGameManager::GetDifficultyName(-1), "UNKNOWN");
}

TEST_F(SlomoTest, DifficultySettingsTakeOnlyFloats) {
    EXPECT_FLOAT_EQ(m_pManager->GetDamageToPlayerMultiplier(), -1.0f);
    CProps block;
    block.SetFloat(CRntString("fDamageToPlayerMultiplier"), 1.5f);
    // 0 is a real setting and must not be taken for unset, which is -1.
    block.SetFloat(CRntString("fChickenLife"), 0.0f);
    block.SetInt(CRntString("fMinLifePct"), 1);  // not a float: kept
    m_pManager->ApplyDifficultySettings(block);
    EXPECT_FLOAT_EQ(m_pManager->GetDamageToPlayerMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(m_pManager->GetChickenLife(), 0.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetMinLifePct(), -1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetDarkMagicLossMultiplier(), -1.0f);
    // Blocks are merged: a second one changes the settings it names and leaves the others as the
    // first one set them.
    CProps other;
    other.SetFloat(CRntString("fDarkMagicLossMultiplier"), 2.0f);
    m_pManager->ApplyDifficultySettings(other);
    EXPECT_FLOAT_EQ(m_pManager->GetDamageToPlayerMultiplier(), 1.5f);  // absent: kept
    EXPECT_FLOAT_EQ(m_pManager->GetDarkMagicLossMultiplier(), 2.0f);
}

TEST_F(SlomoTest, PlayTimeFormat) {
    struct SCase {
        uint32_t uSeconds;
        const char* szText;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours are padded to two digits but may grow beyond them:
    // 360000 / 3600 = 100, with no wrap at a full day.
    const SCase cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const SCase& c : cases)
        EXPECT_EQ(CGameManager::FormatPlayTime(c.uSeconds), CRntString(c.szText)) << c.uSeconds;
}

TEST_F(SlomoTest, ANewFinishEnemyEndsTheCrazyStateOfTheOneHeldBefore) {
    CEntity* pFirst = Filed("Boss01");
    CEntity* pSecond = Filed("Boss02");
    CTestLife* pFirstLife = AddTestComponent<CTestLife>(pFirst, "LIFE");
    CTestLife* pSecondLife = AddTestComponent<CTestLife>(pSecond, "LIFE");
    // Nobody was held before, so there is no crazy state to end yet.
    m_pManager->SetPendingFinishEnemy(pFirst, true);
    EXPECT_TRUE(pFirstLife->m_EndCrazy.empty());
    m_pManager->SetPendingFinishEnemy(pFirst, true);  // the same: nothing to end
    EXPECT_TRUE(pFirstLife->m_EndCrazy.empty());
    // The first enemy was filed with true and is now ended with false: the flag that counts is the
    // one of the call that replaces it, not the one it came with. The second value of the recorded
    // pair is false in both endings.
    m_pManager->SetPendingFinishEnemy(pSecond, false);
    ASSERT_EQ(pFirstLife->m_EndCrazy.size(), 1u);
    EXPECT_EQ(pFirstLife->m_EndCrazy[0], std::make_pair(false, false)) << "recover as asked, no release";
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), pSecond);
    // Null clears the place and still ends the state of the enemy held until now, with this call's
    // true.
    m_pManager->SetPendingFinishEnemy(nullptr, true);
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);
    EXPECT_EQ(pSecondLife->m_EndCrazy, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // An entity without a life holds the place but has nothing to end.
    CEntity* pProp = Filed("PropA");
    m_pManager->SetPendingFinishEnemy(pProp, true);
    m_pManager->SetPendingFinishEnemy(nullptr, true);
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);
}
