// The loading-screen and fade family from scripts: the loading screen switch,
// the fade-in that waits for its delay, the fades by hand, the transitions,
// the next load's fade-in settings, the scenario id and the model shake.
#include <string>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/scene/hud/SceneHUDFade.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/fader/TransitionTimer.h"
#include "script/ScriptApi.h"
#include "tests/game/flow/ScenarioFlowTest.h"

using base::global::CRntString;

namespace {

// Runs the loading-screen, fade, transition, scenario id and shake functions as Lua text against a
// live scenario manager, then checks the result through Lua getters and on the C++ objects behind
// them. Time moves by hand: Game.OneStepFaderUpdate counts down a fade-in's delay, and
// Fade()->Update runs the fade that follows, so no real waiting is involved. What the scripts are
// told arrives in Log(), and the player's input pause arrives in the global below, where -2 means
// that no pause was asked for.
float g_fInputPause = -2.0f;

// Notes the input's pause time.
class CTestInputPause : public IEntityMotion {
public:
    void SetInputPauseTime(CComponent*, float fSeconds) override { g_fInputPause = fSeconds; }
};

class LoadingFadeFunctionsTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        // The fader makes its fade item when the manager starts: the engine comes first.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // The tables go in before the base SetUp; Run and m_pManager come from the base fixture
        // and are used after it.
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        ScenarioFlowTest::SetUp();
        // %g keeps six significant digits, so a float 0.66 is noted as "FadeOut:0.66" without its
        // rounding tail.
        Run("guicallbacks.OnFadeOutStart = function(t) note(string.format('FadeOut:%g', t)) end");
        g_fInputPause = -2.0f;
        IEntityMotion::Install(&m_InputPause);
        m_pFader = m_pManager->GetScreenFader();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_pFader and
        // Fade() without null checks.
        ASSERT_NE(m_pFader, nullptr);
        ASSERT_NE(Fade(), nullptr);
    }
    // Undoes SetUp in reverse: the motion seam, the base fixture, the script tables and last the
    // engine, which was made first.
    void TearDown() override {
        IEntityMotion::Install(nullptr);
        ScenarioFlowTest::TearDown();
        SetScriptApiTables(SScriptApiTables());
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // Runs Lua text; "" or its error.
    static std::string Try(const std::string& code) {
        // luaL_dostring returns 0 on success and otherwise leaves the message on the stack. The
        // code text is also the chunk name, which is why the expected errors start with [string
        // "..."]:1:.
        if (luaL_dostring(g_pScriptState, code.c_str()) == 0) return "";
        // The message is copied before the pop, after which Lua may collect it.
        std::string error = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return error;
    }
    // tostring of the expression's value.
    static std::string Eval(const std::string& expression) {
        // The value passes through the Lua global r, which each call overwrites. An expression
        // that yields no value at all makes tostring raise an error, so such calls need
        // select('#', ...) or extra parentheses.
        const std::string error = Try("r = tostring(" + expression + ")");
        if (!error.empty()) return "error: " + error;
        lua_getglobal(g_pScriptState, "r");
        std::string s = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return s;
    }
    engine::scene::sceneItems::CSceneHUDFade* Fade() const {
        engine::items::hud::CScreenFade* pItem = m_pFader->GetFadeItem();
        return pItem != nullptr ? pItem->GetSceneFade() : nullptr;
    }
    // A load of RoomA that asks for the fade-in, from a black screen.
    void LoadFadedIn() {
        // A duration of 0 asks for black at once; the request must be complete before LoadLevel
        // runs.
        m_pManager->FadeOutToBlack(0.0f);
        SetRequest("LevelA", "RoomA");
        Request().bFadeIn = true;
        m_pManager->LoadLevel();
    }

    CScreenFader* m_pFader = nullptr;
    // Installed by address, so it is a fixture member that outlives the uninstall in TearDown.
    CTestInputPause m_InputPause;
};

TEST_F(LoadingFadeFunctionsTest, SetLoadingScreenIsSeenThroughIsLoadingScreenActive) {
    struct SCase {
        const char* pszCall;
        const char* pszActive;
    };
    // The rows build on each other: the third turns the screen on again, so that the last row's
    // false would show if it were applied.
    const SCase aCases[] = {
        {"Game.SetLoadingScreen(true)", "true"},
        {"Game.SetLoadingScreen(false)", "false"},
        // Any value but nil and false reads as true.
        {"Game.SetLoadingScreen(0)", "true"},
        // An argument too many: nothing changes.
        {"Game.SetLoadingScreen(false, 1)", "true"},
    };
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(c.pszCall), "") << c.pszCall;
        EXPECT_EQ(Eval("Game.IsLoadingScreenActive()"), c.pszActive) << c.pszCall;
        EXPECT_EQ(CEngine::GetInstance()->IsLoadingScreenActive(), std::string(c.pszActive) == "true") << c.pszCall;
    }
    EXPECT_EQ(Try("Game.SetLoadingScreen()"),
              "[string \"Game.SetLoadingScreen()\"]:1: bad argument #1 to 'SetLoadingScreen' (boolean expected, got "
              "no value)");
    // The failed call left the switch as it was.
    EXPECT_EQ(Eval("Game.IsLoadingScreenActive()"), "true");
}

