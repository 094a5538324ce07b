// The list over a menu-entry data set with test rows: renderers made by
// class name, selection, scrolling with a scroller, pad steps, clicks,
// activation and the selection callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "game/core/types/Props.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/Scroller.h"

using base::global::CRntString;
using GUI::CList;
using GUI::CMenuEntryDataSet;
using GUI::SGUIEvent;

namespace controls_test {
namespace {

// Builds lists whose rows are CTestRowRenderer, which record their text, selected state and
// clicks. A test changes the list, refreshes, and compares the rows with the list's own indexes.
class ListTest : public ControlsTest {
protected:
    // A list of the rows with the count, its entries "E0" ... made enabled but for the ones listed.
    CList* List(int32_t iRows, int32_t iEntries, std::vector<int32_t> disabled = {}) {
        // Renderer class and row count are set before the refresh, because that is when the rows
        // are made; later changes to either are ignored.
        auto* pList = Make<CList>("CList", "Menu");
        pList->SetStringProperty(CRntString("ItemRendererType"), "CTestRowRenderer");
        pList->SetIntProperty(CRntString("NumItemRenderers"), iRows);
        auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, static_cast<uint32_t>(iEntries));
        for (int32_t i = 0; i < iEntries; ++i) {
            const std::string sId = "E" + std::to_string(i);
            const bool bEnabled = std::find(disabled.begin(), disabled.end(), i) == disabled.end();
            // The three flags are enabled, new and updated, in that order. Only enabled matters
            // here: a disabled entry is shown but cannot be selected.
            pData->AddEntry(CRntString(sId.c_str()), CRntString("Value"), bEnabled, false, false);
        }
        pList->SetDataSet(pData);
        Refresh();
        return pList;
    }
    static CTestRowRenderer* Row(CList* pList, int32_t i) {
        // The cast is unchecked, so this is only for lists whose renderer type is
        // CTestRowRenderer, with an index that has a row.
        return static_cast<CTestRowRenderer*>(pList->GetItemRenderer(i));
    }
    // The ids the rows show, joined by spaces.
    static std::string Shown(CList* pList) {
        std::string s;
        // Rows without an entry add an empty text but still their space, so two entries in three
        // rows read "E0 E1 " with a space at the end.
        for (int32_t i = 0; i < static_cast<int32_t>(pList->GetItemRenderers().GetCount()); ++i)
            s += (i > 0 ? " " : "") + Row(pList, i)->m_sText;
        return s;
    }
    // The list's own "Activated" connection records each SelectedItem and ActivationDir.
    void RecordActivations(CList* pList) {
        Listen(pList, GUI::E_GUI_EVENT_ACTIVATED, SGUIEvent::kPhaseTarget, [this](SGUIEvent& event) {
            // The defaults stay when the event has no properties or lacks one of them, so such an
            // activation is recorded with an empty part, not lost.
            const char* pItem = "";
            const char* pDir = "";
            if (CProps* pProps = event.m_pProps) {
                pProps->GetStringPtr(CRntString("SelectedItem"), pItem, false);
                pProps->GetStringPtr(CRntString("ActivationDir"), pDir, false);
            }
            m_activations.push_back(std::string(pItem) + "/" + pDir);
        });
    }
    std::vector<std::string> m_activations;
};

TEST_F(ListTest, ScrollingMovesTheWindowAndTheSelectionToItsNearestEdge) {
    CList* pList = List(3, 5);
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 3u);
    EXPECT_EQ(pList->GetSelected(), 0) << "autoselect";
    ASSERT_EQ(
        Run("Menu = {} function Menu.OnSelected(a, b) Menu.calls = (Menu.calls or '') .. a .. '>' .. b .. ';' end"),
        "");
    // Set after the list has selected entry 0 by itself, so the recorded calls begin with the move
    // away from E0.
    EXPECT_EQ(Call(pList, "SetOnItemSelectedCallback", "s", "Menu.OnSelected"), 0);
    auto* pScroller = Make<GUI::CScroller>("CScroller", "Thumb");
    pScroller->SetControlledDisplayObject(pList);

