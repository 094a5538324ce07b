// The scroller and the scroll bar: the percent and its notifications, the
// segment, the controlled object and its steps, the pad's right stick.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/Scroller.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CScroller;

namespace controls_test {
namespace {

// An object with a number of scroll steps that records the percents it is given.
class CScrolled : public GUI::CDisplayObject {
public:
    // Records each call, repeats included, so the tests can count notifications as well as read
    // the last value. The first argument is ignored.
    void SetScrollPct(int32_t, float fFraction) override { m_percents.push_back(fFraction); }
    int32_t GetScrollSteps() override { return m_iSteps; }
    // Public so that a test can change it while the object is attached. Zero means that there is
    // nothing to scroll.
    int32_t m_iSteps = 4;
    std::vector<float> m_percents;
};

// Pairs scrollers, made by their class name, with CScrolled objects. CScrolled is a type of this
// test alone, so it is allocated, named and put under the root by hand.
class ScrollerTest : public ControlsTest {
protected:
    CScroller* Scroller(const char* szName = "Thumb") { return Make<CScroller>("CScroller", szName); }
    CScrolled* Scrolled(const char* szName = "Text") {
        auto* p = base::mem::New<CScrolled>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        EXPECT_TRUE(m_pGui->GetRoot()->AddChild(p));
        return p;
    }
};

TEST_F(ScrollerTest, ThePercentClampsAndNotifiesOnlyOnAChange) {
    CScroller* pScroller = Scroller();
    CScrolled* pText = Scrolled();
    pScroller->SetControlledDisplayObject(pText);
    // Attaching counts as the first notification; the sizes checked below include it.
    ASSERT_EQ(pText->m_percents, std::vector<float>{0.0f}) << "a new object gets the current percent";
    EXPECT_EQ(pText->GetScroller(), pScroller);
    // The stored percent is clamped to 1.0, and the object is given the clamped value, not 1.5.
    EXPECT_EQ(Call(pScroller, "SetScrollPct", "f", 1.5), 0);
    EXPECT_EQ(pScroller->GetScrollPercent(), 1.0f);
    EXPECT_EQ(pText->m_percents.back(), 1.0f);
    // The float nearest to this sum is one unit in the last place above 1, about 0.000000119,
    // which is just inside the tolerance.
    pScroller->SetScrollPct(1.0f + 0.0000001f, true);
    EXPECT_EQ(pText->m_percents.size(), 2u) << "within 0.00000012: no notification";
    // The stored percent is 1.0, so 1.5 differs from it and counts as a change although the result
    // after clamping is the same.
    Call(pScroller, "SetScrollPct", "f", 1.5);
    EXPECT_EQ(pText->m_percents.size(), 3u) << "compared before clamping: 1.5 again notifies again";
    pScroller->SetScrollPct(0.25f, false);
    EXPECT_EQ(pText->m_percents.size(), 3u) << "no notification when not asked";
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.25f);
}

TEST_F(ScrollerTest, IncStepsMovesByWholeStepsOfTheControlledObject) {
    CScroller* pScroller = Scroller();
    CScrolled* pText = Scrolled();
    pScroller->SetControlledDisplayObject(pText);
    // One of four steps is 1 / 4 = 0.25. Three steps back would give 0.25 - 0.75 = -0.5, which is
    // clamped to 0.
    Call(pScroller, "IncSteps", "f", 1.0);
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 0.25f);
    Call(pScroller, "IncSteps", "f", -3.0);
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.0f);
    // A step is one over the number of steps, so zero steps must leave the percent alone rather
    // than divide.
    pText->m_iSteps = 0;
    pScroller->SetScrollPct(0.5f, false);
    Call(pScroller, "IncSteps", "f", 1.0);
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.5f) << "without steps the percent stays";
}

