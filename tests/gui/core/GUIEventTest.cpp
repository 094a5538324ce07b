// GUI events: the kind names, the record, the dispatch through the tree (its
// phases, stops and objects destroyed on the way), the "Enabled" and
// "Disabled" events of enabling and of moving objects, and the routing to the
// handler operations with the base handlers.
#include "gui/core/GUIEvent.h"

#include "game/core/types/Props.h"
#include "tests/gui/core/GuiTestTree.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::SGUIEvent;
using gui_test::TLog;

namespace {

TEST(GUIEventNamesTest, NamesMatchInFullWithoutRegardToCase) {
    // 39 is the answer for any name without a full match: a shortened name, a trailing space, an
    // empty string or null.
    const struct {
        const char* szName;
        int32_t iExpected;
    } kCases[] = {
        {"activated", 13},        {"Activate", 39},     {"Activated ", 39}, {"touchclick", 24},
        {"TouchOver", 23},        {"Touch", 39},        {"TOUCHC", 39},     {"Enabled", 0},
        {"activatereleased", 37}, {"KeyTriggered", 33}, {"", 39},           {nullptr, 39},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GUI::GetGUIEventTypeByName(c.szName), c.iExpected) << (c.szName ? c.szName : "(null)");
    EXPECT_STREQ(GUI::GetGUIEventName(13), "Activated");
    EXPECT_STREQ(GUI::GetGUIEventName(37), "ActivateReleased");
    // Kinds 38 and 39 have an empty name, and the empty name reads back as 39, so a kind does not
    // always survive the trip through its name.
    EXPECT_STREQ(GUI::GetGUIEventName(38), "");
    EXPECT_STREQ(GUI::GetGUIEventName(39), "");
}

class GUIEventTest : public gui_test::GuiTreeTest {};

TEST_F(GUIEventTest, TheRecordHoldsItsTargetWeaklyAndOwnsOnlyPropertiesItMade) {
    CDisplayObject* pLeaf = Make("Leaf", m_pRoot);
    SGUIEvent made(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, nullptr);
    EXPECT_TRUE(made.m_bBubbles);
    EXPECT_FALSE(made.m_bStopped);
    EXPECT_EQ(made.m_iPhase, SGUIEvent::kPhaseTarget);
    EXPECT_EQ(made.GetTarget(), pLeaf);
    // The record starts without properties; the first GetProps makes an empty set and marks it as
    // owned. Later calls return the same pointer.
    CProps* pMade = made.GetProps();
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetCount(), 0);
    EXPECT_TRUE(made.m_bOwnsProps);
    EXPECT_EQ(made.GetProps(), pMade) << "made once";

    CProps given;
    SGUIEvent carried(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, &given);
    EXPECT_EQ(carried.GetProps(), &given);
    // The given properties live on the stack and belong to the test. The flag must stay false so
    // that the record never frees them.
    EXPECT_FALSE(carried.m_bOwnsProps);

    Listen(pLeaf, GUI::E_GUI_EVENT_ACTIVATED);
    Destroy(pLeaf);
    // Destroying the leaf may log entries of its own, so the log is emptied before the dispatch
    // under test.
    Take();
    EXPECT_EQ(made.GetTarget(), nullptr);
    made.Dispatch();
    EXPECT_TRUE(Take().empty()) << "a dead target gets nothing";
    SGUIEvent none(nullptr, GUI::E_GUI_EVENT_ACTIVATED, nullptr);
    // There is nothing to compare here: the dispatch of a null target only has to return.
    none.Dispatch();
}

