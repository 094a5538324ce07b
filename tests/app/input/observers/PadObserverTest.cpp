// Pad observers: the events of a press, the first-frame delay, the pause
// filter, which devices reach them, full tables, and idle presence.
#include <gtest/gtest.h>

#include <vector>

#include "base/global/GameTime.h"
#include "game/core/input/SPadObserverData.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/input/observers/PadObserverManager.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"
#include "tests/app/input/InputFixture.h"

using namespace input;

namespace {

// Follows a key or pad press all the way to an observer's event queue. Frame() runs the input
// manager's Update(), which calls two hooks: one collects a snapshot of the pad, the other
// dispatches the snapshots to the registered observers. An observer names its buttons by bit mask
// and gets events of kind 1 (pressed), 2 (held) and 3 (released) with the device they came from.
// Events pile up until Take() empties the queue, so tests call it between steps. g_world holds the
// paused and cutscene state that the tests set.
constexpr uint8_t kSpc = 57;  // "cross" in "Ingame"
constexpr uint8_t kW = 17;    // "up"

// SetUp() replaces the global with a fresh one, so nothing carries over between tests.
struct SWorld {
    bool bPaused = false;
    bool bCutscene = false;
    // Records the SetPresenceIdle() calls in order; back() is the latest and needs at least one
    // call before it.
    std::vector<bool> idle;
} g_world;

// Answers from g_world, so a test changes the game's state by setting a flag there.
class CTestGameFlow final : public IGameFlowServices {
public:
    bool IsGameModePaused() const override { return g_world.bPaused; }
    bool IsLevelLoading() const override { return false; }
    void SetPauseRequest(const char*, bool) override {}
    bool IsCutscenePlaying() const override { return g_world.bCutscene; }
    void SetPresenceIdle(bool bIdle) override { g_world.idle.push_back(bIdle); }
};

struct SKind {
    int32_t iKind;
    int32_t iDevice;
};

class PadObservers : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        g_world = SWorld();
        SetGameFlowServices(&m_flow);
        m_pInput = CInputManager::GetInstance();
        // m_pad is a fixture member, so it outlives the manager, which TearDown() destroys.
        m_pInput->SetPad(&m_pad);
        m_pInput->SetCollectHook(&CPadObserverManager::CollectHook);
        m_pInput->SetDispatchHook(&CPadObserverManager::DispatchHook);
        m_pObservers = CPadObserverManager::GetInstance();
    }
    void TearDown() override {
        m_pObservers->RemoveAllObservers();
        CPadObserverManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        CInputManager::DestroyInstance();
        // m_flow dies with the fixture, so the global pointer to it is cleared first.
        SetGameFlowServices(nullptr);
        InputFixture::TearDown();
    }
    void Frame(float fStep = 1.0f / 60.0f) { m_pInput->Update(fStep); }
    static void Key(uint8_t uDik, bool bDown = true) { dinput::SetKeyDown(uDik, bDown); }
    // The kinds and devices queued since the last call; empties the queue.
    static std::vector<std::pair<int32_t, int32_t>> Take(SPadObserverData& observer) {
        std::vector<std::pair<int32_t, int32_t>> events;
        for (int32_t i = 0; i < observer.m_iEventCount; ++i)
            events.emplace_back(observer.m_aEvents[i].m_iKind, observer.m_aEvents[i].m_iDevice);
        // Setting the count to 0 empties the queue and makes room again when it was full.
        observer.m_iEventCount = 0;
        return events;
    }
    using TEvents = std::vector<std::pair<int32_t, int32_t>>;

    CTestGameFlow m_flow;
    CKeyboardPadXInput m_pad{nullptr};
    CInputManager* m_pInput = nullptr;
    CPadObserverManager* m_pObservers = nullptr;
};

}  // namespace

