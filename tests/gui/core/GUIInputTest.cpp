// The GUI manager's input against the real input manager: pad events queued
// on the manager's observer, keys through the scripted DirectInput keyboard,
// the frozen test clock for the sticks' repeat, and probe objects that record
// the events they are given. Also the focus list, directional focus, the focus
// root, drag and drop and the rule for taking input.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "platform/dinput/DirectInput.h"
#include "platform/win32/Clock.h"
#include "platform/xinput/XInput.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/input/PadXInput.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CGUIManager;
using GUI::SGUIEvent;

namespace {

using TLog = std::vector<std::string>;

// Records "<name>:<event>" (with "=<uUserIndex>" when the event carries it) for
// each event it is the target of; stops the events named in m_stop.
class CProbe : public CDisplayObjectContainer {
public:
    CProbe(TLog* pLog, std::string sName) : m_pLog(pLog), m_sName(std::move(sName)) {}
    void HandleEvent(SGUIEvent& event) override {
        if (event.m_iPhase == SGUIEvent::kPhaseTarget) {
            std::string sEntry = m_sName + ":" + GUI::GetGUIEventName(event.m_iType);
            int32_t iIndex = 0;
            if (event.m_pProps != nullptr && event.m_pProps->GetInt(CRntString("uUserIndex"), iIndex, false))
                sEntry += "=" + std::to_string(iIndex);
            bool bBackwards = false;
            if (event.m_pProps != nullptr &&
                event.m_pProps->GetBool(CRntString("SelectedBackwards"), bBackwards, false) && bBackwards)
                sEntry += "(backwards)";
            m_pLog->push_back(sEntry);
            if (m_stop.count(GUI::GetGUIEventName(event.m_iType)) != 0) event.m_bStopped = true;
            if (m_bAnswerDrag && event.m_iType == GUI::E_GUI_EVENT_GET_DRAG_N_DROP)
                event.GetProps()->SetBool(CRntString("CanDragNDrop"), true);
        }
        CDisplayObjectContainer::HandleEvent(event);
    }
    std::set<std::string> m_stop;
    bool m_bAnswerDrag = false;

private:
    TLog* m_pLog;
    std::string m_sName;
};

// The pad-observer registry of the shell, as a list.
class CObserverList : public IPadObserverRegistry {
public:
    void AddObserver(SPadObserverData* p) override {
        for (SPadObserverData* q : m_observers)
            if (q == p) return;
        m_observers.push_back(p);
    }
    void RemoveObserver(SPadObserverData* p) override { std::erase(m_observers, p); }
    std::vector<SPadObserverData*> m_observers;
};

constexpr uint32_t kCross = 0x2, kCircle = 0x1, kStart = 0x8, kDown = 0x80, kL3 = 0x2000;
constexpr uint32_t kLeftX = 0x200000, kLeftY = 0x400000, kRightX = 0x800000, kRightY = 0x1000000;

class GUIInputTest : public ScriptStateFixture {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        xinput::ResetXInput();
        dinput::ResetDirectInput();
        win32::SetTestClock(10000);
        CFrameTimer::DestroyInstance();
        CFrameTimer::GetInstance()->InitTicks();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        ScriptStateFixture::SetUp();
        Run("calls = '' guicallbacks = {} "
            "function guicallbacks.OnInputFocusedDeviceChanged(a, b) calls = calls .. 'device ' .. a .. ',' .. b .. "
            "';' end "
            "function guicallbacks.OnInputCfgChanged(a, b) calls = calls .. 'cfg ' .. a .. ',' .. b .. ';' end");
        SetPadObserverRegistry(&m_registry);
        m_pGui = CGUIManager::GetInstance();
        m_pGui->Init();
    }
    void TearDown() override {
        CGUIManager::DestroyInstance();
        SetPadObserverRegistry(nullptr);
        input::CInputManager::GetInstance()->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        ScriptStateFixture::TearDown();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
        xinput::ResetXInput();
        dinput::ResetDirectInput();
    }
    // A probe under the parent (null: the root), enabled, focusable when asked.
    CProbe* Add(const std::string& sName, bool bFocusable = true, CDisplayObjectContainer* pParent = nullptr) {
        auto* p = base::mem::New<CProbe>(base::mem::E_ALLOC_GUI, &m_log, sName);
        p->Init(CRntString(sName.c_str()), nullptr);
        (pParent != nullptr ? pParent : m_pGui->GetRoot())->AddChild(p);
        p->SetFocusable(bFocusable);
        return p;
    }
    void Queue(uint32_t uButton, int32_t iKind, float fValue = 0.0f, int32_t iDevice = 0) {
        SPadEvent event;
        event.m_uButton = uButton;
        event.m_iKind = iKind;
        event.m_fValue = fValue;
        event.m_iDevice = iDevice;
        ASSERT_TRUE(m_pGui->GetPadObserver().Push(event));
    }
    // One frame: the clock advances, the input manager reads the pad and the keys, the GUI updates.
    void Frame(uint32_t uMs = 16) {
        win32::AdvanceTestClock(uMs);
        CFrameTimer::GetInstance()->Tick(1.0f);
        input::CInputManager::GetInstance()->Update(static_cast<float>(uMs) / 1000.0f);
        m_pGui->Update(static_cast<float>(uMs) / 1000.0f);
    }
    TLog Take() {
        TLog log;
        log.swap(m_log);
        return log;
    }

