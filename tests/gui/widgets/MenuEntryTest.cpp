// The menu rows (the skinned scroll-menu row and the debug row), the sorted
// entry list and the scroll pane over the real GUI manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectState.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/Skin.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DebugMenuEntryItemRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/MenuEntryDataSet.h"
#include "gui/widgets/ScrollMenuEntryItemRenderer.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SortedMenuEntryList.h"
#include "gui/widgets/Sprite.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CButton;
using GUI::CLabel;
using GUI::CMenuEntryDataSet;
using GUI::CScrollMenuEntryItemRenderer;

namespace controls_test {
namespace {

using Strings = std::vector<std::string>;

// Rows come about in two ways here: Row() builds one by hand with chosen parts, while RowSkin()
// followed by SkinnedList() lets a skin and a list build them. Both kinds are fed from a data set
// made by Data(), and the checks read the result back through Text() and State().
class MenuEntryTest : public ControlsTest {
protected:
    // A data set of (id, text, enabled, new, updated) rows.
    struct SRow {
        const char* szId;
        const char* szText;
        // The defaults let a test give just an id and a text, as in {"12", "Hero@120"}, which
        // makes an enabled entry that is neither new nor updated.
        bool bEnabled = true;
        bool bNew = false;
        bool bUpdated = false;
    };
    // Makes the set with room for as many entries as there are rows and adds them in the order
    // given, so the place in the initializer list is the index to pass to SetData(). The tests
    // that hand the set straight to a single row delete it themselves.
    static CMenuEntryDataSet* Data(std::initializer_list<SRow> rows) {
        auto* pData = base::mem::New<CMenuEntryDataSet>(base::mem::E_ALLOC_GUI, static_cast<uint32_t>(rows.size()));
        for (const SRow& r : rows)
            pData->AddEntry(CRntString(r.szId), CRntString(r.szText), r.bEnabled, r.bNew, r.bUpdated);
        return pData;
    }
    // A row with a "Button" and the value labels of the numbers, as a skin would give it.
    CScrollMenuEntryItemRenderer* Row(const std::vector<int>& labels) {
        // The parts are attached before RefreshContent() is called, so that the row has them all
        // as children when it gathers its button and labels.
        auto* pRow = Make<CScrollMenuEntryItemRenderer>("CScrollMenuEntryItemRenderer", "Row");
        Make<CButton>("CButton", "Button", pRow);
        // The numbers go into the names as they are, so {1, 2} gives ValueLabel1 and ValueLabel2
        // and leaves a gap at 0, which one case of the split test relies on.
        for (int k : labels) Make<CLabel>("CLabel", ("ValueLabel" + std::to_string(k)).c_str(), pRow);
        pRow->RefreshContent();
        return pRow;
    }
    static std::string Text(CLabel* pLabel) { return pLabel->GetRawText().CStr(); }
    // An object without a state machine and one whose machine has not entered a state yet both
    // give an empty string, so a comparison with a state name fails instead of reading through a
    // null pointer.
    static std::string State(GUI::CDisplayObject* pObject) {
        const GUI::CDisplayObjectStateMachine* pMachine = pObject->GetStateMachine();
        return pMachine != nullptr && pMachine->GetCurrent() != nullptr ? pMachine->GetCurrent()->GetName().CStr() : "";
    }
    // A skin whose item type "Row" makes a button with the four visual states, two value
    // labels and the two icons; the first skin is every object's default.
    void RowSkin() {
        // The ASSERT macros in here leave just this helper and not the test that called it, so
        // after a failure the test still runs on to its own checks of the parts.
        GUI::CSkin* pSkin = m_pGui->CreateSkin("Menu");
        ASSERT_NE(pSkin->CreateItemTypeDef(CRntString("Row"), CRntString(""), nullptr), nullptr);
        // The dotted paths place the parts under "Row", and their last segments are the same names
        // that Row() gives to parts made by hand.
        GUI::CDisplayObjectDef* pButton =
            pSkin->CreateItemTypeDef(CRntString("Row.Button"), CRntString("CButton"), nullptr);
        ASSERT_NE(pButton, nullptr);
        // These are the state names the skinned test reads back through State(); a selected and an
        // unselected row each have an enabled and a disabled form.
        for (const char* szState : {"Disabled", "Unselected", "Selected", "SelectedDisabled"})
            pButton->GetOrCreateStateDef(CRntString(szState));
        for (const char* szPath : {"Row.ValueLabel0", "Row.ValueLabel1"})
            ASSERT_NE(pSkin->CreateItemTypeDef(CRntString(szPath), CRntString("CLabel"), nullptr), nullptr);
        for (const char* szPath : {"Row.NewItemIcon", "Row.UpdatedItemIcon"})
            ASSERT_NE(pSkin->CreateItemTypeDef(CRntString(szPath), CRntString("CSprite"), nullptr), nullptr);
    }
    // The renderer class, its item type in the skin and the number of rows are all set before the
    // data, so the list already knows what to build when the first update comes. RowSkin() has to
    // run earlier, because "Row" is looked up in that skin.
    GUI::CList* SkinnedList(int32_t iRows, CMenuEntryDataSet* pData) {
        auto* pList = Make<GUI::CList>("CList", "Menu");
        pList->SetStringProperty(CRntString("ItemRendererType"), "CScrollMenuEntryItemRenderer");
        pList->SetStringProperty(CRntString("ItemRendererSkinItemType"), "Row");
        pList->SetIntProperty(CRntString("NumItemRenderers"), iRows);
        pList->SetDataSet(pData);
        // The rows are made and selected at the first update; their buttons' states enter at the next.
        Refresh();
        Refresh();
        return pList;
    }
    // The cast is unchecked. It holds because SkinnedList() names this class as the renderer type,
    // and the index must be that of an existing renderer.
    static CScrollMenuEntryItemRenderer* RowOf(GUI::CList* pList, int32_t i) {
        return static_cast<CScrollMenuEntryItemRenderer*>(pList->GetItemRenderer(i));
    }
};

TEST_F(MenuEntryTest, TheTextSplitsAtTheSeparatorOverTheValueLabelsFromLabelZeroOn) {
    struct SCase {
        std::vector<int> labels;
        const char* szText;
        // A text of " " is a label the row has blanked, while "" is a label the row has not
        // written to.
        Strings shown;  // the texts of the labels in the order given
    };
    // "Hero@120" over three labels gives "Hero", "120" and a blanked third one. With label 0 alone
    // nothing is split, so "Hero@120@7" appears whole, separators included. A text without a
    // separator goes to label 0 and blanks label 1.
    const SCase cases[] = {
        {{0, 1, 2}, "Hero@120", {"Hero", "120", " "}},
        {{0}, "Hero@120@7", {"Hero@120@7"}},
        {{0, 1}, "Hero", {"Hero", " "}},
        // Without label 0 later labels are not looked for.
        {{1, 2}, "Hero@120", {"", ""}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szText);
        CScrollMenuEntryItemRenderer* pRow = Row(c.labels);
        CMenuEntryDataSet* pData = Data({{"12", c.szText}});
        pRow->SetData(pData, 0);
        Strings shown;
        // The labels are fetched by name and not from the row's own list, so that labels the row
        // did not take, as in the {1, 2} case, can be read as well.
        for (int k : c.labels)
            shown.push_back(Text(pRow->FindChild<CLabel>(CRntString(("ValueLabel" + std::to_string(k)).c_str()))));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Text(pRow->GetButton()->GetLabel()), "12") << "the id on the button";
        EXPECT_FALSE(pRow->GetButton()->IsFocusable()) << "the row takes the focus";
        base::mem::Delete(pData);
        // The row is destroyed in each pass, so the next case can build a new one under the same
        // name with its own set of labels.
        GUI::CGUIManager::DestroyDisplayObject(pRow);
    }
}

TEST_F(MenuEntryTest, PartsOfAnotherClassAreNotTakenForTheRowsParts) {
    // The three children have the right names but the wrong classes: a label as the button, a
    // button as a value label and a plain container as an icon. Each lookup has to check the class
    // as well as the name and come back empty.
    auto* pRow = Make<CScrollMenuEntryItemRenderer>("CScrollMenuEntryItemRenderer", "Row");
    Make<CLabel>("CLabel", "Button", pRow);
    Make<CButton>("CButton", "ValueLabel0", pRow);
    Make<GUI::CDisplayObjectContainer>("CDisplayObjectContainer", "NewItemIcon", pRow);
    pRow->RefreshContent();
    EXPECT_EQ(pRow->GetButton(), nullptr);
    EXPECT_EQ(pRow->GetValueLabels().GetCount(), 0);
    EXPECT_EQ(pRow->GetNewItemIcon(), nullptr);
    // This shows that the child is there and can be found, so the empty label list above is due to
    // its class.
    EXPECT_NE(pRow->FindChild<GUI::CDisplayObjectContainer>(CRntString("valuelabel0")), nullptr)
        << "a button is a container; names without regard to case";
    // The conversion checks the class of the object and gives null for a mismatch, so a row does
    // not pass for a label.
    EXPECT_EQ(GUI::AsDisplay<CLabel>(pRow), nullptr);
    // The entry is disabled and marked new, so the row is asked to show a disabled button and an
    // icon while it has neither.
    CMenuEntryDataSet* pData = Data({{"1", "Hero@9", false, true}});
    pRow->SetData(pData, 0);  // nothing to show it on
    EXPECT_FALSE(pRow->IsEntryEnabled());
    base::mem::Delete(pData);
}

TEST_F(MenuEntryTest, AnEmptyRowDisablesTheButtonAndBlanksItsTexts) {
    CScrollMenuEntryItemRenderer* pRow = Row({0, 1});
    CMenuEntryDataSet* pData = Data({{"1", "Hero@9"}});
    pRow->SetData(pData, 0);
    // INACTIVE is the state of an enabled entry that is not selected; the skinned test below sees
    // ACTIVE for the selected one.
    EXPECT_EQ(pRow->GetButton()->GetActivationState(), CButton::E_STATE_INACTIVE);
    // The set holds one entry, so 1 is just past its end and -1 lies before its start. Both count
    // as an empty row and not as an error.
    for (int32_t iIndex : {1, -1}) {
        pRow->SetData(pData, iIndex);
        EXPECT_EQ(pRow->GetButton()->GetActivationState(), CButton::E_STATE_DISABLED) << iIndex;
        EXPECT_EQ(Text(pRow->GetButton()->GetLabel()), " ");
        for (CLabel* pLabel : pRow->GetValueLabels()) EXPECT_EQ(Text(pLabel), " ");
    }
    // A null data set is handled like an index out of range, even though index 0 was valid for the
    // set shown before.
    pRow->SetData(nullptr, 0);
    EXPECT_EQ(Text(pRow->GetButton()->GetLabel()), " ");
    pRow->SetData(pData, 0);
    EXPECT_EQ(pRow->GetButton()->GetActivationState(), CButton::E_STATE_INACTIVE) << "an enabled entry brings it back";
    base::mem::Delete(pData);
}

TEST_F(MenuEntryTest, SkinnedRowsShowTheirSelectionAndADisabledSelectedEntryAtOnce) {
    RowSkin();
    // The three entries cover the combinations the checks need: A is enabled without flags, B is
    // disabled and new, C is enabled and updated.
    GUI::CList* pList =
        SkinnedList(3, Data({{"A", "One@1"}, {"B", "Two@2", false, true}, {"C", "Three@3", true, false, true}}));
    // This stops the test before RowOf() is used with indices up to 2.
    ASSERT_EQ(pList->GetItemRenderers().GetCount(), 3u);
    CScrollMenuEntryItemRenderer* pFirst = RowOf(pList, 0);
    ASSERT_NE(pFirst->GetButton(), nullptr) << "the skin made the parts";
    ASSERT_EQ(pFirst->GetValueLabels().GetCount(), 2);
    // The labels are kept in the order of their numbers, so the tail is ValueLabel1 and holds the
    // part of "One@1" after the separator.
    EXPECT_EQ(Text(pFirst->GetValueLabels().GetTail()->m_value), "1");
    // Nothing has called SelectItem() yet; the list selects its first entry by itself during the
    // updates in SkinnedList().
    EXPECT_EQ(pList->GetSelected(), 0);
    EXPECT_EQ(pFirst->GetButton()->GetActivationState(), CButton::E_STATE_ACTIVE);
    EXPECT_EQ(State(pFirst->GetButton()), "Selected");

    // The icons follow the flags and blink for ever with the period 2.
    CScrollMenuEntryItemRenderer* pSecond = RowOf(pList, 1);
    ASSERT_NE(pSecond->GetNewItemIcon(), nullptr);
    EXPECT_TRUE(pSecond->GetNewItemIcon()->GetLocal().m_bEnabled);
    EXPECT_FALSE(pSecond->GetUpdatedItemIcon()->GetLocal().m_bEnabled);
    EXPECT_TRUE(RowOf(pList, 2)->GetUpdatedItemIcon()->GetLocal().m_bEnabled);
    // The cast keeps a null result null, so a missing effect is caught by the next check before
    // anything is read from it.
    const auto* pBlink = static_cast<const GUI::CBlinkFX*>(pSecond->GetNewItemIcon()->FindEffect("BlinkFX"));
    ASSERT_NE(pBlink, nullptr);
    EXPECT_FLOAT_EQ(pBlink->GetPeriod(), 2.0f);
    // Blinking without an end is expressed by a time to disable that is not above zero.
    EXPECT_LE(pBlink->GetTimeToDisable(), 0.0f);
    EXPECT_FLOAT_EQ(pBlink->GetBlinkColour().r, 2.5f);
    EXPECT_FLOAT_EQ(pBlink->GetBlinkColour().a, 1.0f);
    EXPECT_EQ(State(pSecond->GetButton()), "Disabled");

    // The selected entry becomes disabled: its row shows it without waiting for an update.
    static_cast<CMenuEntryDataSet*>(pList->GetDataSet())->FindEntry(CRntString("A"))->m_bEnabled = false;
    // The flag was changed inside the data set, so the row is handed the same entry again to read
    // it. No Refresh() follows, and so the state checked next must have been entered within
    // SetData().
    pFirst->SetData(pList->GetDataSet(), 0);
    EXPECT_EQ(State(pFirst->GetButton()), "SelectedDisabled");
    // The activation state is plain DISABLED here; that the row is selected as well can be told
    // from the name of the visual state.
    EXPECT_EQ(pFirst->GetButton()->GetActivationState(), CButton::E_STATE_DISABLED);

    // Moving on: the disabled row shows "Disabled" at once, the enabled one is selected.
    pList->SelectItem(2, false);
    // Entry A is still disabled from the step above, so on losing the selection its row goes to
    // "Disabled" and not to "Unselected".
    EXPECT_EQ(State(pFirst->GetButton()), "Disabled");
    EXPECT_EQ(RowOf(pList, 2)->GetButton()->GetActivationState(), CButton::E_STATE_ACTIVE);
    // Entry B is disabled, so the list is told to accept such entries before index 1 is selected.
    pList->SetBoolProperty(CRntString("SelectDisabledItems"), true);
    pList->SelectItem(1, false);
    EXPECT_EQ(State(pSecond->GetButton()), "SelectedDisabled") << "a disabled entry selected";
    // Entry C is enabled, so its row falls back to INACTIVE when the selection leaves it.
    EXPECT_EQ(RowOf(pList, 2)->GetButton()->GetActivationState(), CButton::E_STATE_INACTIVE);
}

TEST_F(MenuEntryTest, ADebugRowGivesASubmenuTheWholeRowAndAValueThirty) {
    auto* pRow = Make<GUI::CDebugMenuEntryItemRenderer>("CDebugMenuEntryItemRenderer", "Debug");
    // This row brings its own two buttons: no skin is set up, no child is added and
    // RefreshContent() is not called before they are there.
    CButton* pId = pRow->GetIdButton();
    CButton* pValue = pRow->GetValueButton();
    ASSERT_NE(pId, nullptr);
    ASSERT_NE(pValue, nullptr);
    EXPECT_FALSE(pId->IsFocusable());
    EXPECT_FALSE(pValue->IsFocusable());
    EXPECT_TRUE(pRow->IsFocusable());
    EXPECT_EQ(pRow->GetFocusIndex(), -1);
    for (CButton* pButton : {pId, pValue})
        EXPECT_STREQ(pButton->GetBackground()->GetSpriteSheetItemName().CStr(), "WhiteSquare");
    EXPECT_FALSE(pId->GetBackground()->IsAutosize());
    EXPECT_FLOAT_EQ(pId->GetBackground()->GetLocal().m_transform.m_color.r, 0.4f);

    // One entry of each kind the row tells apart: the submenu marker, an ordinary value and an
    // empty value.
    CMenuEntryDataSet* pData = Data({{"Options", "[submenu]"}, {"Volume", "High"}, {"Name", ""}});
    struct SCase {
        int32_t iIndex;
        const char* szIdLabel;
        float fIdWidth;
        bool bValueEnabled;
    };
    // The marker "[submenu]" is not shown as a value but puts the id in brackets, and the id
    // button takes the full width of 1.0. "High" splits the row into 0.7 and 0.3. An empty value
    // also gives the id the full width, without brackets. The order switches the value button off,
    // on and off again on the same row.
    for (const SCase& c :
         {SCase{0, "[Options]", 1.0f, false}, SCase{1, "Volume", 0.7f, true}, SCase{2, "Name", 1.0f, false}}) {
        SCOPED_TRACE(c.szIdLabel);
        pRow->SetData(pData, c.iIndex);
        EXPECT_EQ(Text(pId->GetLabel()), c.szIdLabel);
        EXPECT_FLOAT_EQ(pId->GetLocal().m_transform.m_fSizeX, c.fIdWidth);
        EXPECT_EQ(pId->GetLocal().m_transform.m_iAnchorKindX, 2);
        EXPECT_EQ(pValue->GetLocal().m_bEnabled, c.bValueEnabled);
    }
    // The loop ended on the entry without a value, so the entry with "High" is shown again before
    // the value button is checked.
    pRow->SetData(pData, 1);
    EXPECT_EQ(Text(pValue->GetLabel()), "High");
    EXPECT_FLOAT_EQ(pValue->GetLocal().m_transform.m_fSizeX, 0.3f);
    EXPECT_EQ(pValue->GetLocal().m_transform.m_iAnchorKindX, 3);
    // The set has three entries, so 7 is out of range. This row then clears its labels to an empty
    // text, where the scroll row writes a single space.
    pRow->SetData(pData, 7);
    EXPECT_EQ(Text(pId->GetLabel()), "");
    EXPECT_EQ(Text(pValue->GetLabel()), "");

    // The buttons' sizes are fractions of the row: their scale is the row's size.
    pRow->SetSize(CVector2D(0.5f, 0.1f));
    // The size stays a fraction and the scale turns it into the real extent: a size of 0.3 under a
    // scale of 0.5 covers 0.15.
    EXPECT_FLOAT_EQ(pId->GetLocal().m_transform.m_fScaleX, 0.5f);
    EXPECT_FLOAT_EQ(pValue->GetLocal().m_transform.m_fScaleY, 0.1f);

    // The handlers are called directly, without a list. The same event serves for both, so the
    // colour depends on which handler runs and not on the kind stored in the event.
    GUI::SGUIEvent selected(pRow, GUI::E_GUI_EVENT_SELECTED, nullptr);
    pRow->OnSelected(selected);
    EXPECT_FLOAT_EQ(pId->GetBackground()->GetLocal().m_transform.m_color.g, 0.6f);
    pRow->OnUnselected(selected);
    EXPECT_FLOAT_EQ(pId->GetBackground()->GetLocal().m_transform.m_color.g, 0.4f);
    base::mem::Delete(pData);
}

TEST_F(MenuEntryTest, SortedEntriesPutDisabledOnesFirstAndTheLastGivenBeforeItsEquals) {
    GUI::CSortedMenuEntryList sorted;
    struct SInsert {
        const char* szId;
        const char* szText;
        bool bEnabled;
    };
    // The ids are compared first and then the texts, both without regard to case. "alpha/a"
    // therefore leads although it is enabled and "Alpha/txt" is not: being disabled counts just
    // between entries whose id and text are equal. "ALPHA/TXT" was given after "alpha/Txt", is its
    // equal and so lands before it.
    for (const SInsert& r : {SInsert{"Beta", "x", true}, SInsert{"alpha", "Txt", true}, SInsert{"ALPHA", "TXT", true},
                             SInsert{"Alpha", "txt", false}, SInsert{"alpha", "a", true}, SInsert{"Gamma", "b", true},
                             SInsert{"Gamma", "", true}})
        ASSERT_TRUE(sorted.Insert(CRntString(r.szId), CRntString(r.szText), r.bEnabled));
    // The set is made with 4 while seven entries come out of it, so that number does not limit
    // what FillDataSet() can add.
    CMenuEntryDataSet data(4);
    ASSERT_TRUE(sorted.FillDataSet(data));
    Strings order;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        // The text is held in a local for as long as its character pointer is in use. A null
        // pointer would show up as "(none)", which keeps it apart from the empty text expected for
        // "Gamma/".
        const CRntString sText = data.GetText(i);
        const char* szText = sText.CStr();
        order.push_back(std::string(data.GetId(i).CStr()) + "/" + (szText != nullptr ? szText : "(none)") +
                        (data.IsEnabled(i) ? "" : "/off"));
        // Insert() takes no flags for new or updated, so entries that come through the sorted list
        // have neither.
        EXPECT_FALSE(data.IsNew(i) || data.IsUpdated(i));
    }
    EXPECT_EQ(order, (Strings{"alpha/a", "Alpha/txt/off", "ALPHA/TXT", "alpha/Txt", "Beta/x", "Gamma/", "Gamma/b"}));