TEST_F(GUIEventTest, DispatchCapturesFromTheRootThenBubblesBackUp) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    // The casts give the braced list a single element type, since the root and the panel are
    // container pointers.
    for (CDisplayObject* p : {static_cast<CDisplayObject*>(m_pRoot), static_cast<CDisplayObject*>(pPanel), pLeaf})
        Listen(p, GUI::E_GUI_EVENT_ACTIVATED);
    Take();

    EXPECT_FALSE(Send(pLeaf, GUI::E_GUI_EVENT_ACTIVATED));
    EXPECT_EQ(Take(), (TLog{"Root:1", "Panel:1", "Leaf:2", "Panel:4", "Root:4"}));
    // The third argument clears bubbling. The capture and target steps stay, and only the two
    // entries of phase 4 go.
    Send(pLeaf, GUI::E_GUI_EVENT_ACTIVATED, false);
    EXPECT_EQ(Take(), (TLog{"Root:1", "Panel:1", "Leaf:2"})) << "without bubbling, ancestors only capture";
    Send(m_pRoot, GUI::E_GUI_EVENT_ACTIVATED);
    EXPECT_EQ(Take(), (TLog{"Root:2"})) << "the root has only the target step";
}

TEST_F(GUIEventTest, ACaptureHandlerThatStopsTheEventHidesItFromEveryOther) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    Listen(m_pRoot, GUI::E_GUI_EVENT_CANCEL);
    Listen(pPanel, GUI::E_GUI_EVENT_CANCEL, kAllPhases, "Older");
    // The stopper has an empty tag, so "Panel:1" is its own entry. It is newer than "Older" and
    // runs first; the stop then hides the event from "Older", from the leaf and from the root's
    // bubbling step.
    Listen(pPanel, GUI::E_GUI_EVENT_CANCEL, SGUIEvent::kPhaseCapture, "", [](SGUIEvent& e) { e.m_bStopped = true; });
    Listen(pLeaf, GUI::E_GUI_EVENT_CANCEL);
    Take();
    EXPECT_TRUE(Send(pLeaf, GUI::E_GUI_EVENT_CANCEL));
    EXPECT_EQ(Take(), (TLog{"Root:1", "Panel:1"}));
}

// The ancestor path is taken before any handler runs and holds the ancestors weakly.
TEST_F(GUIEventTest, ObjectsDestroyedDuringTheDispatchEndOrShortenTheWalk) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    Listen(m_pRoot, GUI::E_GUI_EVENT_X);
    // The panel and the root are still alive afterwards, yet neither bubbles: a dead target ends
    // the whole dispatch, while a dead ancestor, as in the second half, is only skipped.
    Listen(pPanel, GUI::E_GUI_EVENT_X, SGUIEvent::kPhaseCapture, "",
           [pPanel](SGUIEvent&) { pPanel->DestroyChildren(); });
    Listen(pLeaf, GUI::E_GUI_EVENT_X);
    Take();
    SGUIEvent event(pLeaf, GUI::E_GUI_EVENT_X, nullptr);
    event.Dispatch();
    EXPECT_EQ(event.GetTarget(), nullptr);
    EXPECT_EQ(Take(), (TLog{"Root:1", "Panel:1"})) << "the target died in the capture phase";

    // The target moves to the root, then its old parent is destroyed: bubbling
    // skips the dead ancestor and still reaches the root.
    CDisplayObject* pMover = Make("Mover", pPanel);
    Listen(pMover, GUI::E_GUI_EVENT_Y, SGUIEvent::kPhaseTarget, "", [this, pMover, pPanel](SGUIEvent&) {
        // The move comes first so that the panel's destruction does not take the target with it.
        // The path was taken as root and panel, so the root is still reached through the old path,
        // and only once although it is now the direct parent.
        CDisplayObjectContainer::SetParent(pMover, m_pRoot);
        Destroy(pPanel);
    });
    Listen(m_pRoot, GUI::E_GUI_EVENT_Y);
    Take();
    Send(pMover, GUI::E_GUI_EVENT_Y);
    EXPECT_EQ(TakeCalls(), (TLog{"Root:1", "Mover:2", "Root:4"}));
    EXPECT_EQ(pMover->GetParent(), m_pRoot);
}