TEST_F(ScrollerTest, TheSegmentFollowsItsPropertiesAndDraggingStaysOnIt) {
    CScroller* pScroller = Scroller();
    pScroller->SetControlledDisplayObject(Scrolled());
    pScroller->SetFloatProperty(CRntString("InitPosY"), 0.1f);
    // The delta is measured from the start point, so the end lies at 0.1 + 0.3 = 0.4.
    pScroller->SetFloatProperty(CRntString("DeltaY"), 0.3f);
    EXPECT_FLOAT_EQ(pScroller->GetEndPoint().y, 0.4f);
    pScroller->SetFloatProperty(CRntString("EndPosX"), 0.0f);
    // Setting a position stores a percent: (0.9 - 0.1) / 0.3 is about 2.67 and is clamped to 1.
    pScroller->SetPos(CVector2D(0.0f, 0.9f));
    EXPECT_EQ(pScroller->GetScrollPercent(), 1.0f) << "past the end point";
    // Only the part along the segment counts: (0.25 - 0.1) / 0.3 = 0.5, and the x of 0.2 drops
    // out. The layout then puts the scroller back on x = 0.
    pScroller->SetPos(CVector2D(0.2f, 0.25f));
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 0.5f) << "projected on the segment";
    Refresh();
    EXPECT_FLOAT_EQ(pScroller->GetLocal().m_transform.m_fY, 0.25f) << "placed at start + percent (end - start)";
    EXPECT_FLOAT_EQ(pScroller->GetLocal().m_transform.m_fX, 0.0f);
    pScroller->SetPos(CVector2D(-1.0f, -1.0f));
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.0f);

    // Start and end are the same point here, and a projection would divide by a length of zero.
    CScroller* pFlat = Scroller("Flat");
    pFlat->SetPos(CVector2D(1.0f, 1.0f));
    EXPECT_EQ(pFlat->GetScrollPercent(), 0.0f) << "a segment of no length moves nothing";
    EXPECT_TRUE(pFlat->SetBoolProperty(CRntString("Visible"), false)) << "the base's properties";
    EXPECT_FALSE(pFlat->GetLocal().m_bVisible);
}

TEST_F(ScrollerTest, WithoutStepsTheScrollerIsDisabledAndCannotBeDragged) {
    CScroller* pScroller = Scroller();
    EXPECT_TRUE(pScroller->IsDragDropEnabled());
    CScrolled* pText = Scrolled();
    // Set before attaching, because attaching already decides whether the scroller is active.
    pText->m_iSteps = 0;
    pScroller->SetControlledDisplayObject(pText);
    EXPECT_EQ(pScroller->GetActivationState(), GUI::CButton::E_STATE_DISABLED);
    EXPECT_FALSE(pScroller->IsFocusable());
    // The change of state is delivered by hand; turning off the dragging is part of handling it.
    pScroller->OnStateChanged(CRntString("Unselected"), CRntString("Disabled"));
    EXPECT_FALSE(pScroller->IsDragDropEnabled());
    pText->m_iSteps = 3;
    // The scroller is not told when the number of steps changes, so it has to be asked to look
    // again.
    pScroller->UpdateActivation();
    EXPECT_EQ(pScroller->GetActivationState(), GUI::CButton::E_STATE_INACTIVE);

    // A controlled object that died leaves the percent local and disables the scroller.
    GUI::CGUIManager::DestroyDisplayObject(pText);
    // Asks for a notification although its receiver is gone: the percent is stored, no call goes
    // out, and the activation is worked out again.
    pScroller->SetScrollPct(0.5f, true);
    EXPECT_EQ(pScroller->GetScrollPercent(), 0.5f);
    EXPECT_EQ(pScroller->GetActivationState(), GUI::CButton::E_STATE_DISABLED);
}