    // Entry 4 is outside the window 0 to 2, so the window moves just far enough to 2 to 4. Five
    // entries in three rows leave 5 - 3 = 2 steps, and the list stands on the last.
    EXPECT_TRUE(pList->SelectItem(4, true));
    Refresh();
    EXPECT_EQ(Shown(pList), "E2 E3 E4");
    EXPECT_EQ(pList->GetScrollSteps(), 2);
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 1.0f) << "the scroller hears where the list stands";
    EXPECT_TRUE(Row(pList, 2)->m_bSelected);

    // 0.5 of 2 steps is 1, so the window becomes 1 to 3. Entry 4 falls out of it and the selection
    // moves to the nearest edge, 3, which is row 3 - 1 = 2.
    Call(pScroller, "SetScrollPct", "f", 0.5);
    Refresh();
    EXPECT_EQ(Shown(pList), "E1 E2 E3");
    EXPECT_EQ(pList->GetSelected(), 3);
    EXPECT_TRUE(Row(pList, 2)->m_bSelected);
    EXPECT_EQ(Eval("Menu.calls"), "E0>E4;E4>E3;");
    ASSERT_EQ(Call(pList, "GetSelectedItemID", ""), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "E3");
    ASSERT_EQ(Call(pList, "GetSelectedItemRendererIdx", ""), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 2);

    // Scrolling to the top moves the selection to the window's bottom edge; inside the window it stays.
    pList->ScrollTo(0);
    EXPECT_EQ(pList->GetSelected(), 2) << "the window 0 to 2 does not hold 3";
    pList->ScrollTo(1);
    EXPECT_EQ(pList->GetSelected(), 2) << "still in view";
    EXPECT_TRUE(Row(pList, 1)->m_bSelected);
    EXPECT_EQ(Eval("Menu.calls"), "E0>E4;E4>E3;E3>E2;") << "no callback when the selection stays";
    // The first entry shown can be at most 2, the number of steps. A larger value is ignored, not
    // cut down to 2.
    pList->ScrollTo(3);
    EXPECT_EQ(pList->GetFirstShown(), 1) << "past the steps: nothing";
}

TEST_F(ListTest, SelectingWrapsEveryIndexOverTheCount) {
    CList* pList = List(3, 5);
    struct SCase {
        int32_t iIndex;
        int32_t iSelected;
    };
    // Negative indexes wrap upwards, where C++'s remainder alone would stay negative: -7 + 10 = 3
    // and -12 + 15 = 3, while -10 gives 0. The last case leaves 3 selected, and the check after
    // the loop depends on that.
    for (const SCase& c : {SCase{7, 2}, SCase{-1, 4}, SCase{-7, 3}, SCase{-10, 0}, SCase{-12, 3}}) {
        pList->SelectItem(c.iIndex, true);
        EXPECT_EQ(pList->GetSelected(), c.iSelected) << c.iIndex;
    }
    EXPECT_FALSE(pList->SelectItem(3, true)) << "the selected entry again: nothing";
    Call(pList, "SetSelectedItemID", "s", "e1");
    EXPECT_EQ(pList->GetSelected(), 1) << "ids without regard to case";
    Call(pList, "SetSelectedItemID", "s", "E9");
    EXPECT_EQ(pList->GetSelected(), 1) << "an unknown id does nothing";
}