TEST_F(GUIEventTest, EnablingSendsOneEventOnlyWhenTheEffectiveStateInTheDisplayListChanges) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pLeaf = Make("Leaf", pPanel);
    CDisplayObject* pOff = Make("Off", pPanel);
    // Disabled before the handlers are connected, this child proves that the panel passes the
    // event only to children that are enabled themselves.
    pOff->SetEnabled(false);
    Take();
    for (CDisplayObject* p : {static_cast<CDisplayObject*>(pPanel), pLeaf}) {
        Listen(p, GUI::E_GUI_EVENT_DISABLED);
        Listen(p, GUI::E_GUI_EVENT_ENABLED);
    }

    pPanel->SetEnabled(false);
    // The ancestors' handler operations run too (the root is a probe), but pass
    // nothing on outside the target phase; the container's own handler passes
    // it to its locally enabled children (their tables do not run); the
    // disabled child is left out.
    EXPECT_EQ(Take(), (TLog{"op Root:Disabled:1", "op Panel:Disabled:2", "op Leaf:Disabled:2", "Panel:2",
                            "op Root:Disabled:4"}));
    pPanel->SetEnabled(false);
    EXPECT_TRUE(Take().empty()) << "no change, no event";
    pLeaf->SetEnabled(false);
    EXPECT_TRUE(Take().empty()) << "under a disabled parent nothing changes";
    // The leaf has to be enabled again before the panel is. Otherwise the panel would leave it
    // out, as it does "Off", and "op Leaf:Enabled:2" would be missing below.
    pLeaf->SetEnabled(true);
    pPanel->SetEnabled(true);
    // An object's handler operation runs before its table, and the panel's operation passes the
    // event to the leaf. This is why the leaf's entry stands between "op Panel" and "Panel:2".
    EXPECT_EQ(Take(),
              (TLog{"op Root:Enabled:1", "op Panel:Enabled:2", "op Leaf:Enabled:2", "Panel:2", "op Root:Enabled:4"}));

    CDisplayObjectContainer* pLoose = Container("Loose");
    Listen(pLoose, GUI::E_GUI_EVENT_DISABLED);
    pLoose->SetEnabled(false);
    EXPECT_TRUE(Take().empty()) << "outside the display list nothing is sent";
    // The loose container hangs under no root, so the test has to destroy it itself.
    Destroy(pLoose);
}

TEST_F(GUIEventTest, MovingAnObjectSendsDisabledOnLeavingAndEnabledOnEnteringTheDisplayList) {
    CDisplayObjectContainer* pLoose = Container("Loose");
    Make("Leaf", pLoose);
    EXPECT_TRUE(Take().empty()) << "no Enabled event outside the display list";

    // Only the moved container is the target of a dispatched event. Its leaf hears of it through
    // the container's operation, so the root logs one capture and one bubbling step and not a pair
    // for each object.
    ASSERT_TRUE(m_pRoot->AddChild(pLoose));
    EXPECT_EQ(Take(), (TLog{"op Root:Enabled:1", "op Loose:Enabled:2", "op Leaf:Enabled:2", "op Root:Enabled:4"}));
    ASSERT_TRUE(CDisplayObjectContainer::SetParent(pLoose, nullptr));
    // The root still appears at phases 1 and 4, so the event is sent while the object is attached,
    // before the link is cut.
    EXPECT_EQ(Take(), (TLog{"op Root:Disabled:1", "op Loose:Disabled:2", "op Leaf:Disabled:2", "op Root:Disabled:4"}));

    // A "Disabled" handler that destroys the moving object ends the move.
    CDisplayObjectContainer* pOther = Container("Other", m_pRoot);
    CDisplayObject* pDoomed = Make("Doomed", pOther);
    pDoomed->AddEventHandler(GUI::E_GUI_EVENT_DISABLED,
                             base::mem::New<gui_test::CLogHandler>(base::mem::E_ALLOC_GUI, &m_log, "Doomed",
                                                                   [pDoomed](SGUIEvent&) { Destroy(pDoomed); }),
                             nullptr, kAllPhases);
    Take();
    // The handler destroys the object in the middle of the move, so AddChild has to notice this
    // and return false. Neither parent keeps it: the old one is empty and the new one has only
    // "Leaf". pDoomed must not be used from here on.
    EXPECT_FALSE(pLoose->AddChild(pDoomed));
    EXPECT_EQ(pOther->GetNumChildren(), 0);
    EXPECT_EQ(pLoose->GetNumChildren(), 1);
    Destroy(pLoose);
}

