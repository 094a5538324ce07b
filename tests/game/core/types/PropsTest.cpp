// Property blocks: offsets and widths in the stream, letters, cuts and adders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/log/LogCapture.h"
#include "game/core/types/Props.h"
#include "tests/game/core/types/TestTypes.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Answers where a value starts in the stream, or -1 for a missing name, since 0 is the valid
// offset of the first value.
int32_t OffsetOf(const CProps& props, const char* pName) {
    const CProps::SPropInfo* pInfo = props.FindPropInfo(CRntString(pName));
    return pInfo ? pInfo->m_iOffset : -1;
}

TEST(PropsTest, ASetterOnAPresentNameRewritesInPlace) {
    CProps props;
    const CRntString sSpeed("Speed");
    EXPECT_TRUE(props.SetFloat(sSpeed, 1.5f));
    EXPECT_EQ(props.GetStreamSize(), 4u);
    EXPECT_EQ(props.GetCount(), 1);
    EXPECT_EQ(OffsetOf(props, "Speed"), 0);
    EXPECT_TRUE(props.SetFloat(sSpeed, 3.0f));
    // Still 4 bytes and one name: the second set wrote over the first value and appended nothing.
    EXPECT_EQ(props.GetStreamSize(), 4u);
    EXPECT_EQ(props.GetCount(), 1);
    float f = 0.0f;
    EXPECT_TRUE(props.GetFloat(sSpeed, f));
    EXPECT_FLOAT_EQ(f, 3.0f);
}

TEST(PropsTest, NewValuesAppendAtTheirWidthsAndReadBack) {
    CProps props;
    EXPECT_TRUE(props.SetBool(CRntString("Flag"), true));
    EXPECT_TRUE(props.SetInt(CRntString("Count"), -12));
    EXPECT_TRUE(props.SetString(CRntString("Name"), "tower"));
    // Values are packed without alignment gaps: the bool takes byte 0, the int bytes 1 to 4, the
    // text a full slot of 128 bytes from 5 to 132, and the vector 12 bytes from 133, which makes
    // 145.
    EXPECT_EQ(OffsetOf(props, "Flag"), 0);
    EXPECT_EQ(OffsetOf(props, "Count"), 1);
    EXPECT_EQ(OffsetOf(props, "Name"), 5);
    EXPECT_EQ(props.GetStreamSize(), 133u);
    EXPECT_TRUE(props.SetVector(CRntString("Pos"), CVector3D(1, 2, 3)));
    EXPECT_EQ(OffsetOf(props, "Pos"), 133);
    EXPECT_EQ(props.GetStreamSize(), 145u);
    // The slot after the text is zero-filled.
    const uint8_t* pData = props.GetStream().GetData();
    // The text starts at 5 and "tower" with its NUL takes 6 bytes, so the zero filling runs from
    // 11 to the end of the slot at 132.
    for (int i = 5 + 6; i < 133; ++i) ASSERT_EQ(pData[i], 0) << i;

    bool b = false;
    int32_t i = 0;
    CRntString s;
    CVector3D v;
    const char* p = nullptr;
    EXPECT_TRUE(props.GetBool(CRntString("Flag"), b));
    EXPECT_TRUE(props.GetInt(CRntString("Count"), i));
    EXPECT_TRUE(props.GetString(CRntString("Name"), s));
    EXPECT_TRUE(props.GetVector(CRntString("Pos"), v));
    EXPECT_TRUE(props.GetStringPtr(CRntString("Name"), p));
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -12);
    EXPECT_STREQ(s.CStr(), "tower");
    EXPECT_EQ(v, CVector3D(1, 2, 3));
    EXPECT_STREQ(p, "tower");
    // Names keep the order they were added in.
    std::string order;
    for (auto* e = props.GetNameTable().GetHead(); e; e = e->GetNext()) order += std::string(e->GetKey().CStr()) + " ";
    EXPECT_EQ(order, "Flag Count Name Pos ");
}

