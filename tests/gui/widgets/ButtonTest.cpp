// The button: activation and visual states through a skin's state machine,
// sounds, the events it swallows and its parts.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "base/global/RntVector.h"
#include "gui/core/DisplayObjectState.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/Skin.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using GUI::CButton;
using GUI::SGUIEvent;

namespace controls_test {
namespace {

class ButtonTest : public ControlsTest {
protected:
    // A button of the skin item type "Btn", whose states are the five visual states.
    CButton* SkinnedButton(const char* szName = "Ok") {
        // The skin is looked up first so that a second button in the same test shares it and its
        // item type is not defined twice.
        GUI::CSkin* pSkin = m_pGui->FindSkin("Menu");
        if (pSkin == nullptr) {
            pSkin = m_pGui->CreateSkin("Menu");
            EXPECT_NE(pSkin->CreateItemTypeDef(CRntString("Btn"), CRntString(""), nullptr), nullptr);
            base::global::CRntVector<int32_t> frames;
            // One key at frame 0 is enough. The tracks are there to give the item type its five
            // states, and the tests compare state names, not the colour.
            frames.PushBack(0);
            base::global::CRntVector<float> values;
            values.PushBack(1.0f);
            for (const char* szState : {"Disabled", "Unselected", "Selected", "UnselectedPressed", "SelectedPressed"})
                EXPECT_TRUE(pSkin->AddOnEnterAnimationTrack<float>(CRntString("Btn"), CRntString(szState),
                                                                   CRntString("ColorR"), frames, values));
        }
        auto* pButton = Make<CButton>("CButton", szName);
        pButton->SetSkin(pSkin);
        // The type name refers to an item type of the skin set on the line above.
        pButton->SetSkinItemTypeName(CRntString("Btn"));
        return pButton;
    }
    // The state the button's machine is in after an update.
    std::string Shown(CButton* pButton) {
        // State changes are looked at after an update, so a test can change the button and call
        // Shown without refreshing it itself.
        Refresh();
        const GUI::CDisplayObjectStateMachine* pMachine = pButton->GetStateMachine();
        // A button without a machine or a current state gives "(none)", so a comparison fails with
        // readable text instead of following a null pointer.
        if (pMachine == nullptr || pMachine->GetCurrent() == nullptr) return "(none)";
        return pMachine->GetCurrent()->GetName().CStr();
    }
};

TEST_F(ButtonTest, TheActivationStateTakesWholeNamesInAnyCase) {
    CButton* pButton = SkinnedButton();
    EXPECT_EQ(Shown(pButton), "Unselected") << "a skin item applied selects the state at once";
    struct SCase {
        const char* szValue;
        int32_t iState;
        const char* szShown;
    };
    // The order of the cases matters. "Act" follows "active" and "Disabledx" follows "DISABLED",
    // so each expects the state that is already set: a name that does not match in full leaves the
    // button as it was, yet the property still counts as handled. "Inactive" must give 1 although
    // it ends in "active".
    for (const SCase& c :
         {SCase{"active", 2, "Selected"}, SCase{"Act", 2, "Selected"}, SCase{"DISABLED", 0, "Disabled"},
          SCase{"Disabledx", 0, "Disabled"}, SCase{"Inactive", 1, "Unselected"}, SCase{"ACTIVE", 2, "Selected"}}) {
        EXPECT_TRUE(pButton->SetStringProperty(CRntString("ActivationState"), c.szValue)) << c.szValue;
        EXPECT_EQ(pButton->GetActivationState(), c.iState) << c.szValue;
        EXPECT_EQ(Shown(pButton), c.szShown) << c.szValue;
        EXPECT_EQ(pButton->IsFocusable(), c.iState != 0) << "focusable follows the state: " << c.szValue;
    }
    // The call leaves one result on the Lua stack. The last case set "ACTIVE", and the state is
    // reported back as "Active", not in the spelling that was passed in.
    ASSERT_EQ(Call(pButton, "GetActivationState", ""), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "Active");
}

TEST_F(ButtonTest, PressedAppendsToTheSelectedAndUnselectedStatesOnly) {
    CButton* pButton = SkinnedButton();
    // The press arrives while the button is inactive, so the suffix goes on the unselected state.
    // The activation state itself is not changed by it.
    Send(pButton, GUI::E_GUI_EVENT_TOUCH_PRESSED);
    EXPECT_TRUE(pButton->IsPressed());
    EXPECT_EQ(Shown(pButton), "UnselectedPressed");
    // The pressed flag is kept apart from the activation state and outlives the change, so the
    // same press now shows as "SelectedPressed".
    pButton->SetActivationState(CButton::E_STATE_ACTIVE);
    EXPECT_EQ(Shown(pButton), "SelectedPressed");
    pButton->SetActivationState(CButton::E_STATE_DISABLED);
    EXPECT_EQ(Shown(pButton), "Disabled") << "a pressed disabled button";
    // The release comes while the button is disabled and must still clear the flag. Otherwise
    // making the button active again would show "SelectedPressed".
    Send(pButton, GUI::E_GUI_EVENT_TOUCH_UNPRESSED);
    pButton->SetActivationState(CButton::E_STATE_ACTIVE);
    EXPECT_EQ(Shown(pButton), "Selected");
}

TEST_F(ButtonTest, SelectionAndActivationPlayTheirSoundsOnlyWhenTheStateAllows) {
    CButton* pButton = SkinnedButton();
    pButton->SetStringProperty(CRntString("OnSelectedSound"), "gui/select.wav");
    pButton->SetStringProperty(CRntString("OnActivatedSound"), "gui/accept.wav");
    // The first Selected event moves the button from inactive to active and plays the sound. The
    // second finds it active already and adds nothing.
    Send(pButton, GUI::E_GUI_EVENT_SELECTED);
    EXPECT_EQ(pButton->GetActivationState(), CButton::E_STATE_ACTIVE);
    EXPECT_EQ(Shown(pButton), "Selected");
    Send(pButton, GUI::E_GUI_EVENT_SELECTED);
    // A fatal check, because the lines after it index the first entry of the list.
    ASSERT_EQ(m_sounds.m_played.size(), 1u) << "Selected on an active button plays nothing";
    EXPECT_EQ(m_sounds.m_played[0].sName, "gui/select.wav");
    EXPECT_EQ(m_sounds.m_played[0].iCategory, 0);
    EXPECT_EQ(m_sounds.m_played[0].fVolume, 1.0f);
    EXPECT_EQ(m_sounds.m_played[0].fPitch, 1.0f);
    EXPECT_FALSE(m_sounds.m_played[0].bLoop);

    Send(pButton, GUI::E_GUI_EVENT_ACTIVATED);
    // Returns the button to the inactive state without a sound, so the count at the end has no
    // entry for it.
    Send(pButton, GUI::E_GUI_EVENT_UNSELECTED);
    EXPECT_EQ(Shown(pButton), "Unselected");
    pButton->SetActivationState(CButton::E_STATE_DISABLED);
    Send(pButton, GUI::E_GUI_EVENT_SELECTED);
    Send(pButton, GUI::E_GUI_EVENT_ACTIVATED);
    Send(pButton, GUI::E_GUI_EVENT_TOUCH_CLICK);
    EXPECT_EQ(pButton->GetActivationState(), CButton::E_STATE_DISABLED) << "a disabled button ignores Selected";
    // The two sounds are the first selection and the activation made while the button was active.
    // The three events sent to the disabled button add none.
    ASSERT_EQ(m_sounds.m_played.size(), 2u) << "a disabled button plays nothing";
    EXPECT_EQ(m_sounds.m_played[1].sName, "gui/accept.wav");
}

TEST_F(ButtonTest, ClicksNeverReachTheParentsAndADisabledButtonSwallowsCancel) {
    auto* pPanel = Make<GUI::CDisplayObjectContainer>("CDisplayObjectContainer", "Panel");
    auto* pButton = Make<CButton>("CButton", "Ok", pPanel);
    int iHeard = 0;
    // Both ancestors listen in the bubbling phase, so a click let through by the button would
    // raise the count at the panel or at the root.
    Listen(pPanel, GUI::E_GUI_EVENT_TOUCH_CLICK, SGUIEvent::kPhaseBubbling, [&](SGUIEvent&) { ++iHeard; });
    Listen(m_pGui->GetRoot(), GUI::E_GUI_EVENT_TOUCH_CLICK, SGUIEvent::kPhaseBubbling, [&](SGUIEvent&) { ++iHeard; });
    // Active comes last on purpose for what follows: the first Cancel check below needs the button
    // in that state.
    for (int32_t iState : {CButton::E_STATE_INACTIVE, CButton::E_STATE_DISABLED, CButton::E_STATE_ACTIVE}) {
        pButton->SetActivationState(iState);
        // A true result means that the event was swallowed, whichever state the button is in. For
        // Cancel that is expected of the disabled button and not of the active one.
        EXPECT_TRUE(Send(pButton, GUI::E_GUI_EVENT_TOUCH_CLICK)) << iState;
    }
    EXPECT_EQ(iHeard, 0);
    EXPECT_FALSE(Send(pButton, GUI::E_GUI_EVENT_CANCEL)) << "an active button lets Cancel go on";
    pButton->SetActivationState(CButton::E_STATE_DISABLED);
    EXPECT_TRUE(Send(pButton, GUI::E_GUI_EVENT_CANCEL));
}

TEST_F(ButtonTest, ThePartsAreBuiltInOrderAndTheirPropertiesSurviveTheirLoss) {
    auto* pButton = Make<CButton>("CButton", "Ok");
    ASSERT_EQ(pButton->GetNumChildren(), 3);
    const char* aszNames[] = {"Background", "Icon", "Label"};
    int i = 0;
    for (auto* n = pButton->GetChildren().GetHead(); n != nullptr; n = n->m_pNext)
        EXPECT_EQ(std::string(n->m_value->GetName().CStr()), aszNames[i++]);
    EXPECT_FALSE(pButton->GetIcon()->GetLocal().m_bEnabled) << "no icon by default";
    EXPECT_EQ(pButton->GetFocusIndex(), 1);
    EXPECT_TRUE(pButton->IsFocusable());

    EXPECT_TRUE(pButton->SetStringProperty(CRntString("LabelText"), "Start"));
    EXPECT_EQ(std::string(pButton->GetLabel()->GetRawText().CStr()), "Start");
    // Setting the property does not enable the icon by itself; that happens in the layout update,
    // so the refresh has to come before the check.
    EXPECT_TRUE(pButton->SetBoolProperty(CRntString("ShowIcon"), true));
    Refresh();
    EXPECT_TRUE(pButton->GetIcon()->GetLocal().m_bEnabled) << "the layout update shows the icon";
    EXPECT_TRUE(pButton->GetIcon()->IsAutosize());
    EXPECT_EQ(Call(pButton, "SetLabelFont", "s", "Body"), 0);
    EXPECT_EQ(std::string(pButton->GetLabel()->GetFontName().CStr()), "Body");

    // The button must forget its parts together with the children. GetLabel then gives null, and
    // setters that would reach a part are still accepted but have nothing to act on.
    pButton->DestroyChildren();
    EXPECT_EQ(pButton->GetLabel(), nullptr);
    EXPECT_TRUE(pButton->SetStringProperty(CRntString("LabelText"), "Again")) << "still handled";
    EXPECT_EQ(Call(pButton, "SetLabelFont", "s", "Body"), 0);
    EXPECT_EQ(pButton->GetNumChildren(), 0) << "nothing is made again";
    // A layout update has to work without the parts as well.
    Refresh();
}

TEST_F(ButtonTest, ThePartsNeverTakeTheHitUnlessEveryObjectIsAsked) {
    auto* pButton = Make<CButton>("CButton", "Ok");
    pButton->SetStage(kUpSlot);
    pButton->SetPos(base::math::CVector2D(0.25f, 0.25f));
    pButton->SetSize(base::math::CVector2D(0.5f, 0.5f));
    GUI::CSprite* pBackground = pButton->GetBackground();
    // With autosize off the background keeps the size set below and covers the button. It is also
    // made focusable, so it would be a proper candidate for the hit if parts were considered.
    pBackground->SetAutosize(false);
    pBackground->SetSize(base::math::CVector2D(0.5f, 0.5f));
    pBackground->SetFocusable(true);
    Refresh();
    // The button spans 0.25 to 0.75 on both axes, so this point is in the middle of the button and
    // of its background.
    const base::math::CVector2D vAt(0.5f, 0.5f);
    EXPECT_EQ(pButton->FindObjectAt(kUpSlot, vAt, false, false, 0), pButton);
    // The first flag is the sole difference between the two calls. When it is set, the search
    // returns the part lying on the button instead of the button.
    EXPECT_EQ(pButton->FindObjectAt(kUpSlot, vAt, true, false, 0), pBackground);
}

}  // namespace
}  // namespace controls_test
