// Animation tracks: key lookup and evaluation per value type, adding and
// replacing tracks by property path, and track sets applied to a display
// object and its children.
#include <gtest/gtest.h>

#include <initializer_list>

#include "base/global/RntVector.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/DisplayObjectTrack.h"
#include "tests/gui/core/GuiObjectFixture.h"

using base::global::CRntString;
using base::global::CRntVector;
using GUI::AddTrack;
using GUI::CDisplayObjectAnimationDef;
using GUI::CDisplayObjectTrack;
using GUI::CTrackSet;
using GUI::FindTrack;

namespace {

// Checks animation tracks from their keys to the objects they move. AddTrack pairs frames with
// values, sorts them into keys and files the track under a path, whose part before the last colon
// names a nested set. Evaluate gives the value at a frame, and Apply writes it under the
// property's name into a CProps; Apply of a whole set sends the values to a display object and its
// child sets to the children of the same name. The helpers build the lists and fetch a track back
// by its path.
template <class T>
CRntVector<T> List(std::initializer_list<T> values) {
    CRntVector<T> out;
    for (const T& v : values) out.PushBack(v);
    return out;
}

CRntVector<CRntString> Texts(std::initializer_list<const char*> values) {
    CRntVector<CRntString> out;
    for (const char* v : values) out.PushBack(CRntString(v));
    return out;
}

// The track at the path; fails the test when missing.
template <class T>
const CDisplayObjectTrack<T>* Track(CDisplayObjectAnimationDef& def, const char* szPath) {
    int32_t iIndex = -1;
    CTrackSet* pSet = FindTrack(def.GetRootSet(), CRntString(szPath), iIndex);
    EXPECT_NE(pSet, nullptr) << szPath;
    if (pSet == nullptr) return nullptr;
    // The cast is unchecked: T has to be the type the track was added with, as the set holds its
    // tracks through a common base.
    return static_cast<const CDisplayObjectTrack<T>*>(pSet->GetTracks()[static_cast<uint32_t>(iIndex)]);
}

float FloatAt(const CDisplayObjectTrack<float>& track, int32_t iFrame, bool bLoop) {
    CProps values;
    track.Apply(iFrame, bLoop, values);
    float f = -99.0f;
    EXPECT_TRUE(values.GetFloat(track.GetPropertyName(), f, false));
    return f;
}

TEST(AnimationTrackTest, AFloatTrackWritesZeroBeforeItsFirstKeyAndHoldsItsLast) {
    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<float>(CRntString("Alpha"), def, List<int32_t>({10, 20}), List<float>({0.5f, 0.75f}));
    const auto* pTrack = Track<float>(def, "Alpha");
    ASSERT_NE(pTrack, nullptr);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(FloatAt(*pTrack, i, false), 0.0f) << "frame " << i;
    EXPECT_EQ(FloatAt(*pTrack, 10, false), 0.5f);
    EXPECT_EQ(FloatAt(*pTrack, 20, false), 0.75f);
    EXPECT_EQ(FloatAt(*pTrack, 40, false), 0.75f) << "the last value holds";
    // The length is the last key's frame plus one: 20 + 1.
    EXPECT_EQ(def.GetLength(), 21);
}

TEST(AnimationTrackTest, FloatsInterpolateByTheTracksKind) {
    struct SCase {
        int32_t iKind;
        bool bLoop;
        int32_t iFrame;
        float fExpected;
    };
    // Keys (0, 1) and (10, 3): without looping the Catmull-Rom ends are
    // mirrored (p0 = -3, p3 = 5); looping they wrap to the other key.
    const SCase cases[] = {
        {3, false, 5, 2.125f}, {3, false, 0, 1.0f}, {3, false, 10, 3.0f}, {3, true, 5, 2.0f},
        {1, false, 5, 2.0f},   {1, false, 2, 1.4f}, {0, false, 9, 1.0f},  {7, false, 5, 1.0f},
    };
    // At frame 5, t is 0.5 and the Catmull-Rom value is (-p0 + 9 p1 + 9 p2 - p3) / 16. Mirrored
    // ends give (3 + 9 + 27 - 5) / 16 = 2.125, wrapped ones (-3 + 9 + 27 - 1) / 16 = 2. Kind 1 is
    // linear, 1 + 0.2 * 2 = 1.4 at frame 2; kinds 0 and 7 hold the last key reached.
    for (const SCase& c : cases) {
        CDisplayObjectAnimationDef def(CRntString("Anim"));
        AddTrack<float>(CRntString("ScaleX"), def, List<int32_t>({0, 10}), List<float>({1.0f, 3.0f}));
        // Track returns a const pointer, and changing the kind needs a writable one; each case
        // builds its own definition, so the change does not carry over.
        auto* pTrack = const_cast<CDisplayObjectTrack<float>*>(Track<float>(def, "ScaleX"));
        ASSERT_NE(pTrack, nullptr);
        EXPECT_EQ(pTrack->GetInterpolation(), 3) << "a new track is Catmull-Rom";
        pTrack->SetInterpolation(c.iKind);
        EXPECT_NEAR(FloatAt(*pTrack, c.iFrame, c.bLoop), c.fExpected, 1e-5f)
            << "kind " << c.iKind << " loop " << c.bLoop << " frame " << c.iFrame;
    }
}

TEST(AnimationTrackTest, TextAndBoolTracksSwitchAtTheirKeys) {
    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<CRntString>(CRntString("Text"), def, List<int32_t>({2, 5}), Texts({"One", "Two"}));
    AddTrack<bool>(CRntString("Visible"), def, List<int32_t>({3, 6}), List<bool>({true, false}));
    const auto* pText = Track<CRntString>(def, "Text");
    const auto* pFlag = Track<bool>(def, "Visible");
    ASSERT_NE(pText, nullptr);
    ASSERT_NE(pFlag, nullptr);
    // A key counts from its own frame on: the text changes at 2 and 5, the flag at 3 and 6. Before
    // the first key the text is empty and the flag false.
    const char* const kTexts[] = {"", "", "One", "One", "One", "Two", "Two"};
    const bool kFlags[] = {false, false, false, true, true, true, false};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(pText->Evaluate(i, false).CStr(), kTexts[i]) << "frame " << i;
        EXPECT_EQ(pFlag->Evaluate(i, false), kFlags[i]) << "frame " << i;
    }
    CProps values;
    pText->Apply(5, false, values);
    pFlag->Apply(4, false, values);
    EXPECT_EQ(values.GetType(CRntString("Text")), 's');
    EXPECT_EQ(values.GetType(CRntString("Visible")), 'b');
}