TEST(PropsTest, GettersOfAnotherLetterOrAMissingNameLeaveOutUnchanged) {
    CProps props;
    props.SetFloat(CRntString("Speed"), 2.0f);
    props.SetString(CRntString("Text"), "t");
    // Each output starts with a recognisable value, so a getter that fails but still writes would
    // be noticed.
    int32_t i = 77;
    bool b = true;
    CRntString s("keep");
    const char* p = "keep";
    base::log::CLogCapture log("types");
    EXPECT_FALSE(props.GetInt(CRntString("Speed"), i));
    EXPECT_FALSE(props.GetBool(CRntString("Text"), b));
    EXPECT_FALSE(props.GetString(CRntString("Speed"), s));
    EXPECT_FALSE(props.GetStringPtr(CRntString("Missing"), p));
    EXPECT_EQ(i, 77);
    EXPECT_TRUE(b);
    EXPECT_STREQ(s.CStr(), "keep");
    EXPECT_STREQ(p, "keep");
    EXPECT_EQ(props.GetType(CRntString("Missing")), 'n');
    // A missing name is reported only when asked for.
    log.Clear();
    EXPECT_FALSE(props.GetInt(CRntString("Missing"), i, false));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(props.GetInt(CRntString("Missing"), i, true));
    EXPECT_FALSE(log.Lines().empty());
}

TEST(PropsTest, NamesAreCaseSensitive) {
    CProps props;
    props.SetFloat(CRntString("Speed"), 1.0f);
    // Unlike the section names of a blackboard, which ignore case, these are two separate
    // properties.
    props.SetFloat(CRntString("speed"), 2.0f);
    float a = 0.0f, b = 0.0f;
    EXPECT_EQ(props.GetCount(), 2);
    EXPECT_TRUE(props.GetFloat(CRntString("Speed"), a));
    EXPECT_TRUE(props.GetFloat(CRntString("speed"), b));
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_FALSE(props.HasValue(CRntString("SPEED")));
}

TEST(PropsTest, TextsAreCutTo127CharactersInTheirSlot) {
    CProps props;
    const std::string sLong(200, 'q');
    props.SetString(CRntString("Long"), sLong.c_str());
    props.SetInt(CRntString("After"), 5);
    // 128 bytes for the text slot (127 characters and the NUL) and 4 for the int.
    EXPECT_EQ(props.GetStreamSize(), 132u);
    CRntString s;
    EXPECT_TRUE(props.GetString(CRntString("Long"), s));
    EXPECT_EQ(std::string(s.CStr()), std::string(127, 'q'));
    // A shorter text rewrites the whole slot; the next value is untouched.
    props.SetString(CRntString("Long"), "ab");
    EXPECT_TRUE(props.GetString(CRntString("Long"), s));
    EXPECT_STREQ(s.CStr(), "ab");
    // Byte 10 held a 'q' of the long text. Zero shows that the rest of the slot was cleared and
    // not just the part under "ab".
    EXPECT_EQ(props.GetStream().GetData()[10], 0);
    int32_t i = 0;
    EXPECT_TRUE(props.GetInt(CRntString("After"), i));
    EXPECT_EQ(i, 5);
    // No text stores the empty text.
    props.SetString(CRntString("Long"), nullptr);
    EXPECT_TRUE(props.GetString(CRntString("Long"), s));
    EXPECT_STREQ(s.CStr(), "");
}