    // A comparison object replaces the order: here the reverse of the ids.
    class CReverse : public GUI::CSortedMenuEntryList::IComparison {
    public:
        // Gives true just when the id of a sorts after that of b, and false for equal ids, so it
        // stays a strict order.
        bool IsBefore(const GUI::CSortedMenuEntryList::SRecord& a,
                      const GUI::CSortedMenuEntryList::SRecord& b) const override {
            return CRntString::Compare(a.m_sId.CStr(), b.m_sId.CStr()) > 0;
        }
    } reverse;
    // The list is given a pointer and uses the object at each Insert(), so the comparison has to
    // outlive the list.
    GUI::CSortedMenuEntryList reversed(&reverse);
    for (const char* szId : {"B", "C", "A"}) reversed.Insert(CRntString(szId), CRntString("t"), true);
    Strings ids;
    for (const auto& record : reversed.GetRecords()) ids.push_back(record.m_sId.CStr());
    EXPECT_EQ(ids, (Strings{"C", "B", "A"}));
}

// Pane() must be called before ContentY(), since it sets m_pContent. The content's y is where the
// scrolling shows: it starts at the fade height and moves up by the scrolled part of the range.
class ScrollPaneTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        SetScreenSizes(1200, 720, 1200, 720);
    }
    // The screen sizes are set on top of the base fixture and put back to zero before it is torn
    // down, so they do not carry over into other tests.
    void TearDown() override {
        SetScreenSizes(0, 0, 0, 0);
        ControlsTest::TearDown();
    }
    // A pane of height 0.5 at (0.2, 0.1) with fade bands of 0.05 over content of the height.
    GUI::CScrollPane* Pane(float fContentHeight, float fScaleY = 1.0f) {
        // The position, size, scale and fade height are all in place before the content is added,
        // and the closing Refresh() lets the pane lay it out, so a test can read the range at
        // once.
        auto* pPane = Make<GUI::CScrollPane>("CScrollPane", "Pane");
        pPane->SetPos(CVector2D(0.2f, 0.1f));
        pPane->SetSize(CVector2D(0.4f, 0.5f));
        pPane->SetScale(CVector2D(1.0f, fScaleY));
        EXPECT_TRUE(pPane->SetFloatProperty(CRntString("AlphaDeltaHeight"), 0.05f));
        m_pContent = Make<GUI::CDisplayObjectContainer>("CDisplayObjectContainer", "Content", pPane);
        m_pContent->SetSize(CVector2D(0.4f, fContentHeight));
        Refresh();
        return pPane;
    }
    float ContentY() const { return m_pContent->GetLocal().m_transform.m_fY; }
    GUI::CDisplayObjectContainer* m_pContent = nullptr;
};