    TLog m_log;
    CObserverList m_registry;
    CGUIManager* m_pGui = nullptr;
};

}  // namespace

TEST_F(GUIInputTest, TheObserverIsRegisteredAndTheFirstFocusableTakesTheFocus) {
    ASSERT_EQ(m_registry.m_observers.size(), 1u);
    EXPECT_EQ(m_registry.m_observers[0], &m_pGui->GetPadObserver());
    EXPECT_EQ(m_pGui->GetPadObserver().m_sName, CRntString("GUIManager"));
    EXPECT_EQ(m_pGui->GetPadObserver().m_uButtonMask, 0x1ff3ffbu);
    Add("Plain", false);
    CProbe* pFirst = Add("First");
    EXPECT_EQ(Take(), (TLog{"Plain:Enabled", "First:Enabled"})) << "entering the display list";
    Frame();
    EXPECT_EQ(m_pGui->GetFocused(), pFirst);
    EXPECT_EQ(Take(), TLog{"First:Selected"});
    m_pGui->Shutdown();
    EXPECT_TRUE(m_registry.m_observers.empty());
}

TEST_F(GUIInputTest, InitTakesTheCurrentPadsAcceptAndCancelButtonsAndRaisesTheObserversPriority) {
    EXPECT_FALSE(m_pGui->AreAcceptCancelButtonsInverted()) << "no pad: cross accepts";
    EXPECT_GE(m_pGui->GetPadObserver().m_iPriority, 1);
    // A pad whose layout swaps the two: circle accepts, cross cancels.
    CGUIManager::DestroyInstance();
    input::CPadXInput pad;
    pad.SetAcceptCancelButtons(kCircle, kCross);
    input::CInputManager::GetInstance()->SetPad(&pad);
    m_pGui = CGUIManager::GetInstance();
    m_pGui->Init();
    EXPECT_TRUE(m_pGui->AreAcceptCancelButtonsInverted());
    Add("Item");
    Frame();
    Take();
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    Queue(kCross, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), (TLog{"Item:Activated", "Item:Cancel"}));
    input::CInputManager::GetInstance()->SetPad(nullptr);
}

TEST_F(GUIInputTest, AcceptAndCancelInOneFrameGiveOnlyActivatedAndStartAfterAcceptNothing) {
    CProbe* pItem = Add("Item");
    Frame();
    Take();
    // A real pad: no user index.
    input::CPadXInput pad;
    input::CInputManager::GetInstance()->SetPad(&pad);
    Queue(kCross, E_PAD_EVENT_PRESSED, 0.0f, 2);
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Queue(kStart, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{"Item:Activated"});
    // Cancel alone, then start alone.
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    Queue(kStart, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), (TLog{"Item:Cancel", "Item:Start"}));
    // The keyboard pad's accept carries the event's user index; keypad Enter carries 0.
    input::CKeyboardPadXInput keyboard(nullptr);
    input::CInputManager::GetInstance()->SetPad(&keyboard);
    Queue(kCross, E_PAD_EVENT_PRESSED, 0.0f, 3);
    Frame();
    dinput::SetKeyDown(0x9C, true);
    Frame();
    EXPECT_EQ(Take(), (TLog{"Item:Activated=3", "Item:Activated=0"}));
    dinput::SetKeyDown(0x9C, false);
    Frame();
    EXPECT_EQ(Take(), (TLog{"Item:ActivateReleased", "Item:KeyTriggered"}));
    input::CInputManager::GetInstance()->SetPad(nullptr);
    EXPECT_EQ(pItem, m_pGui->GetFocused());
}