TEST(PropsTest, AddersAppendOnceAndNeverOverwrite) {
    CProps props;
    EXPECT_TRUE(props.AddFloat(CRntString("Speed"), 1.0f));
    // An adder refuses a present name even when the letter matches; changing a value is left to
    // the setters.
    EXPECT_FALSE(props.AddFloat(CRntString("Speed"), 9.0f));
    EXPECT_FALSE(props.AddInt(CRntString("Speed"), 9));
    float f = 0.0f;
    EXPECT_TRUE(props.GetFloat(CRntString("Speed"), f));
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_TRUE(props.AddString(CRntString("Name"), "abc"));
    EXPECT_TRUE(props.AddBool(CRntString("On"), true));
    EXPECT_TRUE(props.AddInt(CRntString("N"), 3));
    // The float fills bytes 0 to 3. "abc" and its NUL take 4 to 7, the bool takes 8 and the int 9
    // to 12, 13 bytes in all. SetString would have reserved 128 bytes for the same text.
    EXPECT_EQ(OffsetOf(props, "Name"), 4);
    EXPECT_EQ(OffsetOf(props, "On"), 8);  // the text and its NUL only
    EXPECT_EQ(OffsetOf(props, "N"), 9);
    EXPECT_EQ(props.GetStreamSize(), 13u);
    CRntString s;
    EXPECT_TRUE(props.GetString(CRntString("Name"), s));
    EXPECT_STREQ(s.CStr(), "abc");
    // A long added text is read back by pointer whole, by GetString cut to 127.
    const std::string sLong(150, 'z');
    EXPECT_TRUE(props.AddString(CRntString("Long"), sLong.c_str()));
    const char* p = nullptr;
    EXPECT_TRUE(props.GetStringPtr(CRntString("Long"), p));
    EXPECT_EQ(std::string(p), sLong);
    EXPECT_TRUE(props.GetString(CRntString("Long"), s));
    // The 150 characters are all in the stream; the limit of 127 applies when the text is copied
    // out.
    EXPECT_EQ(s.GetLength(), 127);
}

TEST(PropsTest, ALetterChangeIsRefusedAndAShortTextSlotNeverSpillsOver) {
    CProps props;
    props.SetFloat(CRntString("Speed"), 1.0f);
    base::log::CLogCapture log("types");
    // Both setters would need other bytes than the stored float, so they are refused and the
    // refusal is logged.
    EXPECT_FALSE(props.SetInt(CRntString("Speed"), 5));
    EXPECT_FALSE(props.SetString(CRntString("Speed"), "x"));
    EXPECT_EQ(props.GetType(CRntString("Speed")), 'f');
    float f = 0.0f;
    EXPECT_TRUE(props.GetFloat(CRntString("Speed"), f));
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_FALSE(log.Lines().empty());

    // An added text has only its own bytes: a text that fits stays, a longer one moves.
    props.AddString(CRntString("Name"), "abcdef");
    props.AddInt(CRntString("After"), 99);
    EXPECT_TRUE(props.SetString(CRntString("Name"), "xyz"));
    EXPECT_EQ(OffsetOf(props, "Name"), 4);
    EXPECT_TRUE(props.SetString(CRntString("Name"), "a much longer text"));
    // The new text needs 19 bytes with its NUL and only 7 are there, so it moves to the end at 15
    // and gets a full slot of 128. Writing it in place would have run over the int at 11. The old
    // 7 bytes stay in the stream unused, which is why the size is 15 + 128.
    EXPECT_EQ(OffsetOf(props, "Name"), 15);
    EXPECT_EQ(props.GetStreamSize(), 15u + 128u);
    CRntString s;
    int32_t i = 0;
    EXPECT_TRUE(props.GetString(CRntString("Name"), s));
    EXPECT_STREQ(s.CStr(), "a much longer text");
    // The neighbour kept its value through the rewrite in place and the move.
    EXPECT_TRUE(props.GetInt(CRntString("After"), i));
    EXPECT_EQ(i, 99);
}

TEST(PropsTest, BlocksUseTheirTagsAndTableSize) {
    // Built with explicit memory tags, a block still starts with an empty stream, and a getter on
    // it fails like one for any missing name.
    CProps props(base::mem::E_ALLOC_BLACKBOARD, base::mem::E_ALLOC_BLACKBOARD);
    EXPECT_EQ(props.GetNameTable().GetBucketCount(), 13u);
    EXPECT_TRUE(props.GetNameTable().IsCaseSensitive());
    EXPECT_EQ(props.GetStreamSize(), 0u);
    int32_t i = 0;
    EXPECT_FALSE(props.GetInt(CRntString("x"), i));
}

}  // namespace
