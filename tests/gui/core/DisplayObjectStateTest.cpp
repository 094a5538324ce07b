// Display-object state machines built from a definition's states, their
// pending and forced changes, the on-enter animations they start and stop,
// and running animations advanced at 30 frames a second.
#include <gtest/gtest.h>

#include "base/global/RntVector.h"
#include "gui/core/DisplayObjectAnimation.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectState.h"
#include "gui/core/DisplayObjectStateDef.h"
#include "gui/core/DisplayObjectStateMachine.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "tests/gui/core/GuiObjectFixture.h"

using base::global::CRntString;
using base::global::CRntVector;
using GUI::CDisplayObject;
using GUI::CDisplayObjectAnimation;
using GUI::CDisplayObjectAnimationDef;
using GUI::CDisplayObjectDef;

namespace {

// ScaleX equals the frame at frames 0 to iLength - 1.
void AddFrameTrack(CDisplayObjectAnimationDef& def, int32_t iLength) {
    CRntVector<int32_t> frames;
    CRntVector<float> values;
    // The value equals the frame number, so a test can read from the object's ScaleX which frame
    // was applied last. The last key at iLength - 1 gives the definition a length of iLength
    // frames.
    for (int32_t i = 0; i < iLength; ++i) {
        frames.PushBack(i);
        values.PushBack(static_cast<float>(i));
    }
    GUI::AddTrack<float>(CRntString("ScaleX"), def, frames, values);
}

class DisplayObjectStateTest : public gui_test::GuiObjectTest {
protected:
    // One definition is shared by the test's items. "Idle" animates ScaleY with a single key of 3,
    // so its effect cannot be mistaken for that of "Selected", which writes ScaleX.
    DisplayObjectStateTest() : m_def(CRntString("Item"), CRntString(""), nullptr) {
        // "Selected" plays ScaleX 0..9; "Unselected" has no animation; "Idle" ScaleY.
        AddFrameTrack(*m_def.GetOrCreateStateDef(CRntString("Selected"))->GetOrCreateOnEnterAnimation(), 10);
        m_def.GetOrCreateStateDef(CRntString("Unselected"));
        CRntVector<int32_t> frames;
        frames.PushBack(0);
        CRntVector<float> values;
        values.PushBack(3.0f);
        GUI::AddTrack<float>(CRntString("ScaleY"),
                             *m_def.GetOrCreateStateDef(CRntString("Idle"))->GetOrCreateOnEnterAnimation(), frames,
                             values);
    }
    // Members of this class are destroyed before the base class destructor runs. If the children
    // were left to the base, they would outlive m_def while still using it.
    ~DisplayObjectStateTest() override {
        // The objects forget the definition before it goes.
        m_pRoot->DestroyChildren();
    }
    // The definition must be applied before SetState is of use, because applying it builds the
    // object's state machine.
    CDisplayObject* Item(const char* szName, GUI::CDisplayObjectContainer* pParent = nullptr) {
        CDisplayObject* p = Object(szName, pParent != nullptr ? pParent : m_pRoot);
        p->ApplySkinItem(&m_def);
        return p;
    }
    // Needs an object that has a state machine. A null current state becomes "(none)", so a
    // comparison also works before the first state is entered.
    static const char* Current(CDisplayObject* p) {
        const GUI::CDisplayObjectState* pState = p->GetStateMachine()->GetCurrent();
        return pState != nullptr ? pState->GetName().CStr() : "(none)";
    }
    // Gives null unless exactly one animation is running, so an old animation left beside the new
    // one is noticed as well as a missing one.
    static const CDisplayObjectAnimation* Running(CDisplayObject* p) {
        return p->GetAnimations().GetCount() == 1 ? p->GetAnimations().GetHead()->m_value : nullptr;
    }
    CDisplayObjectDef m_def;
};

TEST_F(DisplayObjectStateTest, TheMachineHasTheDefinitionsStatesAndNoCurrentOne) {
    CDisplayObject* p = Item("Entry");
    ASSERT_NE(p->GetStateMachine(), nullptr);
    EXPECT_EQ(p->GetStateMachine()->GetStateCount(), 3u);
    // State names are found without regard to case.
    EXPECT_NE(p->GetStateMachine()->FindState(CRntString("SELECTED")), nullptr);
    // A step of 0 s still handles pending states, so the tests can enter one without moving an
    // animation on.
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(p), "(none)") << "no state is entered by itself";
    // A reset enters the current state again. With no current state it must leave nothing pending.
    p->ResetCurrentState();
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(p), "(none)") << "nothing to reset";

    // A definition without states leaves no machine.
    CDisplayObjectDef plain(CRntString("Plain"), CRntString(""), nullptr);
    p->ApplySkinItem(&plain);
    // Applying another item replaces the machine built from the previous one, here with none.
    EXPECT_EQ(p->GetStateMachine(), nullptr);
}