TEST_F(ScrollerTest, TheControlledObjectIsNamedByPathOrRootAndAMissingOneChangesNothing) {
    auto* pPanel = Make<GUI::CDisplayObjectContainer>("CDisplayObjectContainer", "Panel");
    auto* pText = base::mem::New<CScrolled>(base::mem::E_ALLOC_GUI);
    pText->Init(CRntString("Text"), nullptr);
    ASSERT_TRUE(pPanel->AddChild(pText));
    CScroller* pScroller = Scroller();
    // The path starts below the root, so it names the panel first and then the text in it.
    EXPECT_TRUE(pScroller->SetStringProperty(CRntString("ControlledDisplayObject"), "Panel.Text"));
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), pText);
    EXPECT_TRUE(pScroller->SetStringProperty(CRntString("ControlledDisplayObject"), "Panel.Nothing"));
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), pText) << "a missing path changes nothing";
    pScroller->SetStringProperty(CRntString("ControlledDisplayObject"), "[Root]");
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), m_pGui->GetRoot());
    // The link runs both ways. Changing the controlled object has to clear the old one's pointer,
    // or two objects would claim the same scroller.
    EXPECT_EQ(pText->GetScroller(), nullptr) << "the old object forgets the scroller";
    pScroller->SetStringProperty(CRntString("ControlledDisplayObject"), "");
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), nullptr);

    // The script method takes a handle: its slot holds the object's weak-reference record.
    CTypedObject::TWeakRefTarget* pRecord = pText->GetWeakRefTarget();
    // The argument is the address of the slot, and the slot holds the pointer to the record, so
    // there are two levels to follow.
    EXPECT_EQ(Call(pScroller, "SetControlledDisplayObject", "o", static_cast<void*>(&pRecord)), 0);
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), pText);
    // Here the slot exists and the pointer in it is null, which differs from passing a null
    // argument.
    CTypedObject::TWeakRefTarget* pNone = nullptr;
    Call(pScroller, "SetControlledDisplayObject", "o", static_cast<void*>(&pNone));
    EXPECT_EQ(pScroller->GetControlledDisplayObject(), nullptr) << "an empty handle clears it";
}

TEST_F(ScrollerTest, TheRightStickScrollsWhileInputIsProcessed) {
    auto* pBar = Make<GUI::CScrollBar>("CScrollBar", "Bar");
    // The scroll bar brings its own scroller as a child, so none is made here.
    CScroller* pScroller = pBar->GetScroller();
    ASSERT_NE(pScroller, nullptr);
    EXPECT_EQ(std::string(pScroller->GetName().CStr()), "Scroller");
    pScroller->SetStage(kUpSlot);
    CScrolled* pText = Scrolled();
    pScroller->SetControlledDisplayObject(pText);
    pScroller->SetScrollPct(0.5f, true);
    // Processing input is what registers the scroller as a pad observer; the observer's name is
    // the class followed by the full path from the root.
    EXPECT_TRUE(pScroller->SetBoolProperty(CRntString("ProcessInput"), true));
    ASSERT_TRUE(pScroller->IsObservingPad());
    EXPECT_EQ(std::string(pScroller->GetPadObserver().m_sName.CStr()), "CScroller:Root.Bar.Scroller");
    EXPECT_EQ(pScroller->GetPadObserver().m_uButtonMask, 16777216u);

    SPadObserverData& pad = pScroller->GetPadObserver();
    // Three events wait in the queue before one update. The 0x800000 event belongs to another
    // input and is skipped, and of the two stick values only the later one, 0.8, counts; they are
    // not added up.
    pad.Push(SPadEvent{CScroller::kObservedInput, E_PAD_EVENT_HELD, 0.0f, -1.0f, 0});
    pad.Push(SPadEvent{0x800000, E_PAD_EVENT_HELD, 0.0f, 1.0f, 0});
    pad.Push(SPadEvent{CScroller::kObservedInput, E_PAD_EVENT_HELD, 0.0f, 0.8f, 0});
    pScroller->SetFloatProperty(CRntString("Speed"), 5.0f);
    // The update goes in at the root and reaches the scroller through its parents. It also empties
    // the event queue.
    m_pGui->GetRoot()->Update(0.1f);
    // The last value 0.8 (stick up): 0.5 - 0.1 x 5 x 0.8 / 4.
    EXPECT_FLOAT_EQ(pScroller->GetScrollPercent(), 0.4f);
    EXPECT_EQ(pad.m_iEventCount, 0);
    EXPECT_FLOAT_EQ(pText->m_percents.back(), 0.4f);

    pScroller->SetEnabled(false);
    EXPECT_FALSE(pScroller->IsObservingPad()) << "a disabled scroller stops observing";
    pScroller->SetEnabled(true);
    EXPECT_TRUE(pScroller->IsObservingPad());
    // The scroller goes with its bar, so pad refers to released memory from here on. Only its
    // address is compared with the registered observers; nothing is read through it.
    GUI::CGUIManager::DestroyDisplayObject(pBar);
    for (SPadObserverData* p : m_pads.m_observers) EXPECT_NE(p, &pad) << "released: unregistered";
}

}  // namespace
}  // namespace controls_test