TEST_F(GUIInputTest, TwoDownPressesBothDispatchUnlessTheFirstIsStopped) {
    CProbe* pA = Add("A");
    Add("B");
    Add("C");
    Frame();
    Take();
    Queue(kDown, E_PAD_EVENT_PRESSED);
    Queue(kDown, E_PAD_EVENT_PRESSED);
    Frame();
    // Both reach A; the navigation then moves the focus on once.
    EXPECT_EQ(Take(), (TLog{"A:Down", "A:Down", "A:Unselected", "B:Selected"}));
    m_pGui->SetFocused(pA, false);
    Take();
    pA->m_stop = {"Down"};
    Queue(kDown, E_PAD_EVENT_PRESSED);
    Queue(kDown, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{"A:Down"}) << "a stopped Down keeps the focus and swallows the second";
    EXPECT_EQ(m_pGui->GetFocused(), pA);
}

TEST_F(GUIInputTest, TheLeftStickStepsAtOnceThenAfterEachRepeatTime) {
    CProbe* pA = Add("A");
    pA->m_stop = {"Up", "Down", "Left", "Right"};  // the focus stays
    Frame();
    Take();
    // Held at (0, 0.5): "Up" at once, then on the first frame more than 0.2 s after each step.
    TLog times;
    for (int i = 0; i < 25; ++i) {
        Queue(kLeftY, E_PAD_EVENT_HELD, 0.5f);
        Frame(30);
        const TLog log = Take();
        if (!log.empty()) times.push_back(std::to_string(i) + " " + log[0]);
    }
    EXPECT_EQ(times, (TLog{"0 A:Up", "7 A:Up", "14 A:Up", "21 A:Up"}));
    // Back within 0.15 of the centre and pushed again: at once.
    Frame(20);
    Queue(kLeftY, E_PAD_EVENT_HELD, -0.5f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{"A:Down"});
    // A stick of squared length 0.09 or less does nothing.
    Frame(500);
    Queue(kLeftX, E_PAD_EVENT_HELD, 0.29f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{});
    // (0.5, 0.5) gives only "Up".
    Frame(500);
    Queue(kLeftX, E_PAD_EVENT_HELD, 0.5f);
    Queue(kLeftY, E_PAD_EVENT_HELD, 0.5f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{"A:Up"});
}

TEST_F(GUIInputTest, DirectionalNavigationFollowsTheStickAndWrapsAtTheEdge) {
    // A row: Left (0.1), Middle (0.4), Right (0.7); above Middle: Top (0.4, 0.1).
    auto place = [](CDisplayObject* p, float fX, float fY) {
        p->SetPosition(0, 0, CVector2D(fX, fY));
        p->SetSize(CVector2D(0.1f, 0.1f));
    };
    CProbe* pLeft = Add("Left");
    CProbe* pMiddle = Add("Middle");
    CProbe* pRight = Add("Right");
    CProbe* pTop = Add("Top");
    place(pLeft, 0.1f, 0.5f);
    place(pMiddle, 0.4f, 0.5f);
    place(pRight, 0.7f, 0.5f);
    place(pTop, 0.6f, 0.1f);
    m_pGui->SetDirectionalFocusEnabled(true);
    m_pGui->SetFocused(pMiddle, false);
    Frame();
    Take();
    // The stick at (0.5, 0.5) navigates along (0.5, -0.5): up and to the right.
    Queue(kLeftX, E_PAD_EVENT_HELD, 0.5f);
    Queue(kLeftY, E_PAD_EVENT_HELD, 0.5f);
    Frame();
    EXPECT_EQ(m_pGui->GetFocused(), pTop);
    EXPECT_EQ(Take(), (TLog{"Middle:Up", "Middle:Unselected", "Top:Selected"}));
    // Right from the rightmost of the row wraps to the smallest x, not backwards.
    m_pGui->SetFocused(pRight, false);
    Take();
    CDisplayObject* pFound = nullptr;
    bool bBackwards = true;
    ASSERT_TRUE(m_pGui->FindInDirection(pRight, CGUIManager::E_FILTER_FOCUSABLE, CVector2D(1.0f, 0.0f), 0.1f, pFound,
                                        bBackwards));
    EXPECT_EQ(pFound, pLeft);
    EXPECT_FALSE(bBackwards) << "the wrap keeps backwards false";
    // Left from Middle is scored: Left, backwards.
    ASSERT_TRUE(m_pGui->FindInDirection(pMiddle, CGUIManager::E_FILTER_FOCUSABLE, CVector2D(-1.0f, 0.0f), 0.1f, pFound,
                                        bBackwards));
    EXPECT_EQ(pFound, pLeft);
    EXPECT_TRUE(bBackwards);
    // A candidate on the current centre goes to the fallback (no division by its zero distance).
    CProbe* pTwin = Add("Twin");
    place(pTwin, 0.7f, 0.5f);
    ASSERT_TRUE(m_pGui->FindInDirection(pRight, CGUIManager::E_FILTER_FOCUSABLE, CVector2D(1.0f, 0.0f), 0.1f, pFound,
                                        bBackwards));
    EXPECT_EQ(pFound, pLeft);
}