TEST_F(PadObservers, APressGivesPressedAndHeldThenHeldThenReleased) {
    SPadObserverData cross("Hero", PadButtonBit(E_PAD_CROSS));
    // A mask of 0 matches no button, so this observer must stay silent throughout.
    SPadObserverData deaf("Deaf", 0);
    m_pObservers->AddObserver(&cross);
    m_pObservers->AddObserver(&deaf);
    Key(kSpc);
    Frame();
    EXPECT_TRUE(Take(cross).empty()) << "an observer added this frame hears from the next one";

    // Space goes up and the events of that frame are thrown away, so the next press is a fresh
    // edge.
    Key(kSpc, false);
    Frame();
    Take(cross);
    // Events carry the published game time, not a sum of the frame steps.
    base::global::PublishGameTime(12.5f);
    Key(kSpc);
    Frame();
    ASSERT_EQ(cross.m_iEventCount, 2);
    EXPECT_EQ(cross.m_aEvents[0].m_uButton, PadButtonBit(E_PAD_CROSS));
    EXPECT_FLOAT_EQ(cross.m_aEvents[0].m_fTime, 12.5f);
    EXPECT_FLOAT_EQ(cross.m_aEvents[0].m_fValue, 1.0f);
    EXPECT_EQ(Take(cross), (TEvents{{1, 0}, {2, 0}})) << "the keyboard answers as device 0";
    Frame();
    EXPECT_EQ(Take(cross), (TEvents{{2, 0}}));
    Key(kSpc, false);
    Frame();
    EXPECT_EQ(Take(cross), (TEvents{{3, 0}}));
    Frame();
    EXPECT_TRUE(Take(cross).empty());
    EXPECT_EQ(deaf.m_iEventCount, 0);
    // Game time is global, so it goes back to 0 for the tests that follow.
    base::global::PublishGameTime(0.0f);
}

TEST_F(PadObservers, RegistrationAndRemoval) {
    SPadObserverData observer("Hero", PadButtonBit(E_PAD_CROSS));
    // Set to 0 by hand to show that registering puts the one-frame delay back to 1.
    observer.m_iDelay = 0;
    EXPECT_NE(m_pObservers->AddObserverNode(&observer), nullptr);
    EXPECT_EQ(m_pObservers->AddObserverNode(&observer), nullptr) << "one registration per observer";
    EXPECT_EQ(m_pObservers->AddObserverNode(nullptr), nullptr);
    EXPECT_EQ(observer.m_iDelay, 1);
    EXPECT_EQ(m_pObservers->GetObservers().GetCount(), 1);
    {
        // ~0u asks for every button. The observer is destroyed at the end of this scope while
        // still registered.
        SPadObserverData shortLived("Boss01", ~0u);
        GetPadObserverRegistry()->AddObserver(&shortLived);
        EXPECT_EQ(m_pObservers->GetObservers().GetCount(), 2);
    }
    EXPECT_EQ(m_pObservers->GetObservers().GetCount(), 1) << "a destroyed observer leaves the list";
    Key(kSpc);
    Frame();
    Frame();
    // The first frame, with the press, falls into the delay; by the second Space is only held, so
    // kind 1 does not arrive.
    EXPECT_EQ(Take(observer), (TEvents{{2, 0}}));
}

TEST_F(PadObservers, WhilePausedOnlyObserversActiveWhilePausedHear) {
    SPadObserverData game("Game", PadButtonBit(E_PAD_UP));
    SPadObserverData menu("Menu", PadButtonBit(E_PAD_UP));
    menu.m_bActiveWhilePaused = true;
    m_pObservers->AddObserver(&game);
    m_pObservers->AddObserver(&menu);
    // Uses up the delay of both observers, so that silence below can only come from the pause.
    Frame();
    g_world.bPaused = true;
    Key(kW);
    Frame();
    EXPECT_TRUE(Take(game).empty());
    EXPECT_EQ(Take(menu), (TEvents{{1, 0}, {2, 0}}));
    g_world.bPaused = false;
    Frame();
    // The press was dropped during the pause, not saved up: afterwards "Game" gets the held event
    // alone.
    EXPECT_EQ(Take(game), (TEvents{{2, 0}}));
    EXPECT_EQ(Take(menu), (TEvents{{2, 0}}));
}