TEST_F(DisplayObjectStateTest, TheLastStateSetInAFrameIsTheOneEntered) {
    CDisplayObject* p = Item("Entry");
    // An unforced state is only noted as pending and the next call overwrites it. The unknown name
    // in the third call is ignored and does not clear "Unselected".
    p->SetState(CRntString("Selected"), false, false);
    p->SetState(CRntString("Unselected"), false, false);
    p->SetState(CRntString("NoSuchState"), false, false);
    EXPECT_STREQ(Current(p), "(none)") << "entered at the next update";
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(p), "Unselected");
    EXPECT_EQ(p->GetStateMachine()->GetPrevious(), nullptr) << "Selected was never entered";
    EXPECT_EQ(p->GetAnimations().GetCount(), 0u);
}

TEST_F(DisplayObjectStateTest, EnteringStartsTheOnEnterAnimationAndLeavingStopsIt) {
    CDisplayObject* p = Item("Entry");
    p->SetState(CRntString("Selected"), false, false);
    m_pRoot->Update(0.0f);
    ASSERT_NE(Running(p), nullptr);
    EXPECT_EQ(Running(p)->GetFrame(), 0);
    EXPECT_FLOAT_EQ(p->GetOffsetPlacement().m_fScaleX, 0.0f) << "frame 0 applied at once";
    // 0.1 s at 30 frames a second is 3 frames, and the track's value at frame 3 is 3.
    m_pRoot->Update(0.1f);
    EXPECT_EQ(Running(p)->GetFrame(), 3);
    EXPECT_FLOAT_EQ(p->GetOffsetPlacement().m_fScaleX, 3.0f);

    // Not forced, the current state changes nothing; forced, it restarts.
    p->SetState(CRntString("Selected"), false, false);
    m_pRoot->Update(0.0f);
    EXPECT_EQ(Running(p)->GetFrame(), 3);
    // The lower-case spelling finds the same state. The force flag makes it pending although it is
    // already the current one.
    p->SetState(CRntString("selected"), false, true);
    m_pRoot->Update(0.0f);
    ASSERT_NE(Running(p), nullptr);
    EXPECT_EQ(Running(p)->GetFrame(), 0) << "re-entered";
    EXPECT_FLOAT_EQ(p->GetOffsetPlacement().m_fScaleX, 0.0f);

    p->SetState(CRntString("Idle"), false, false);
    m_pRoot->Update(0.0f);
    ASSERT_NE(Running(p), nullptr);
    // An on-enter animation carries the name of its state, which tells here whose animation is
    // running.
    EXPECT_STREQ(Running(p)->GetDef()->GetName().CStr(), "Idle") << "Selected's animation stopped";
    EXPECT_STREQ(p->GetStateMachine()->GetPrevious()->GetName().CStr(), "Selected");
}

TEST_F(DisplayObjectStateTest, AForcedPendingStateIsEnteredBeforeTheNextOne) {
    CDisplayObject* p = Item("Entry");
    p->SetState(CRntString("Idle"), false, true);
    // Setting another state enters the forced pending one at once, so its entry is not lost.
    // Without the force flag, "Idle" would simply have been overwritten.
    p->SetState(CRntString("Unselected"), false, false);
    EXPECT_STREQ(Current(p), "Idle") << "entered at once";
    // Frame 0 of "Idle" would set 3. The untouched 1 shows that entering the state only starts the
    // animation and that the update applies it.
    EXPECT_FLOAT_EQ(p->GetOffsetPlacement().m_fScaleY, 1.0f) << "its animation waits for the update";
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(p), "Unselected");
    EXPECT_STREQ(p->GetStateMachine()->GetPrevious()->GetName().CStr(), "Idle");
    EXPECT_EQ(p->GetAnimations().GetCount(), 0u) << "Idle's animation stopped unplayed";
}

TEST_F(DisplayObjectStateTest, ResettingReentersTheStateAndADisabledObjectWaits) {
    CDisplayObject* p = Item("Entry");
    p->SetState(CRntString("Selected"), false, false);
    m_pRoot->Update(0.0f);
    m_pRoot->Update(0.2f);
    EXPECT_EQ(Running(p)->GetFrame(), 6);
    // The reset is only pending when the object is disabled in the next line, so the update below
    // has to leave it waiting.
    p->ResetCurrentState();
    p->SetEnabled(false);
    m_pRoot->Update(0.0f);
    EXPECT_EQ(Running(p)->GetFrame(), 6) << "a disabled object keeps its pending state";
    EXPECT_NE(p->GetStateMachine()->GetPending(), nullptr);
    p->SetEnabled(true);
    m_pRoot->Update(0.0f);
    EXPECT_EQ(p->GetStateMachine()->GetPending(), nullptr);
    EXPECT_EQ(Running(p)->GetFrame(), 0) << "restarted from frame 0";
}