TEST_F(ListTest, WithoutLoopingTheEndsLeaveUpAndDownToTheParent) {
    auto* pPanel = Make<GUI::CDisplayObjectContainer>("CDisplayObjectContainer", "Panel");
    // Both end entries are disabled, so the first and last that can be selected are 1 and 3.
    CList* pList = List(3, 5, {0, 4});
    ASSERT_TRUE(pPanel->AddChild(pList));
    pList->SetBoolProperty(CRntString("ItemSelectionLoops"), false);
    int iHeard = 0;
    // The parent hears an event only when the list does not stop it, so the counter shows which
    // steps the list left unused.
    for (int32_t iType : {GUI::E_GUI_EVENT_UP, GUI::E_GUI_EVENT_DOWN})
        Listen(pPanel, iType, SGUIEvent::kPhaseBubbling, [&](SGUIEvent&) { ++iHeard; });
    pList->SelectItem(1, true);
    // Send returns false for an event nobody stopped. Here it goes on to the panel, which could
    // then move the focus elsewhere.
    EXPECT_FALSE(Send(pList, GUI::E_GUI_EVENT_UP)) << "no selectable entry above 1";
    EXPECT_EQ(iHeard, 1);
    // These two go 1 to 2 to 3 and are used up by the list, so the panel's count stays at 1 until
    // the third one.
    EXPECT_TRUE(Send(pList, GUI::E_GUI_EVENT_DOWN));
    EXPECT_TRUE(Send(pList, GUI::E_GUI_EVENT_DOWN));
    EXPECT_EQ(pList->GetSelected(), 3);
    EXPECT_FALSE(Send(pList, GUI::E_GUI_EVENT_DOWN)) << "entry 4 cannot be selected";
    EXPECT_EQ(iHeard, 2);

    pList->SetBoolProperty(CRntString("ItemSelectionLoops"), true);
    // Going down from 3 passes 4 and wraps past 0, both disabled, to reach 1. Going up from 1
    // takes the same way back to 3.
    EXPECT_TRUE(Send(pList, GUI::E_GUI_EVENT_DOWN));
    EXPECT_EQ(pList->GetSelected(), 1) << "looping skips the disabled ends";
    EXPECT_TRUE(Send(pList, GUI::E_GUI_EVENT_UP));
    EXPECT_EQ(pList->GetSelected(), 3);
}

TEST_F(ListTest, TheFocusSelectsFromTheEndItCameFrom) {
    CList* pList = List(3, 5, {4});
    pList->SetBoolProperty(CRntString("ItemSelectionLoops"), false);
    CProps* pForward = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
    pForward->SetBool(CRntString("SelectedBackwards"), false);
    {
        // Dispatched by hand because this event has to carry SelectedBackwards. The event is told
        // that it owns the properties, so the test does not free them.
        SGUIEvent event(pList, GUI::E_GUI_EVENT_SELECTED, pForward);
        event.m_bOwnsProps = true;
        event.Dispatch();
    }
    EXPECT_EQ(pList->GetSelected(), 0);
    Send(pList, GUI::E_GUI_EVENT_SELECTED);
    EXPECT_EQ(pList->GetSelected(), 3) << "backwards when absent: the last, 4, cannot be selected, one step back";
}

TEST_F(ListTest, ClicksSelectAndActivateAndPassOverEntriesThatCannotBeSelected) {
    CList* pList = List(3, 5, {1});
    RecordActivations(pList);
    // The click passes the list on its way down to the row. The list selects entry 2, activates it
    // and stops the event there, so the row never counts a click.
    EXPECT_TRUE(Send(Row(pList, 2), GUI::E_GUI_EVENT_TOUCH_CLICK));
    EXPECT_EQ(pList->GetSelected(), 2);
    EXPECT_EQ(Row(pList, 2)->m_iClicks, 0) << "stopped while capturing";
    EXPECT_EQ(m_activations, std::vector<std::string>{"E2/ActivationButton"});

    // Entry 1 is disabled, so the list lets the click through on the way down. The row counts it,
    // and on the way back up the list activates entry 2, which is still selected.
    EXPECT_FALSE(Send(Row(pList, 1), GUI::E_GUI_EVENT_TOUCH_CLICK));
    EXPECT_EQ(Row(pList, 1)->m_iClicks, 1) << "not stopped: the row gets it";
    EXPECT_EQ(pList->GetSelected(), 2);
    EXPECT_EQ(m_activations.back(), "E2/ActivationButton") << "bubbling back, the list activates its selection";
    EXPECT_EQ(m_activations.size(), 2u);

    // Left and right do not move the selection; they activate the selected entry and pass on their
    // direction as ActivationDir.
    Send(pList, GUI::E_GUI_EVENT_LEFT);
    Send(pList, GUI::E_GUI_EVENT_RIGHT);
    EXPECT_EQ(m_activations[2], "E2/Left");
    EXPECT_EQ(m_activations[3], "E2/Right");

    // With activation on selection a user's selection activates at once.
    pList->SetBoolProperty(CRntString("ItemActivateOnSelected"), true);
    // One event does both: the selection moves from 2 to 3, and entry 3 is activated without a
    // click.
    Send(pList, GUI::E_GUI_EVENT_DOWN);
    EXPECT_EQ(m_activations.back(), "E3/ActivationButton");
}

