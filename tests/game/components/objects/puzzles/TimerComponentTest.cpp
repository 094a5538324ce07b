// The timer component: calls after each period passed (not at exactly one),
// long frames made up, the one-shot stop, the messages' effect on the count.
#include <gtest/gtest.h>

#include "game/components/objects/puzzles/TimerComponent.h"
#include "tests/game/components/objects/puzzles/PuzzleTestWorld.h"

using base::global::CRntString;

namespace {

// Gives each test a timer on an entity with a script whose Timers.OnTick counts up Ticks. Tests
// configure and start the timer through messages, as the game would, drive it with Update and
// compare Ticks with the time left in the count.
class Timer : public PuzzleWorld {
protected:
    void SetUp() override {
        PuzzleWorld::SetUp();
        // Eval takes an expression, so the statements are wrapped in a function called on the
        // spot; its result "0" shows that they ran.
        ASSERT_EQ(
            Eval("(function() Ticks = 0 Timers = {} function Timers.OnTick() Ticks = Ticks + 1 end return 0 end)()"),
            "0");
        SParts parts;
        parts.m_bAnimation = false;
        parts.m_bModel = false;
        m_pEntity = MakeEntity("TimerA", parts);
        m_pTimer = static_cast<CTimerComponent*>(AddComponent(m_pEntity, "CTimerComponent", "TIMER"));
        ASSERT_NE(m_pTimer, nullptr);
        ASSERT_NE(AddScript(m_pEntity, "TimerA", "TimerA = {}"), nullptr);
        // The timer is bound after the script component has been added, so that the binding can
        // find it.
        EXPECT_TRUE(m_pTimer->BindSiblings());
    }
    int32_t Send(const char* szName) {
        SComponentMessage message(CRntString("TIMER"), CRntString(szName), E_MESSAGE_SET);
        return m_pTimer->OnMessage(message);
    }
    int32_t Configure(float fPeriod, bool bOneShot, const char* szFunction = "Timers.OnTick") {
        SComponentMessage message(CRntString("TIMER"), CRntString("ConfigureTimer"), E_MESSAGE_SET);
        // The record's order is period, one-shot flag, function name.
        message.m_Parameters.WriteFormat("fbs", fPeriod, bOneShot ? 1 : 0, szFunction);
        return m_pTimer->OnMessage(message);
    }
    int Ticks() { return std::stoi(Eval("Ticks")); }

    CEntity* m_pEntity = nullptr;
    CTimerComponent* m_pTimer = nullptr;
};

TEST_F(Timer, CallsOnlyOncePeriodIsPassedAndKeepsTheExcess) {
    EXPECT_EQ(Configure(1.0f, false), E_MESSAGE_HANDLED);
    EXPECT_FALSE(m_pTimer->IsRunning()) << "configuring starts nothing";
    EXPECT_STREQ(m_pTimer->GetFunction().CStr(), "Timers.OnTick");
    EXPECT_EQ(Send("StartTimer"), E_MESSAGE_HANDLED);
    m_pTimer->Update(0.99f);
    EXPECT_EQ(Ticks(), 0);
    // 0.99 + 0.01 reaches the period without passing it. The next 0.25 makes 1.25: one call, and
    // 0.25 stays in the count.
    m_pTimer->Update(0.01f);
    EXPECT_FLOAT_EQ(m_pTimer->GetElapsed(), 1.0f);
    EXPECT_EQ(Ticks(), 0) << "exactly one period calls nothing yet";
    m_pTimer->Update(0.25f);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_NEAR(m_pTimer->GetElapsed(), 0.25f, 1e-6f);
}

TEST_F(Timer, ALongFrameCallsForEveryPeriodAndAOneShotStops) {
    Configure(1.0f, false);
    Send("StartTimer");
    m_pTimer->Update(2.5f);
    EXPECT_EQ(Ticks(), 2);
    EXPECT_FLOAT_EQ(m_pTimer->GetElapsed(), 0.5f);

    Send("StopTimer");
    Configure(0.5f, true);
    Send("StartTimer");
    // Four periods of 0.5 fit into 2.0 s, but a one-shot calls once, so Ticks goes from 2 to 3
    // only.
    m_pTimer->Update(2.0f);
    EXPECT_EQ(Ticks(), 3);
    EXPECT_FALSE(m_pTimer->IsRunning());
    m_pTimer->Update(2.0f);
    EXPECT_EQ(Ticks(), 3);
}

TEST_F(Timer, StartKeepsARunningCountAndAZeroPeriodSilencesWithoutStopping) {
    Configure(1.0f, false);
    Send("StartTimer");
    m_pTimer->Update(0.75f);
    Send("StartTimer");
    EXPECT_FLOAT_EQ(m_pTimer->GetElapsed(), 0.75f) << "a running timer is left alone";
    Send("StopTimer");
    Send("StartTimer");
    EXPECT_EQ(m_pTimer->GetElapsed(), 0.0f) << "stopped and started: from 0";

    m_pTimer->Update(0.75f);
    Configure(0.0f, false);
    m_pTimer->Update(5.0f);
    EXPECT_EQ(Ticks(), 0);
    EXPECT_TRUE(m_pTimer->IsRunning());
    Configure(0.5f, false);
    // The count stood at 0.75 when the period became 0. The 5 s must not have been added: 0.75
    // holds one period of 0.5, while 5.75 would have given eleven calls.
    m_pTimer->Update(0.0f);
    EXPECT_EQ(Ticks(), 1) << "the count reached so far calls at once";
}

TEST_F(Timer, WithoutAScriptOrAFunctionItCountsAndCallsNothing) {
    Configure(0.5f, false, "");
    Send("StartTimer");
    m_pTimer->Update(1.2f);
    EXPECT_EQ(Ticks(), 0);
    // Two periods of 0.5 are still taken off the 1.2 s, although there is no function to call.
    EXPECT_NEAR(m_pTimer->GetElapsed(), 0.2f, 1e-6f);

    // Without a script component: counted, nothing called; never configured: silent.
    SParts parts;
    parts.m_bAnimation = false;
    parts.m_bModel = false;
    CEntity* pOther = MakeEntity("TimerB", parts);
    auto* pLone = static_cast<CTimerComponent*>(AddComponent(pOther, "CTimerComponent", "TIMER"));
    SComponentMessage start(CRntString("TIMER"), CRntString("StartTimer"), E_MESSAGE_SET);
    pLone->OnMessage(start);
    pLone->Update(10.0f);
    // Running without a period adds nothing, so the 10 s leave no backlog for the configuration
    // below to work off.
    EXPECT_EQ(pLone->GetElapsed(), 0.0f) << "never configured";
    SComponentMessage configure(CRntString("TIMER"), CRntString("ConfigureTimer"), E_MESSAGE_SET);
    configure.m_Parameters.WriteFormat("fbs", 0.5f, 0, "Timers.OnTick");
    pLone->OnMessage(configure);
    pLone->Update(1.2f);
    EXPECT_EQ(Ticks(), 0);
    // Counting works as with a script: 1.2 - 2 * 0.5 = 0.2.
    EXPECT_NEAR(pLone->GetElapsed(), 0.2f, 1e-6f);
}

}  // namespace
