// Tracks, ranges and the per-frame events of a class's animations.
#include <gtest/gtest.h>

#include <string>

#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"
#include "tests/game/world/charclass/CharClassTestSupport.h"

using base::global::CRntString;
using charclass_test::LoadSource;

namespace {

// One animation "Walk" of 30 frames with a track "Hit" of two overlapping ranges.
const char* const kTrackClass = R"(
class Hero
anim Walk 30 anims/walk.ban 0 0 0 0 0.1 0 0 Idle DEFAULT
track Hit
range 10 20
prop Power f 1.5
range 15 25
prop Power f 2.5
prop Heavy b 1
prop Sound s Thud
)";

// Loads small classes from source text and checks what can be asked of their animations by frame.
// Tracks answer whether a frame lies in a range and which value that range holds; events sit in
// one list per frame and carry a running number. Each test loads its own class into the fixture's
// pointer, and TearDown deletes it even when an ASSERT has left the test early.
class TracksAndEventsTest : public ::testing::Test {
protected:
    void TearDown() override { base::mem::Delete(m_pClass); }
    CCharClass* m_pClass = nullptr;
};

// The ranges are 10 to 20 and 15 to 25. The frames tested are their edges, the first frame of the
// overlap, and one step outside on either side.
TEST_F(TracksAndEventsTest, RangesAreInclusiveAndTheEarlierOneWins) {
    m_pClass = LoadSource(kTrackClass);
    ASSERT_NE(m_pClass, nullptr);
    const CRntString sWalk("Walk"), sHit("Hit"), sPower("Power");
    struct {
        int32_t iFrame;
        bool bInside;
        float fPower;
    } const cases[] = {{9, false, 0.0f}, {10, true, 1.5f}, {15, true, 1.5f},  {20, true, 1.5f},
                       {21, true, 2.5f}, {25, true, 2.5f}, {26, false, 0.0f}, {-1, false, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_pClass->IsFrameInTrack(sWalk, sHit, c.iFrame), c.bInside) << "frame " << c.iFrame;
        // Set back for each frame, so that a failed lookup which leaves the value alone reads as
        // 0.
        float fPower = 0.0f;
        EXPECT_EQ(m_pClass->GetTrackFloat(sWalk, sHit, c.iFrame, sPower, fPower), c.bInside) << "frame " << c.iFrame;
        EXPECT_EQ(fPower, c.fPower) << "frame " << c.iFrame;
    }
    // A range 10-20 alone holds 21 nowhere: the second range answers it.
    CTrack* pTrack = m_pClass->GetTrack(sWalk, sHit);
    ASSERT_NE(pTrack, nullptr);
    // Frame 20 lies in both ranges and gives the one starting at 10; frame 21 is past its end and
    // gives the one starting at 15.
    EXPECT_EQ(pTrack->FindRange(21)->m_iStart, 15);
    EXPECT_EQ(pTrack->FindRange(20)->m_iStart, 10);
}

// A getter says false when the name is absent from the range, when the value has another type, or
// when there is no such animation or track.
TEST_F(TracksAndEventsTest, TypedGettersAndMissingNamesAnswerFalse) {
    m_pClass = LoadSource(kTrackClass);
    ASSERT_NE(m_pClass, nullptr);
    const CRntString sWalk("Walk"), sHit("Hit");
    bool bHeavy = false;
    CRntString sSound;
    // Frame 22 lies just in the second range, the one that holds "Heavy" and "Sound".
    EXPECT_TRUE(m_pClass->GetTrackBool(sWalk, sHit, 22, CRntString("Heavy"), bHeavy));
    EXPECT_TRUE(bHeavy);
    EXPECT_TRUE(m_pClass->GetTrackString(sWalk, sHit, 22, CRntString("Sound"), sSound));
    EXPECT_STREQ(sSound.CStr(), "Thud");
    // The first range has no "Heavy"; a float asked as a bool is missing.
    EXPECT_FALSE(m_pClass->GetTrackBool(sWalk, sHit, 12, CRntString("Heavy"), bHeavy));
    EXPECT_FALSE(m_pClass->GetTrackBool(sWalk, sHit, 22, CRntString("Power"), bHeavy));
    EXPECT_EQ(m_pClass->GetTrack(CRntString("Run"), sHit), nullptr);
    EXPECT_EQ(m_pClass->GetTrack(sWalk, CRntString("hit")), nullptr);  // track names are case-sensitive
    // Frame 40 is past both ranges and past the 30 frames of the animation.
    EXPECT_EQ(m_pClass->GetTrackRangeValue(sWalk, sHit, 40), nullptr);
    EXPECT_FALSE(m_pClass->IsFrameInTrack(CRntString("Run"), sHit, 12));
}