TEST_F(LoadingFadeFunctionsTest, FadeInWaitsForItsDelayToBeExceededThenRunsItsDuration) {
    ASSERT_EQ(Try("Game.FadeIn(2)"), "");
    // Only valid while the request waits; after the third step the getter answers null.
    const CScreenFader::SFadeInRequest* pRequest = m_pFader->GetPendingFadeIn();
    ASSERT_NE(pRequest, nullptr);
    EXPECT_FLOAT_EQ(pRequest->m_fDelay, 0.1f);
    EXPECT_FLOAT_EQ(pRequest->m_fDuration, 2.0f);
    // One sum covers all three channels: 0 means black, as channels are not negative.
    EXPECT_EQ(pRequest->m_vColor.x + pRequest->m_vColor.y + pRequest->m_vColor.z, 0.0f);
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "true");

    // 0.05 twice reaches the delay; only the third step passes it.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(Try("Game.OneStepFaderUpdate(0.05)"), "");
        EXPECT_NE(m_pFader->GetPendingFadeIn(), nullptr) << i;
        EXPECT_TRUE(m_pFader->IsFadedOut()) << i;
    }
    ASSERT_EQ(Try("Game.OneStepFaderUpdate(0.05)"), "");
    EXPECT_EQ(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_FALSE(m_pFader->IsFadedOut());
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 2.0f);

    // The fade itself still runs: pending until the fade item has run its time.
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "true");
    // 1 of the 2 seconds has run; the next update brings the total to 2.5 and ends the fade.
    Fade()->Update(1.0f);
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "true");
    Fade()->Update(1.5f);
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "false");
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().a, 0.0f);
}

TEST_F(LoadingFadeFunctionsTest, OneStepFaderUpdateWithoutARequestChangesNothing) {
    Fade()->Update(0.0f);
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "false");
    ASSERT_EQ(Try("Game.OneStepFaderUpdate(5)"), "");
    EXPECT_EQ(m_pFader->GetPendingFadeIn(), nullptr);
    // The fader starts out faded out, and a step without a request does not change that.
    EXPECT_TRUE(m_pFader->IsFadedOut());
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "false");
    // A later request is timed from its own call, not from the steps before it.
    ASSERT_EQ(Try("Game.FadeIn(1)"), "");
    ASSERT_EQ(Try("Game.OneStepFaderUpdate(0.08)"), "");
    // 0.08 is below the 0.1 delay. Had the earlier 5 seconds counted, the fade-in would have
    // started here.
    EXPECT_NE(m_pFader->GetPendingFadeIn(), nullptr);
}

TEST_F(LoadingFadeFunctionsTest, FadeOutCoversInBlackAndTellsTheScripts) {
    // Brings the fader out of its faded-out start first, as 0.2 exceeds the 0.1 delay; otherwise
    // the check after FadeOut would prove nothing.
    ASSERT_EQ(Try("Game.FadeIn(0.5)"), "");
    ASSERT_EQ(Try("Game.OneStepFaderUpdate(0.2)"), "");
    ASSERT_FALSE(m_pFader->IsFadedOut());
    ASSERT_EQ(Try("Game.FadeOut(0.75)"), "");
    // True as soon as the fade-out is asked for, while the fade item still has its 0.75 seconds to
    // run.
    EXPECT_TRUE(m_pFader->IsFadedOut());
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 0.75f);
    EXPECT_EQ(Log(), "FadeOut:0.75;");
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "true");
    Fade()->Update(1.0f);
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().a, 1.0f);
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().r, 0.0f);
    EXPECT_EQ(Eval("Game.IsFadingPending()"), "false");
}

TEST_F(LoadingFadeFunctionsTest, TransitionFadesStopThePlayerAndUseTheirOwnTimes) {
    ASSERT_EQ(Try("Game.TransitionFadeIn()"), "");
    ASSERT_NE(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDelay, 0.1f);
    EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDuration, 0.3f);

    // Without a player only the countdown and the fade-out.
    ASSERT_EQ(Try("Game.TransitionFadeOut()"), "");
    // The countdown outlasts the 0.66 fade by 0.14 seconds.
    EXPECT_FLOAT_EQ(m_pManager->GetTransition()->m_fCountdownB, 0.8f);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 0.66f);
    EXPECT_EQ(Log(), "FadeOut:0.66;");
    EXPECT_FLOAT_EQ(g_fInputPause, -2.0f);

    ASSERT_NE(MakePlayer("hero", "Hero"), nullptr);
    // Stopped again, so that the 0.8 checked below must come from the second call.
    m_pManager->GetTransition()->m_fCountdownB = CTransitionTimer::kStopped;
    ASSERT_EQ(Try("Game.TransitionFadeOut()"), "");
    // The player's input pauses for the stop's 0.8 s.
    EXPECT_FLOAT_EQ(g_fInputPause, 0.8f);
    EXPECT_FLOAT_EQ(m_pManager->GetTransition()->m_fCountdownB, 0.8f);
}