TEST_F(ListTest, RenderersAreFoundByIndexAndByValue) {
    CList* pList = List(3, 5);
    struct SCase {
        double fIndex;
        int32_t iRow;
    };
    // The results fit adding a half and cutting towards zero: 1.5 gives 2 and 0.4 gives 0, but
    // -1.0 becomes -0.5 and so row 0 as well. -2.0 gives -1 and 2.6 gives 3, both outside the
    // three rows.
    for (const SCase& c : {SCase{1.5, 2}, SCase{-1.0, 0}, SCase{0.4, 0}, SCase{-2.0, -1}, SCase{2.6, -1}}) {
        const int iResults = Call(pList, "GetItemRendererByIndex", "f", c.fIndex);
        if (c.iRow < 0) {
            // With no such row the method pushes nothing, so there is nothing to pop before the
            // next case.
            EXPECT_EQ(iResults, 0) << c.fIndex;
            continue;
        }
        ASSERT_EQ(iResults, 1) << c.fIndex;
        EXPECT_EQ(lua_touserdata(L, -1), pList->GetItemRenderer(c.iRow)) << c.fIndex;
        lua_pop(L, 1);
    }
    // Moves the window to 2 to 4, which puts E3 in row 1 and leaves E0 without a row. Only entries
    // in view have a renderer to find.
    pList->SelectItem(4, true);
    ASSERT_EQ(Call(pList, "GetItemRendererByValue", "s", "e3"), 1);
    EXPECT_EQ(lua_touserdata(L, -1), pList->GetItemRenderer(1));
    EXPECT_EQ(Call(pList, "GetItemRendererByValue", "s", "E0"), 0) << "not shown";
}

TEST_F(ListTest, RenderersAreNamedByATwoDigitFieldAndMadeOnce) {
    CList* pList = List(11, 2);
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 11u);
    // The number is padded with a space to two characters, so "ItemRenderer 9" and
    // "ItemRenderer10" are equally long. Code looking up a row by name must include that space.
    EXPECT_EQ(std::string(Row(pList, 0)->GetName().CStr()), "ItemRenderer 0");
    EXPECT_EQ(std::string(Row(pList, 9)->GetName().CStr()), "ItemRenderer 9");
    EXPECT_EQ(std::string(Row(pList, 10)->GetName().CStr()), "ItemRenderer10");
    EXPECT_EQ(Row(pList, 0)->GetParent(), pList->GetRendererContainer());
    EXPECT_EQ(Shown(pList), "E0 E1" + std::string(9, ' ')) << "rows past the entries show none";

    // True only says that the list knows the property. The rows already exist, so neither the
    // count nor the class changes, whereas an unknown name returns false.
    EXPECT_TRUE(pList->SetIntProperty(CRntString("NumItemRenderers"), 4)) << "handled, ignored";
    EXPECT_TRUE(pList->SetStringProperty(CRntString("ItemRendererType"), "CList")) << "handled, ignored";
    Refresh();
    EXPECT_EQ(pList->GetItemRenderers().GetCount(), 11u);
    EXPECT_FALSE(pList->SetIntProperty(CRntString("Other"), 1));
    EXPECT_TRUE(pList->SetIntProperty(CRntString("FocusIdx"), 7));
    EXPECT_EQ(pList->GetFocusIndex(), 7);

    // A class that is no item renderer, or none at all, makes no rows.
    auto* pOther = Make<CList>("CList", "Other");
    // CButton is a class that can be made but is no item renderer, and CNoSuchRow cannot be made
    // at all. In both cases the renderer container must stay empty too.
    pOther->SetStringProperty(CRntString("ItemRendererType"), "CButton");
    pOther->SetIntProperty(CRntString("NumItemRenderers"), 2);
    auto* pUnknown = Make<CList>("CList", "Unknown");
    pUnknown->SetStringProperty(CRntString("ItemRendererType"), "CNoSuchRow");
    pUnknown->SetIntProperty(CRntString("NumItemRenderers"), 2);
    Refresh();
    EXPECT_EQ(pOther->GetItemRenderers().GetCount(), 0u);
    EXPECT_EQ(pUnknown->GetItemRenderers().GetCount(), 0u);
    EXPECT_EQ(pOther->GetRendererContainer()->GetNumChildren(), 0);
}