TEST_F(PadObservers, WhichDevicesReachTheObservers) {
    SPadObserverData observer("Hero", PadButtonBit(E_PAD_CROSS));
    m_pObservers->AddObserver(&observer);
    Frame();

    // A pad in port 0 answers for device 0: keyboard keys reach nobody.
    Port(0, Buttons(0));
    Frame();
    Key(kSpc);
    Frame();
    EXPECT_TRUE(Take(observer).empty());
    Port(0, Buttons(xinput::XINPUT_GAMEPAD_A));
    Frame();
    EXPECT_EQ(Take(observer), (TEvents{{1, 0}, {2, 0}}));
    Unplug(0);
    Key(kSpc, false);
    Frame();
    // Drops the events of the change back to the keyboard, so the next check starts from an empty
    // queue.
    Take(observer);

    // Signed in from port 1: only port 1 is read.
    Port(1, Buttons(0));
    CSignInManager::GetInstance()->SignIn(1, "");
    Frame();
    Key(kSpc);
    Frame();
    // Two frames, so that neither the press nor the hold after it gets through.
    Frame();
    EXPECT_TRUE(Take(observer).empty());
    Port(1, Buttons(xinput::XINPUT_GAMEPAD_A));
    Frame();
    EXPECT_EQ(Take(observer), (TEvents{{1, 1}, {2, 1}}));

    // Signed out, every device is read again.
    CSignInManager::GetInstance()->SignOut();
    Port(1, Buttons(0));
    Frame();
    Take(observer);
    // Space has been down since the sign-in, so letting go now gives a release from device 0.
    Key(kSpc, false);
    Frame();
    EXPECT_EQ(Take(observer), (TEvents{{3, 0}}));
    Key(kSpc);
    Frame();
    EXPECT_EQ(Take(observer), (TEvents{{1, 0}, {2, 0}}));
}

TEST_F(PadObservers, FullQueuesAndTablesDropTheRest) {
    SPadObserverData observer("Hero", PadButtonBit(E_PAD_CROSS));
    m_pObservers->AddObserver(&observer);
    Key(kSpc);
    // The first frame falls into the delay; the other 199 offer one held event each, and the queue
    // stops at kMaxEvents.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(observer.m_iEventCount, SPadObserverData::kMaxEvents);
    observer.m_iEventCount = 0;

    // Collect() alone piles up snapshots, which a Frame() would hand out at once.
    for (int i = 0; i < 70; ++i) m_pObservers->Collect();
    EXPECT_EQ(m_pObservers->GetSnapshotCount(), CPadObserverManager::kMaxSnapshots);
    // The snapshots are delivered and cleared even with a step of 0. Space went down long before,
    // so each yields a hold and no press.
    m_pObservers->Dispatch(0.0f);
    EXPECT_EQ(m_pObservers->GetSnapshotCount(), 0);
    EXPECT_EQ(observer.m_iEventCount, CPadObserverManager::kMaxSnapshots) << "one held event per snapshot";

    // Disabled (files loading), nothing is collected or dispatched.
    observer.m_iEventCount = 0;
    m_pObservers->SetEnabled(false);
    Frame();
    EXPECT_EQ(m_pObservers->GetSnapshotCount(), 0);
    EXPECT_EQ(observer.m_iEventCount, 0);
}

TEST_F(PadObservers, SixtyOneSecondsWithoutInputMarkThePresenceIdle) {
    Frame(30.0f);
    EXPECT_EQ(m_pObservers->GetIdleTime(), 0.0f) << "signed out, no time counts";
    CSignInManager::GetInstance()->SignIn(0, "");
    // Idle time adds up the frame steps: sixty frames of 1 s make 60, and one more passes the
    // limit at 61.
    for (int i = 0; i < 60; ++i) Frame(1.0f);
    EXPECT_FALSE(g_world.idle.back()) << "60 s is not above the limit";
    Frame(1.0f);
    EXPECT_TRUE(g_world.idle.back());
    // With port 0 empty the keyboard is device 0, the one signed in, so its key counts as input.
    Key(kSpc);
    Frame(1.0f);
    EXPECT_FALSE(g_world.idle.back());
    EXPECT_EQ(m_pObservers->GetIdleTime(), 0.0f);

    // A playing cutscene counts as activity.
    Key(kSpc, false);
    Frame(1.0f);
    g_world.bCutscene = true;
    // 70 s would pass the limit if cutscene frames counted as idle.
    for (int i = 0; i < 70; ++i) Frame(1.0f);
    EXPECT_FALSE(g_world.idle.back());
    g_world.bCutscene = false;
    // Counting takes up again after the cutscene, and 61 s without input is over the limit.
    for (int i = 0; i < 61; ++i) Frame(1.0f);
    EXPECT_TRUE(g_world.idle.back());
    CSignInManager::GetInstance()->SignOut();
    Frame(1.0f);
    // Signing out ends the idle mark at the next frame, without any input.
    EXPECT_FALSE(g_world.idle.back());
}