TEST_F(GUIEventTest, AnObjectDisabledByItsTimerMayBeDestroyedByTheHandler) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* pFirst = Make("First", pPanel);
    CDisplayObject* pSecond = Make("Second", pPanel);
    pFirst->SetTimeToDisable(0.5f);
    // The handler destroys the child that the panel is just updating, so the panel's loop must not
    // depend on that child to find the next one.
    Listen(pFirst, GUI::E_GUI_EVENT_DISABLED, SGUIEvent::kPhaseTarget, "", [pFirst](SGUIEvent&) { Destroy(pFirst); });
    pSecond->SetTimeToDisable(0.5f);
    m_pRoot->Update(0.25f);
    EXPECT_EQ(pPanel->GetNumChildren(), 2);
    Take();
    // 0.25 + 0.25 gives exactly 0.5, so the timer fires when the time is reached and not only once
    // it is exceeded.
    m_pRoot->Update(0.25f);
    // Disabling also logs "op" entries, as the enabling test shows. TakeCalls is compared here
    // with the handler calls alone.
    EXPECT_EQ(TakeCalls(), (TLog{"First:2"}));
    ASSERT_EQ(pPanel->GetNumChildren(), 1);
    EXPECT_FALSE(pSecond->GetGlobals().m_bEnabled) << "the next child still updated";
}

TEST_F(GUIEventTest, RoutingRunsTheKindsHandlerOperationThenTheTable) {
    CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    Make("Leaf", pPanel);
    Take();
    Listen(pPanel, GUI::E_GUI_EVENT_SELECTED);
    Send(pPanel, GUI::E_GUI_EVENT_SELECTED);
    // Selected at the capture phase on the root changes nothing; at the target
    // the state goes to the container and its children.
    EXPECT_EQ(Take(), (TLog{"state Panel:Selected:recursive", "state Leaf:Selected:recursive", "Panel:2"}));
    Send(pPanel, GUI::E_GUI_EVENT_UNSELECTED);
    // No handler listens for this kind, so only the state changes are logged.
    EXPECT_EQ(Take(), (TLog{"state Panel:Unselected:recursive", "state Leaf:Unselected:recursive"}));

    // A kind without a handler operation still reaches the table; a stopped event reaches neither.
    Listen(pPanel, GUI::E_GUI_EVENT_TOUCH_OVER);
    Send(pPanel, GUI::E_GUI_EVENT_TOUCH_OVER);
    EXPECT_EQ(Take(), (TLog{"Panel:2"}));
    SGUIEvent stopped(pPanel, GUI::E_GUI_EVENT_SELECTED, nullptr);
    stopped.m_bStopped = true;
    // HandleEvent is called directly, without a dispatch, to test its own check of the stop flag.
    // A new record is already in the target phase, so the flag is the only thing that keeps the
    // operation and the table from running.
    pPanel->HandleEvent(stopped);
    EXPECT_TRUE(Take().empty());

    Send(pPanel, GUI::E_GUI_EVENT_ON_START_DRAG_N_DROP);
    // This is one above the lowest int32_t value. Ending the drag takes the override away again.
    EXPECT_EQ(pPanel->GetSortKeyOverride(), -2147483647);
    EXPECT_EQ(pPanel->GetChildren().GetHead()->m_value->GetSortKeyOverride(), CDisplayObject::kNoSortKey)
        << "not recursive";
    Send(pPanel, GUI::E_GUI_EVENT_ON_END_DRAG_N_DROP);
    EXPECT_EQ(pPanel->GetSortKeyOverride(), CDisplayObject::kNoSortKey);
}

}  // namespace