TEST_F(ListTest, ANewDataSetStartsAgainAndTheRowsLayOutInTheListsSize) {
    CList* pList = List(3, 5);
    pList->SetSize(base::math::CVector2D(0.3f, 0.6f));
    const GUI::SDisplayTransform& t = pList->GetRendererContainer()->GetLocal().m_transform;
    EXPECT_FLOAT_EQ(t.m_fSizeX, 0.3f);
    EXPECT_FLOAT_EQ(t.m_fSizeY, 0.6f);
    Refresh();
    // Three rows share the height of 0.6, so each slot is 0.2 high and the second starts at 0.2.
    EXPECT_FLOAT_EQ(Row(pList, 1)->GetLocal().m_transform.m_fY, 0.2f) << "the vertical layout's second slot";

    // Scrolls to 2 to 4 and selects row 2, so that the new data set has both a scroll position and
    // a selected row to reset.
    pList->SelectItem(4, true);
    auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, 2u);
    pData->AddEntry(CRntString("New"), CRntString("A@B"), true, true, false);
    pData->AddEntry(CRntString("Old"), CRntString(""), true, false, false);
    pList->SetDataSet(pData);
    // Checked before the refresh: the old row is unselected and the window is back at 0 as soon as
    // the data set is changed, while the texts follow with the refresh.
    EXPECT_FALSE(Row(pList, 2)->m_bSelected) << "the selected row heard Unselected";
    EXPECT_EQ(pList->GetFirstShown(), 0);
    Refresh();
    EXPECT_EQ(Shown(pList), "New Old ");
    EXPECT_EQ(pList->GetSelected(), 0);
    // Two entries in three rows would give -1; the steps stop at 0.
    EXPECT_EQ(pList->GetScrollSteps(), 0);
    // A list may be left without data. It then has no steps, and selecting must return before
    // wrapping an index over a count of 0.
    pList->SetDataSet(nullptr);
    EXPECT_EQ(pList->GetScrollSteps(), 0);
    EXPECT_FALSE(pList->SelectItem(0, true)) << "no entries: nothing";
}

TEST_F(ListTest, TheMenuEntryDataSetFindsIdsWithoutRegardToCase) {
    // Room for one entry only, so the second add has to enlarge the storage and keep the first
    // entry intact.
    CMenuEntryDataSet data(1);
    EXPECT_TRUE(data.AddEntry(CRntString("Sound"), CRntString("On"), true, false, true));
    EXPECT_TRUE(data.AddEntry(CRntString("Music"), CRntString("Off"), false, true, false));
    EXPECT_EQ(data.GetCount(), 2u) << "grows past the capacity";
    EXPECT_EQ(data.IndexOf(CRntString("MUSIC")), 1);
    // Ids must match over their whole length; the beginning of "Music" is not enough.
    EXPECT_EQ(data.IndexOf(CRntString("Musi")), -1);
    ASSERT_NE(data.FindEntry(CRntString("sound")), nullptr);
    EXPECT_EQ(std::string(data.FindEntry(CRntString("sound"))->m_sText.CStr()), "On");
    EXPECT_EQ(std::string(data.GetText(1).CStr()), "Off");
    EXPECT_FALSE(data.IsEnabled(1));
    EXPECT_TRUE(data.IsNew(1));
    EXPECT_TRUE(data.IsUpdated(0));
    // Index 2 is one past the last entry. Reading there gives an empty id and false, so rows
    // beyond the data can ask without checking the count first.
    EXPECT_EQ(std::string(data.GetId(2).CStr()), "") << "past the end: empty";
    EXPECT_FALSE(data.IsEnabled(2));
    data.Clear();
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.FindEntry(CRntString("Sound")), nullptr);
}

}  // namespace
}  // namespace controls_test