TEST_F(ScrollPaneTest, ShortContentHasNoRangeAndStaysAtTheFadeHeight) {
    GUI::CScrollPane* pPane = Pane(0.3f);
    EXPECT_FLOAT_EQ(pPane->GetScrollRange(), 0.0f) << "0.3 + 2 x 0.05 is below 0.5";
    EXPECT_EQ(pPane->GetScrollSteps(), 0);
    // With 0.3 + 0.1 - 0.5 = -0.1 the range is held at 0, so any share of it is 0 and the content
    // does not move.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        pPane->SetScrollPct(0, t);
        EXPECT_FLOAT_EQ(ContentY(), 0.05f) << t;
    }
}

TEST_F(ScrollPaneTest, LongContentScrollsOverItsRangeAndTheMaskCoversThePane) {
    GUI::CScrollPane* pPane = Pane(0.8f);
    // The range is the content plus both fade bands less the pane: 0.8 + 0.1 - 0.5 = 0.4. Its 40
    // steps come to 0.01 each.
    EXPECT_NEAR(pPane->GetScrollRange(), 0.4f, 1e-6f);
    EXPECT_EQ(pPane->GetScrollSteps(), 40);
    pPane->SetScrollPct(0, 0.5f);
    EXPECT_NEAR(ContentY(), 0.05f - 0.2f, 1e-6f);
    pPane->SetScrollPct(0, 1.0f);
    // At the end the content starts at -0.35 and so ends at 0.45, which is exactly where the lower
    // fade band of the 0.5 high pane begins.
    EXPECT_NEAR(ContentY(), 0.05f - 0.4f, 1e-6f);

    // The first four values are the pane's position and size as given in Pane().
    const auto& area = pPane->GetAlphaMaskArea().m_afValues;
    EXPECT_FLOAT_EQ(area[0], 0.2f);
    EXPECT_FLOAT_EQ(area[1], 0.1f);
    EXPECT_FLOAT_EQ(area[2], 0.4f);
    EXPECT_FLOAT_EQ(area[3], 0.5f);
    EXPECT_FLOAT_EQ(area[5], 0.05f) << "the fade height";
    EXPECT_EQ(pPane->GetBlendMode(), 1);
    EXPECT_EQ(m_pContent->GetBlendMode(), 1) << "the content is masked";
    // The content carries the mask of the pane: the height is the pane's 0.5 and not its own 0.8.
    EXPECT_FLOAT_EQ(m_pContent->GetAlphaMaskArea().m_afValues[3], 0.5f);
    EXPECT_FALSE(pPane->IsRedrawDirty());
    // An unknown name is refused with false, which gives the EXPECT_TRUE around the property in
    // Pane() its meaning.
    EXPECT_FALSE(pPane->SetFloatProperty(CRntString("NoSuchProperty"), 1.0f));
}

TEST_F(ScrollPaneTest, ThePanesScaleStretchesTheBandsAndTheMask) {
    GUI::CScrollPane* pPane = Pane(0.8f, 2.0f);
    // The content's own global height scales with the pane: 1.6 + 2 x 0.05 x 2 - 1.0.
    EXPECT_NEAR(pPane->GetScrollRange(), 0.8f, 1e-5f);
    // The mask covers the scaled height, 0.5 x 2 = 1.0.
    EXPECT_FLOAT_EQ(pPane->GetAlphaMaskArea().m_afValues[3], 1.0f);
    pPane->SetScrollPct(0, 0.0f);
    // The start position is the scaled fade height, 0.05 x 2, and no longer 0.05.
    EXPECT_NEAR(ContentY(), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace controls_test