// The events are written in the order 5, 2, 5. Numbers follow the frames first and the written
// order within a frame: StepB gets 0, StepA 1 and StepC 2.
TEST_F(TracksAndEventsTest, EventsAreNumberedInFrameOrderAndKeepTheirFrameNumber) {
    m_pClass = LoadSource(R"(
class Hero
anim Walk 10 anims/walk.ban 0 0 0 0 0 0 0 Idle DEFAULT
event 5 StepA
event 2 StepB
prop "Frame Number" i 7
event 5 StepC
)");
    ASSERT_NE(m_pClass, nullptr);
    CCharClassAnim* pWalk = m_pClass->FindAnimation(CRntString("Walk"));
    ASSERT_NE(pWalk, nullptr);
    EXPECT_EQ(pWalk->m_FrameEvents.GetCount(), 10u);
    // A frame without events has no list at all.
    EXPECT_EQ(pWalk->GetFrameEvents(0), nullptr);
    EXPECT_EQ(pWalk->GetFrameEvents(3), nullptr);
    ASSERT_NE(pWalk->GetFrameEvents(2), nullptr);
    ASSERT_NE(pWalk->GetFrameEvents(5), nullptr);
    ASSERT_EQ(pWalk->GetFrameEvents(5)->GetCount(), 2);

    const CIndexedEvent& b = pWalk->GetFrameEvents(2)->GetHead()->m_value;
    const CIndexedEvent& a = pWalk->GetFrameEvents(5)->GetHead()->m_value;
    // Two events on one frame keep the order of the source, so StepC follows StepA in the list.
    const CIndexedEvent& c = pWalk->GetFrameEvents(5)->GetHead()->m_pNext->m_value;
    EXPECT_STREQ(a.m_pEvent->m_sName.CStr(), "StepA");
    EXPECT_STREQ(c.m_pEvent->m_sName.CStr(), "StepC");
    EXPECT_EQ(a.m_iIndex, 1);
    EXPECT_EQ(b.m_iIndex, 0);
    EXPECT_EQ(c.m_iIndex, 2);

    int32_t iFrame = -1;
    // StepA has no "Frame Number" of its own in the source; loading adds it with the frame the
    // event sits on.
    EXPECT_TRUE(a.m_pEvent->m_pValues->GetInt(CRntString("Frame Number"), iFrame));
    EXPECT_EQ(iFrame, 5);
    EXPECT_TRUE(b.m_pEvent->m_pValues->GetInt(CRntString("Frame Number"), iFrame));
    // The authored 7 is a mere value: the event is still listed under frame 2, where it was
    // placed.
    EXPECT_EQ(iFrame, 7);  // authored, kept
}

// The class adds a second event set to "Walk". Its events are merged with those of the animation,
// and the numbers are given over the whole, so StepA moves from 0 to 1 because Extra now comes
// before it.
TEST_F(TracksAndEventsTest, ExtraSetsRenumberEveryEventAndGrowTheFrameLists) {
    m_pClass = LoadSource(R"(
class Hero
anim Walk 10 anims/walk.ban 0 0 0 0 0 0 0 Idle DEFAULT
event 5 StepA
event 8 StepB
eventset Walk
event 1 Extra
event 14 Late
)");
    ASSERT_NE(m_pClass, nullptr);
    CCharClassAnim* pWalk = m_pClass->FindAnimation(CRntString("Walk"));
    ASSERT_NE(pWalk, nullptr);
    ASSERT_EQ(pWalk->CountEvents(), 4);
    // An event beyond the frame count lands in its own list.
    EXPECT_EQ(pWalk->m_FrameEvents.GetCount(), 15u);
    EXPECT_EQ(pWalk->GetFrameEvents(12), nullptr);
    struct {
        int32_t iFrame;
        const char* szName;
        int32_t iIndex;
    } const expected[] = {{1, "Extra", 0}, {5, "StepA", 1}, {8, "StepB", 2}, {14, "Late", 3}};
    for (const auto& e : expected) {
        ASSERT_NE(pWalk->GetFrameEvents(e.iFrame), nullptr) << e.szName;
        const CIndexedEvent& indexed = pWalk->GetFrameEvents(e.iFrame)->GetHead()->m_value;
        EXPECT_STREQ(indexed.m_pEvent->m_sName.CStr(), e.szName);
        EXPECT_EQ(indexed.m_iIndex, e.iIndex) << e.szName;
    }
}

// An event at a negative frame has no list to go to, and one at 2000000000 would need as many
// lists. Both are left out and use up no number.
TEST_F(TracksAndEventsTest, NegativeAndFarFramesAreDroppedAndTheRestNumbered) {
    m_pClass = LoadSource(R"(
class Hero
anim Walk 4 anims/walk.ban 0 0 0 0 0 0 0 Idle DEFAULT
event -3 Before
event 2 Kept
event 2000000000 Far
event 3 AlsoKept
)");
    ASSERT_NE(m_pClass, nullptr);
    CCharClassAnim* pWalk = m_pClass->FindAnimation(CRntString("Walk"));
    ASSERT_NE(pWalk, nullptr);
    EXPECT_EQ(pWalk->CountEvents(), 2);
    // Still the 4 frames of the animation: the dropped far event has not grown the lists.
    EXPECT_EQ(pWalk->m_FrameEvents.GetCount(), 4u);
    EXPECT_EQ(pWalk->GetFrameEvents(-3), nullptr);
    EXPECT_EQ(pWalk->GetFrameEvents(2)->GetHead()->m_value.m_iIndex, 0);
    EXPECT_EQ(pWalk->GetFrameEvents(3)->GetHead()->m_value.m_iIndex, 1);
}

}  // namespace