TEST_F(LoadingFadeFunctionsTest, ThePostponedFadeInTimeServesTheNextLoadOnly) {
    const float fDefault = m_pManager->GetFadeInTime();
    struct SCase {
        const char* pszOverride;
        float fFirst;
    };
    // Only a positive time replaces the default: 3 gives 3, while 0 and -1 give the default.
    const SCase aCases[] = {{"3", 3.0f}, {"0", fDefault}, {"-1", fDefault}};
    for (const SCase& c : aCases) {
        ASSERT_EQ(Try(std::string("Game.OverrideScenarioRequestPostponeFadeInTime(") + c.pszOverride + ")"), "");
        // Two loads for each override: the first uses it up and the second is back at the default.
        for (const float fExpected : {c.fFirst, fDefault}) {
            LoadFadedIn();
            ASSERT_NE(m_pFader->GetPendingFadeIn(), nullptr) << c.pszOverride;
            EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDuration, fExpected) << c.pszOverride;
        }
    }
}

TEST_F(LoadingFadeFunctionsTest, UseTransitionerIsStoredAsGiven) {
    ASSERT_EQ(Try("Game.OverrideScenarioRequestUseTransitioner(false)"), "");
    EXPECT_FALSE(m_pManager->IsUsingTransitioner());
    ASSERT_EQ(Try("Game.OverrideScenarioRequestUseTransitioner(true)"), "");
    EXPECT_TRUE(m_pManager->IsUsingTransitioner());
    ASSERT_EQ(Try("Game.OverrideScenarioRequestUseTransitioner(false)"), "");
    // A faded-in load sets it again.
    LoadFadedIn();
    EXPECT_TRUE(m_pManager->IsUsingTransitioner());
}

TEST_F(LoadingFadeFunctionsTest, GetScenarioIDAnswersNothingBeforeALoad) {
    // Counts the results, which tells no value at all apart from a returned nil.
    EXPECT_EQ(Try("r = select('#', Game.GetScenarioID())"), "");
    EXPECT_EQ(Eval("r"), "0");
    // The inner parentheses turn an empty result list into one nil, which tostring accepts.
    EXPECT_EQ(Eval("(Game.GetScenarioID())"), "nil");
    SetRequest("LevelA", "RoomB");
    m_pManager->LoadLevel();
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    // The id is the scenario's name, not the level's.
    EXPECT_EQ(Eval("Game.GetScenarioID()"), "RoomB");
}

TEST_F(LoadingFadeFunctionsTest, ModelShakeGivesTheModelUpdaterItsTimeAndAmplitude) {
    CEntity* pEntity = Filed("Boss01");
    ASSERT_NE(pEntity, nullptr);
    auto* pUpdater = base::mem::New<CModelUpdaterComponent>(base::mem::E_ALLOC_LOGIC);
    pUpdater->Setup(CRntString("MODELUPDATER"), 0, 0.0f);
    pEntity->AddComponent(pUpdater);
    // Refreshed after AddComponent, so that lookups through the cache find the new updater.
    pEntity->UpdateComponentCache();
    // An entity without the component, and no entity: nothing, no error.
    ASSERT_NE(Filed("Crate01"), nullptr);
    for (const char* pszCall : {"Game.ModelShake('Crate01', 1, 2)", "Game.ModelShake('Nobody', 1, 2)"})
        EXPECT_EQ(Try(pszCall), "") << pszCall;
    // -1 is the time before any shake, so neither call above reached this updater.
    EXPECT_FLOAT_EQ(pUpdater->GetShakeTime(), -1.0f);

    ASSERT_EQ(Try("Game.ModelShake('Boss01', 0.5, 4)"), "");
    EXPECT_FLOAT_EQ(pUpdater->GetShakeTime(), 0.5f);
    // A duration of 0 leaves nothing to shake.
    ASSERT_EQ(Try("Game.ModelShake('Boss01', 0, 4)"), "");
    // Zero or below both mean that no shake is left, so the exact value is not fixed.
    EXPECT_LE(pUpdater->GetShakeTime(), 0.0f);
    EXPECT_EQ(Try("Game.ModelShake('Boss01', 0.5)"),
              "[string \"Game.ModelShake('Boss01', 0.5)\"]:1: bad argument #3 to 'ModelShake' (number expected, got "
              "no value)");
}

}  // namespace