TEST(AnimationTrackTest, KeysPairFromTheStartsAndAreSortedByFrame) {
    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<float>(CRntString("X"), def, List<int32_t>({0, 4, 8, 12}), List<float>({1.0f, 2.0f}));
    AddTrack<float>(CRntString("Y"), def, List<int32_t>({3}), List<float>({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Track<float>(def, "X")->GetKeys().GetCount(), 2u) << "as many keys as values";
    EXPECT_EQ(Track<float>(def, "Y")->GetKeys().GetCount(), 1u) << "as many keys as frames";
    // Surplus frames 8 and 12 make no keys, so X ends at 4 and Y at 3, and the length is 4 + 1.
    EXPECT_EQ(def.GetLength(), 5);

    // Out of order: sorted by frame, keys of one frame in the order given.
    AddTrack<CRntString>(CRntString("Text"), def, List<int32_t>({10, 0, 10, 5}), Texts({"C", "A", "D", "B"}));
    const auto* pText = Track<CRntString>(def, "Text");
    ASSERT_NE(pText, nullptr);
    const char* const kOrder[] = {"A", "B", "C", "D"};
    // Sorted, the keys are 0 A, 5 B, 10 C, 10 D. C stays ahead of D because it was given first,
    // and frame 10 therefore evaluates to D.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(pText->GetKeys()[i].m_value.CStr(), kOrder[i]);
    EXPECT_STREQ(pText->Evaluate(9, false).CStr(), "B");
    EXPECT_STREQ(pText->Evaluate(10, false).CStr(), "D") << "the last key of the frame";
    EXPECT_EQ(def.GetLength(), 11);
}

TEST(AnimationTrackTest, ASecondTrackOfAPathReplacesTheFirst) {
    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<float>(CRntString("Title:Alpha"), def, List<int32_t>({0, 30}), List<float>({0.0f, 1.0f}));
    AddTrack<float>(CRntString("Title:ScaleX"), def, List<int32_t>({0, 4}), List<float>({1.0f, 2.0f}));
    AddTrack<float>(CRntString("Title:ScaleY"), def, List<int32_t>({0, 6}), List<float>({1.0f, 2.0f}));
    EXPECT_EQ(def.GetLength(), 31);
    AddTrack<float>(CRntString("title:alpha"), def, List<int32_t>({0, 8}), List<float>({0.25f, 0.5f}));

    CTrackSet* pTitle = def.GetRootSet().FindChildSet(CRntString("Title"));
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(def.GetRootSet().GetChildSets().GetCount(), 1u) << "the set is found again";
    const auto& tracks = pTitle->GetTracks();
    // Paths ignore case, so title:alpha removed Title:Alpha. Removal fills the gap with the last
    // track: Alpha, ScaleX, ScaleY becomes ScaleY, ScaleX, and the new track is appended. An index
    // from FindTrack therefore may not outlast a replacement.
    ASSERT_EQ(tracks.GetCount(), 3u);
    // The last track took the removed one's place; the new one is last.
    EXPECT_STREQ(tracks[0]->GetPropertyName().CStr(), "ScaleY");
    EXPECT_STREQ(tracks[1]->GetPropertyName().CStr(), "ScaleX");
    EXPECT_STREQ(tracks[2]->GetPropertyName().CStr(), "alpha");
    // The length is worked out again over the tracks that remain, 8 + 1 against 4 + 1 and 6 + 1,
    // rather than kept at the old maximum of 31.
    EXPECT_EQ(def.GetLength(), 9) << "the replaced track was the longest";
}

TEST(AnimationTrackTest, PropertyPathsSplitAtTheLastColon) {
    struct SCase {
        const char* szPath;
        const char* szSetPath;
        const char* szProperty;
    };
    const SCase cases[] = {{"Alpha", "", "Alpha"},
                           {"Frame.Title:Alpha", "Frame.Title", "Alpha"},
                           {"A:B:Alpha", "A:B", "Alpha"},
                           {"Frame:", "Frame", ""}};
    for (const SCase& c : cases) {
        CRntString sSet, sProperty;
        CDisplayObjectAnimationDef::SplitPropertyPath(CRntString(c.szPath), sSet, sProperty);
        EXPECT_STREQ(sSet.CStr(), c.szSetPath) << c.szPath;
        EXPECT_STREQ(sProperty.CStr(), c.szProperty) << c.szPath;
    }
    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<float>(CRntString("Frame.Title:Alpha"), def, List<int32_t>({0}), List<float>({1.0f}));
    int32_t iIndex = -1;
    // Dots nest sets: Title lies inside Frame, and case is ignored at each level and in the
    // property.
    EXPECT_NE(FindTrack(def.GetRootSet(), CRntString("FRAME.title:ALPHA"), iIndex), nullptr);
    EXPECT_EQ(iIndex, 0);
    EXPECT_EQ(FindTrack(def.GetRootSet(), CRntString("Frame:Alpha"), iIndex), nullptr) << "another set";
    EXPECT_EQ(FindTrack(def.GetRootSet(), CRntString("Frame.Other:Alpha"), iIndex), nullptr);
    // Frame has Title as its only child; a lookup that created sets on the way would have added
    // Other and made the count 2.
    EXPECT_EQ(def.GetRootSet().FindChildSet(CRntString("Frame"))->GetChildSets().GetCount(), 1u)
        << "finding makes no set";
}

class TrackSetApplyTest : public gui_test::GuiObjectTest {};

TEST_F(TrackSetApplyTest, PlacementGoesToTheOffsetAndChildSetsToChildrenByName) {
    GUI::CDisplayObjectContainer* pPanel = Container("Panel", m_pRoot);
    GUI::CDisplayObject* pTitle = Object("Title", pPanel);
    GUI::CDisplayObject* pIcon = Object("Icon", pPanel);
    GUI::CDisplayObject* pLeaf = Object("Leaf", m_pRoot);
    // A local position different from the track's 0.125, to tell the two placements apart below.
    pTitle->SetPos(base::math::CVector2D(0.25f, 0.5f));

    CDisplayObjectAnimationDef def(CRntString("Anim"));
    AddTrack<float>(CRntString("ScaleX"), def, List<int32_t>({0, 10}), List<float>({1.0f, 2.0f}));
    AddTrack<float>(CRntString("Missing:X"), def, List<int32_t>({0}), List<float>({0.5f}));
    AddTrack<float>(CRntString("Title:X"), def, List<int32_t>({0}), List<float>({0.125f}));
    AddTrack<bool>(CRntString("Icon:Visible"), def, List<int32_t>({0, 5}), List<bool>({true, false}));

    // Frame 10 is the last ScaleX key and lies past the other tracks' last keys, whose values
    // hold: 0.125 for the title's X, and false for the icon's Visible from frame 5 on.
    def.GetRootSet().Apply(10, false, pPanel);
    EXPECT_FLOAT_EQ(pPanel->GetOffsetPlacement().m_fScaleX, 2.0f);
    EXPECT_FLOAT_EQ(pPanel->GetLocal().m_transform.m_fScaleX, 1.0f) << "the local placement stays";
    EXPECT_FLOAT_EQ(pTitle->GetOffsetPlacement().m_fX, 0.125f) << "the missing child is skipped";
    EXPECT_FLOAT_EQ(pTitle->GetLocal().m_transform.m_fX, 0.25f);
    EXPECT_FALSE(pIcon->GetLocal().m_bVisible) << "other properties are set as such";

    // An object that is no container takes its own tracks only.
    def.GetRootSet().Apply(0, false, pLeaf);
    EXPECT_FLOAT_EQ(pLeaf->GetOffsetPlacement().m_fScaleX, 1.0f);
}

}  // namespace