TEST_F(DisplayObjectStateTest, TheSelectedEventSetsTheStateAtItsTargetOnly) {
    GUI::CDisplayObjectContainer* pMenu = Container("Menu", m_pRoot);
    pMenu->ApplySkinItem(&m_def);
    CDisplayObject* pEntry = Item("Entry", pMenu);
    {
        // The menu sees the capture and bubbling phases only.
        GUI::SGUIEvent event(pEntry, GUI::E_GUI_EVENT_SELECTED, nullptr);
        // The dispatch passes through the menu on its way to the entry and back. The menu knows
        // the "Selected" state too, so it would change if it reacted outside the target phase.
        event.Dispatch();
    }
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(pMenu), "(none)");
    EXPECT_STREQ(Current(pEntry), "Selected");
    {
        GUI::SGUIEvent event(pMenu, GUI::E_GUI_EVENT_UNSELECTED, nullptr);
        event.Dispatch();
    }
    m_pRoot->Update(0.0f);
    EXPECT_STREQ(Current(pMenu), "Unselected");
    // The entry was not the target this time. The state travels from a container to its children,
    // but not from a child up to its container.
    EXPECT_STREQ(Current(pEntry), "Unselected") << "the container passes it down";
}

TEST_F(DisplayObjectStateTest, AnimationsStepByRoundedFramesAndEndOrWrap) {
    struct SCase {
        int32_t iLength;
        bool bLoop;
        int32_t iStart;
        float fDt;
        int32_t iFrame;
        bool bFinished;
    };
    // Steps are 30 x dt, rounded. 5 + 12 = 17 wraps to 7 and 5 + 30 = 35 wraps to 5, while 8 + 3 =
    // 11 is held at 9 without looping. 30/61 rounds to 0 and 30/60 to 1. A frame of -1 means that
    // none is applied.
    const SCase cases[] = {
        {10, true, 5, 0.4f, 7, false},           // 12 frames wrap once
        {10, true, 5, 1.0f, 5, false},           // 30 frames wrap by the remainder
        {10, false, 8, 0.1f, 9, true},           // held at the last frame, then removed
        {10, false, 2, 1.0f / 61.0f, 2, false},  // below half a frame: no step
        {10, false, 2, 1.0f / 60.0f, 3, false},  // exactly half a frame: one
        {0, false, 0, 0.0f, -1, true},           // no frames: over at once
        {0, true, 0, 0.1f, -1, true},            // looping without frames too
    };
    for (const SCase& c : cases) {
        CDisplayObjectAnimationDef def(CRntString("Anim"));
        // Without a track the definition has length 0, which is how the two empty cases are made.
        if (c.iLength > 0) AddFrameTrack(def, c.iLength);
        def.SetLooping(c.bLoop);
        ASSERT_EQ(def.GetLength(), c.iLength);
        CDisplayObject* p = Object("Target", m_pRoot);
        p->StartAnimation(&def);
        // Taken while the animation is certainly listed. A finished one is removed by the advance
        // below, so the pointer is used afterwards only in the branch where one is still running.
        auto* pAnimation = p->GetAnimations().GetHead()->m_value;
        if (c.iLength > 0) {
            // The first advance applies the start frame.
            pAnimation->SetFrame(c.iStart);
            // A first advance does not step, so it is spent here with 0 s. The advance under test
            // then counts its frames from iStart.
            p->AdvanceAnimations(0.0f);
        }
        p->AdvanceAnimations(c.fDt);
        const char* szWhat = c.bLoop ? "looping" : "once";
        if (c.bFinished) {
            EXPECT_EQ(p->GetAnimations().GetCount(), 0u) << szWhat << " from " << c.iStart;
        } else {
            ASSERT_EQ(p->GetAnimations().GetCount(), 1u) << szWhat << " from " << c.iStart;
            EXPECT_EQ(pAnimation->GetFrame(), c.iFrame) << szWhat << " from " << c.iStart;
        }
        if (c.iFrame >= 0) {
            // This also covers the finished case: the scale keeps the value of the last frame
            // after the animation is gone.
            EXPECT_FLOAT_EQ(p->GetOffsetPlacement().m_fScaleX, static_cast<float>(c.iFrame))
                << szWhat << " from " << c.iStart;
        }
        // The object uses def, which ends with this round, so it has to go first. It also frees
        // the name "Target" for the next round, as a parent refuses two children of the same name.
        GUI::CGUIManager::DestroyDisplayObject(p);
    }
}

}  // namespace