TEST_F(GUIInputTest, TheRightStickRepeatsWithItsOwnReArmAndNeverMovesTheFocus) {
    CProbe* pA = Add("A");
    Add("B");
    Frame();
    Take();
    Queue(kRightX, E_PAD_EVENT_HELD, 0.5f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{"A:RSRight"});
    // Eased to a squared length of 0.04 (re-armed: at most 0.045), then pushed again: at once.
    Queue(kRightX, E_PAD_EVENT_HELD, 0.2f);
    Frame(20);
    Queue(kRightY, E_PAD_EVENT_HELD, -0.5f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{"A:RSDown"});
    // Eased to 0.0484 only: no new step before the repeat time.
    Queue(kRightY, E_PAD_EVENT_HELD, -0.22f);
    Frame(20);
    Queue(kRightY, E_PAD_EVENT_HELD, -0.5f);
    Frame(20);
    EXPECT_EQ(Take(), TLog{});
    EXPECT_EQ(m_pGui->GetFocused(), pA);
}

TEST_F(GUIInputTest, LThreeHeldFourTenthsOfASecondGivesOneHold) {
    Add("A");
    Frame();
    Take();
    for (int i = 0; i < 40; ++i) {
        Queue(kL3, E_PAD_EVENT_HELD);
        Frame(20);
    }
    EXPECT_EQ(Take(), TLog{"A:L3Hold"});
    // The stick beyond 0.75 resets the hold time.
    for (int i = 0; i < 15; ++i) {
        Queue(kL3, E_PAD_EVENT_HELD);
        Frame(20);
    }
    Queue(kL3, E_PAD_EVENT_HELD);
    Queue(kLeftX, E_PAD_EVENT_HELD, 0.9f);
    Frame(20);
    Take();
    for (int i = 0; i < 15; ++i) {
        Queue(kL3, E_PAD_EVENT_HELD);
        Frame(20);
    }
    EXPECT_EQ(Take(), TLog{}) << "0.3 s since the reset";
}

TEST_F(GUIInputTest, TheFocusListIsOrderedByFocusIndex) {
    const int32_t aIndexes[] = {2, 0, -1, 1};
    for (int32_t iIndex : aIndexes) {
        CProbe* p = Add("I" + std::to_string(iIndex), false);
        p->SetFocusIndex(iIndex);
        p->SetFocusable(true);
    }
    TLog order;
    for (CDisplayObject* p : m_pGui->GetFocusables()) order.push_back(p->GetName().CStr());
    EXPECT_EQ(order, (TLog{"I0", "I1", "I2", "I-1"}));
    // A negative index never takes the focus from the walk; disabling leaves the list.
    m_pGui->FocusPrevious();
    EXPECT_EQ(m_pGui->GetFocused()->GetName(), CRntString("I2"));
    m_pGui->GetFocused()->SetEnabled(false);
    EXPECT_EQ(m_pGui->GetFocusables().GetCount(), 3);
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
}

TEST_F(GUIInputTest, AnObjectDestroyedWithoutReleaseLeavesTheFocusList) {
    CProbe* pA = Add("A");
    Frame();
    ASSERT_EQ(m_pGui->GetFocused(), pA);
    CDisplayObjectContainer::Unlink(pA);
    base::mem::Delete(pA);
    EXPECT_TRUE(m_pGui->GetFocusables().IsEmpty());
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
    Frame();  // nothing dangles
}

TEST_F(GUIInputTest, TheFocusRootConfinesTheFocus) {
    CProbe* pPanel = Add("Panel", false);
    CProbe* pInside = Add("Inside", true, pPanel);
    CProbe* pOutside = Add("Outside");
    m_pGui->SetFocused(pOutside, false);
    Take();
    // Outside the new root the focus moves to the next one inside.
    m_pGui->SetFocusRoot(pPanel);
    EXPECT_EQ(m_pGui->GetFocused(), pInside);
    EXPECT_EQ(Take(), (TLog{"Outside:Unselected", "Inside:Selected"}));
    // A request for an object outside: the old one hears "Unselected" and nothing is focused.
    m_pGui->SetFocused(pOutside, false);
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
    EXPECT_EQ(Take(), TLog{"Inside:Unselected"});
    m_pGui->SetFocusRoot(nullptr);
    EXPECT_EQ(m_pGui->GetFocusRoot(), nullptr);
    EXPECT_NE(m_pGui->GetFocused(), nullptr);
}

TEST_F(GUIInputTest, ADragStartsOnlyWhenTheObjectAnswersThatItCan) {
    CProbe* pItem = Add("Item", false);
    Take();
    m_pGui->StartDragNDrop(CVector2D(0.5f, 0.5f), pItem);
    EXPECT_FALSE(m_pGui->IsInDragNDrop());
    EXPECT_EQ(Take(), TLog{"Item:GetDragNDrop"});
    pItem->m_bAnswerDrag = true;
    m_pGui->StartDragNDrop(CVector2D(0.5f, 0.5f), pItem);
    EXPECT_TRUE(m_pGui->IsInDragNDrop());
    EXPECT_EQ(m_pGui->GetPressed(), pItem);
    EXPECT_EQ(Take(), (TLog{"Item:GetDragNDrop", "Item:OnStartDragNDrop"}));
    // Without "DragDropEnabled" the update ends the drag.
    m_pGui->UpdateDragNDrop(CVector2D(0.6f, 0.5f));
    EXPECT_FALSE(m_pGui->IsInDragNDrop());
    EXPECT_EQ(Take(), TLog{"Item:OnEndDragNDrop"});
}

TEST_F(GUIInputTest, InputIsSkippedWhileAModeChangeIsPendingOrTheScreenIsFadedOutAndAfterAFlush) {
    CProbe* pA = Add("A");
    Frame();
    Take();
    m_pGui->FlushInput();
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{}) << "the flush emptied the queue and skips one update";
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{"A:Cancel"});

    CGameManager* pManager = CGameManager::GetInstance();
    pManager->RequestGameMode(CRntString("MAINMENU"));
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{});
    EXPECT_EQ(m_pGui->GetPadObserver().m_iEventCount, 0) << "the queue is emptied all the same";
    CGameManager::DestroyInstance();
    Queue(kCircle, E_PAD_EVENT_PRESSED);
    Frame();
    EXPECT_EQ(Take(), TLog{"A:Cancel"});
    EXPECT_EQ(m_pGui->GetFocused(), pA);
}

TEST_F(GUIInputTest, DeviceAndKeyConfigurationChangesCallTheScripts) {
    input::CKeyboardPadXInput keyboard(nullptr);
    input::CInputManager::GetInstance()->SetPad(&keyboard);
    Frame();
    EXPECT_EQ(Eval("calls"), "device Keyboard,Keyboard;cfg Ingame,Ingame;");
    Frame();
    keyboard.SelectKeysCfg(base::global::CStrId("Menu"));
    Frame();
    EXPECT_EQ(Eval("calls"), "device Keyboard,Keyboard;cfg Ingame,Ingame;cfg Menu,Menu;");
    input::CInputManager::GetInstance()->SetPad(nullptr);
}
