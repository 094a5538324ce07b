// Strings: hash, the three equality rules, ordering, assignment, text
// operations, fixed capacity and allocation counting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/global/RntDList.h"
#include "base/global/RntFixedString.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StringAllocCountPause.h"
#include "base/global/StringAllocStats.h"

namespace base::global {
namespace {

// The null check is non-fatal, so a list holding a piece without text is still copied to its end
// and the caller's comparison shows every piece.
std::vector<std::string> Pieces(const CRntList<CRntString>& list) {
    std::vector<std::string> out;
    for (const CRntString& s : list) {
        EXPECT_NE(s.GetText(), nullptr) << "a piece must hold text, even the empty one";
        out.push_back(s.CStr());
    }
    return out;
}

// Allocations counted in the current frame's slot.
int32_t Counted() { return g_aStringAllocsPerFrame[g_iStringAllocsFrame.load()].load(); }

// Each step multiplies the hash by 16 and adds the next byte: "abc" goes 0x61, then 0x610 + 0x62 =
// 0x672, then 0x6720 + 0x63 = 0x6783. No text and the empty text both give 0, so a hash alone
// cannot tell them apart.
TEST(RntString, HashIsElfOverRawBytes) {
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"abc", 0x6783},
        {"ABC", 0x4563},
        {"", 0},
        {nullptr, 0},
        // Long enough that the top nibble folds back in and is masked off.
        {"abcdefgh", CRntString::HashText("abcdefgh")},
    };
    for (const Case& c : cases) {
        CRntString s(c.text);
        EXPECT_EQ(s.GetHash(), c.hash) << (c.text ? c.text : "(null)");
    }
    uint32_t h = 0;  // the fold written out once, independent of the implementation
    // The bytes are read as unsigned because a signed char would turn 0xff into -1 and change the
    // sum.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>("\xff\xfe long text with high bytes"); *p;
         ++p) {
        h = h * 16 + *p;
        // A set top nibble is XORed into bits 4 to 7 and then cleared: 0x12345678 gives 0x10 to
        // fold in, so 0x12345668, and the mask leaves 0x02345668. Results therefore stay below
        // 0x10000000.
        if (h & 0xF0000000u) h = (h ^ ((h >> 24) & 0xF0)) & 0x0FFFFFFF;
    }
    EXPECT_EQ(CRntString("\xff\xfe long text with high bytes").GetHash(), h);
    EXPECT_LT(CRntString("a very long name of some component or other").GetHash(), 0x10000000u);
}

// The type of the right operand picks the rule. Two CRntStrings differ when only letter case
// differs, while a CRntString against a plain text ignores case, so wrapping a text in a
// CRntString can turn a match into a mismatch.
TEST(RntString, EqualityRules) {
    const char* kNone = nullptr;
    struct Case {
        const char* a;
        const char* b;
        bool strEqStr;   // CRntString == CRntString
        bool strEqText;  // CRntString(a) == text b
    } cases[] = {
        {"Life", "Life", true, true},  {"Life", "LIFE", false, true},  // hashes of raw bytes differ
        {"Anim", "ANIM", false, true}, {"Life", "Lif", false, false}, {"Life", "Lime", false, false},
        {kNone, kNone, true, true},    {kNone, "", false, false},  // no text is not the empty text
        {"", kNone, false, false},     {"", "", true, true},
    };
    for (const Case& c : cases) {
        CRntString a(c.a), b(c.b);
        // A null pointer must not reach std::string, so the label puts a word in its place.
        std::string label = std::string(c.a ? c.a : "(none)") + " vs " + (c.b ? c.b : "(none)");
        EXPECT_EQ(a == b, c.strEqStr) << label;
        EXPECT_EQ(a != b, !c.strEqStr) << label;
        EXPECT_EQ(a == c.b, c.strEqText) << label;
        EXPECT_EQ(a != c.b, !c.strEqText) << label;
        EXPECT_EQ(a.Equals(c.b), c.strEqText) << label;
    }
}

TEST(RntString, OrderingIgnoresCaseAndPutsNoTextLast) {
    const char* texts[] = {nullptr, "", "a", "B", "b", "ab", "Abc", "z", "\xe9"};
    for (const char* x : texts) {
        for (const char* y : texts) {
            CRntString a(x), b(y);
            // The comma parts the macro's two arguments, a<b and b> a; this is no template
            // argument list. Each text also meets itself here, where both sides must be false.
            EXPECT_EQ(a<b, b> a) << (x ? x : "(none)") << " / " << (y ? y : "(none)");
            EXPECT_FALSE(a < b && b < a);
        }
    }
    CRntString none, withText("zzz"), empty("");
    EXPECT_TRUE(withText < none);
    EXPECT_TRUE(empty < none);
    EXPECT_TRUE(none > withText);
    EXPECT_FALSE(none < none);
    // Raw bytes would give the opposite answer, since 'a' is 0x61 and 'B' is 0x42; the order holds
    // only because case is folded first.
    EXPECT_TRUE(CRntString("apple") < CRntString("BANANA"));
    // Neither is less, so the two are equivalent in the order although == between two CRntStrings
    // calls them different. Code that sorts by < must not take equivalence for equality.
    EXPECT_FALSE(CRntString("b") < CRntString("B"));
    EXPECT_FALSE(CRntString("B") < CRntString("b"));
    EXPECT_TRUE(CRntString("ab") < CRntString("abc"));
    // Bytes above 127 compare as unsigned values, after every ASCII letter.
    EXPECT_TRUE(CRntString("z") < CRntString("\xe9"));
}

// Length and IsEmpty are the same for no text and the empty text; only GetText, null against "",
// and the comparisons separate them.
TEST(RntString, EmptyAndNoText) {
    CRntString none, empty("");
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_FALSE(none == empty);

    CRntString s("abc");
    // The cast gives the null its const char* type, so the text assignment is chosen. It drops the
    // old text and resets length and hash, which makes the string equal to a default one.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetHash(), 0u);
    EXPECT_TRUE(s == none);

    // An integer argument asks for room, not for text: 0 leaves the string without text, while 16
    // gives it the empty text at once.
    CRntString reserved(0);
    EXPECT_EQ(reserved.GetText(), nullptr);
    CRntString roomy(16);
    EXPECT_STREQ(roomy.GetText(), "");
    EXPECT_EQ(roomy.GetLength(), 0);
}

TEST(RntString, AssignmentForms) {
    CRntString s("first");
    CRntString t("second");
    s = t;
    EXPECT_STREQ(s.GetText(), "second");
    EXPECT_NE(s.GetText(), t.GetText()) << "copies never share buffers";
    s = *&s;  // self-assignment keeps the text
    EXPECT_STREQ(s.GetText(), "second");
    // The source would be lost if the old buffer were freed or overwritten before the copy.
    // Skipping two bytes of "second" leaves "cond", and the hash has to follow the new text.
    s.Assign(s.GetText() + 2);  // a text inside the string's own buffer
    EXPECT_STREQ(s.GetText(), "cond");
    EXPECT_EQ(s.GetHash(), CRntString::HashText("cond"));
    s.Assign("abcdef", 3);  // the length bounds the copy
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
    s.Assign(nullptr, 5);  // reserves room, holds the empty text
    EXPECT_STREQ(s.GetText(), "");
    // Assigning a string without text takes the text away altogether, unlike the null pointer with
    // a length just above, which leaves "".
    s.Assign(CRntString());
    EXPECT_EQ(s.GetText(), nullptr);

    CRntString moved(std::move(t));
    EXPECT_STREQ(moved.GetText(), "second");
    EXPECT_EQ(t.GetText(), nullptr);
    // The address is kept before the move, so the check below can tell a handed-over buffer from a
    // copy with the same text.
    const char* buffer = moved.GetText();
    CRntString target("old");
    target = std::move(moved);
    EXPECT_EQ(target.GetText(), buffer) << "a move takes the buffer";
    EXPECT_EQ(moved.GetText(), nullptr);
    EXPECT_EQ(target.GetHash(), CRntString::HashText("second"));
}

TEST(RntString, ConcatenationAndAppend) {
    CRntString a("Anim"), none;
    EXPECT_STREQ((a + "_Control").GetText(), "Anim_Control");
    EXPECT_STREQ(("x" + a).GetText(), "xAnim");
    EXPECT_STREQ((a + none).GetText(), "Anim");
    // A concatenation with nothing in it yields null rather than "", even when both operands hold
    // the empty text, as the next line shows.
    EXPECT_EQ((none + none).GetText(), nullptr) << "two empty operands give no text";
    EXPECT_EQ((CRntString("") + "").GetText(), nullptr);
    EXPECT_EQ((a + a).GetHash(), CRntString::HashText("AnimAnim"));

    CRntString s;
    s += "ab";
    s += CRntString("cd");
    s += "";
    s += static_cast<const char*>(nullptr);
    s += none;
    EXPECT_STREQ(s.GetText(), "abcd");
    // Source and destination are one buffer here, so the old bytes must stay readable until they
    // are copied, also when the buffer has to grow.
    s += s;  // appending a string to itself doubles it
    EXPECT_STREQ(s.GetText(), "abcdabcd");
    EXPECT_EQ(s.GetHash(), CRntString::HashText("abcdabcd"));
    s.Append("xyz", 2);
    EXPECT_STREQ(s.GetText(), "abcdabcdxy");

    // Long texts take the other path; both must give the same result.
    std::string longText(300, 'q');
    CRntString big(longText.c_str());
    big += big;
    EXPECT_EQ(big.GetLength(), 600);
    EXPECT_EQ(std::string(big.GetText()), longText + longText);
    CRntString grow("x");
    grow.Append(longText.c_str(), static_cast<int32_t>(longText.size()));
    grow.Append(longText.c_str(), static_cast<int32_t>(longText.size()));
    EXPECT_EQ(grow.GetLength(), 601);
    EXPECT_EQ(grow.GetHash(), CRntString::HashText(("x" + longText + longText).c_str()));
}

TEST(RntString, SubStringClampsToTheText) {
    CRntString s("abcdef");
    // The end is exclusive and -1 means up to the end of the text. A start below 0 counts as 0 and
    // an end past the text is cut to its length, so (-4, 2) gives "ab" and (4, 100) gives "ef". A
    // start at or beyond the end gives the empty text, never null.
    struct Case {
        int start, end;
        const char* want;
    } cases[] = {
        {2, -1, "cdef"}, {0, 0, ""},     {0, 6, "abcdef"}, {1, 3, "bc"},
        {-4, 2, "ab"},   {4, 100, "ef"}, {5, 2, ""},       {9, -1, ""},
    };
    for (const Case& c : cases) {
        CRntString sub = s.SubString(c.start, c.end);
        ASSERT_NE(sub.GetText(), nullptr) << c.start << "," << c.end;
        EXPECT_STREQ(sub.GetText(), c.want) << c.start << "," << c.end;
        EXPECT_EQ(sub.GetLength(), static_cast<int32_t>(std::strlen(c.want)));
        EXPECT_EQ(sub.GetHash(), CRntString::HashText(c.want));
    }
    EXPECT_STREQ(CRntString().SubString(0, -1).GetText(), "");
}

TEST(RntString, ReplaceCharAnyLength) {
    CRntString s("Anim_Control");
    EXPECT_STREQ(s.ReplaceChar('_', ' ').GetText(), "Anim Control");
    // A zero character as the replacement removes the matches instead of writing terminators into
    // the text, so the 12 characters become 11 and length and hash describe the shortened text.
    EXPECT_STREQ(s.ReplaceChar('_', '\0').GetText(), "AnimControl");
    EXPECT_EQ(s.ReplaceChar('_', '\0').GetLength(), 11);
    EXPECT_EQ(s.ReplaceChar('_', '\0').GetHash(), CRntString::HashText("AnimControl"));
    EXPECT_STREQ(s.GetText(), "Anim_Control") << "the source is unchanged";

    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "a_";
    CRntString l(longText.c_str());
    EXPECT_EQ(l.ReplaceChar('_', '\0').GetLength(), 400);
    EXPECT_EQ(l.ReplaceChar('_', '-').GetLength(), 800);
    EXPECT_EQ(CRntString().ReplaceChar('a', 'b').GetText(), nullptr);
}

TEST(RntString, CaseConversionAndContainment) {
    // Only ASCII letters change; the byte 0xc9 passes through as it is, and the hash is that of
    // the converted text.
    CRntString lower = CRntString::ToLower("MiXeD 123 \xc9");
    EXPECT_STREQ(lower.GetText(), "mixed 123 \xc9");
    EXPECT_EQ(lower.GetHash(), CRntString::HashText("mixed 123 \xc9"));
    EXPECT_STREQ(CRntString::ToUpper("MiXeD [z]").GetText(), "MIXED [Z]");
    EXPECT_EQ(CRntString::ToUpper(nullptr).GetText(), nullptr);

    // The object is the text searched for and the argument the text searched in. Letter case
    // counts, and no text is contained even in no text.
    EXPECT_TRUE(CRntString("Ctrl").IsContainedIn(CRntString("AnimCtrl")));
    EXPECT_FALSE(CRntString("ctrl").IsContainedIn(CRntString("AnimCtrl")));
    EXPECT_TRUE(CRntString("").IsContainedIn(CRntString("x")));
    EXPECT_TRUE(CRntString().IsContainedIn(CRntString()));
    EXPECT_FALSE(CRntString("x").IsContainedIn(CRntString()));
}

TEST(RntString, Split) {
    using V = std::vector<std::string>;
    // A leading or doubled separator yields an empty piece, but one at the very end adds none:
    // ",a" gives "" and "a", while "a," gives just "a". A lone "," therefore gives a single empty
    // piece, and an empty text gives no pieces.
    struct Case {
        const char* text;
        const char* sep;
        V want;
    } cases[] = {
        {"a,b", ",", V{"a", "b"}},  {"a,,b", ",", V{"a", "", "b"}},
        {",a", ",", V{"", "a"}},    {"a,", ",", V{"a"}},
        {"a,b,", ",", V{"a", "b"}}, {"", ",", V{}},
        {nullptr, ",", V{}},        {",", ",", V{""}},
        {"abc", ",", V{"abc"}},     {"a::b::::c", "::", V{"a", "b", "", "c"}},
        {"a,b", "", V{"a,b"}},  // an empty separator gives the whole text
        {"a,b", nullptr, V{"a,b"}},
    };
    CRntList<CRntString> out;
    // Split has to empty the list first; this entry, and the pieces each case leaves behind, would
    // otherwise show up in the next result.
    out.PushBack(CRntString("stale"));
    for (const Case& c : cases) {
        CRntString::Split(c.text, c.sep, out);
        EXPECT_EQ(Pieces(out), c.want) << (c.text ? c.text : "(null)") << " at " << (c.sep ? c.sep : "(null)");
        EXPECT_EQ(out.GetCount(), static_cast<int32_t>(c.want.size()));
    }
    CRntDList<CRntString> dout;
    CRntString::SplitToDList("x|y|", "|", dout);
    ASSERT_EQ(dout.GetCount(), 2);
    EXPECT_STREQ(dout.GetHead()->m_value.GetText(), "x");
    EXPECT_STREQ(dout.GetTail()->m_value.GetText(), "y");
    EXPECT_EQ(dout.GetTail()->m_pPrev, dout.GetHead());
}

// The capacity includes the terminator, so 4 leaves room for three characters. With "xy" held,
// appending "zzzz" fits a single 'z'.
TEST(RntFixedString, CutsAtCapacityMinusOne) {
    CRntFixedString f(4);
    EXPECT_EQ(f.GetCapacity(), 4);
    EXPECT_STREQ(f.GetText(), "");
    const char* buffer = f.GetText();
    f = "abcdefg";
    EXPECT_STREQ(f.GetText(), "abc");
    EXPECT_EQ(f.GetLength(), 3);
    EXPECT_EQ(f.GetHash(), CRntString::HashText("abc"));
    f = static_cast<const char*>(nullptr);
    EXPECT_STREQ(f.GetText(), "") << "a null text puts the empty text";
    f = CRntString("xy");
    EXPECT_STREQ(f.GetText(), "xy");
    f += "zzzz";  // appends are cut too
    EXPECT_STREQ(f.GetText(), "xyz");
    f = CRntString();
    EXPECT_STREQ(f.GetText(), "");
    EXPECT_EQ(f.GetText(), buffer) << "a fixed string keeps its one buffer";

    // Assignment through the base class still lands in the fixed buffer.
    CRntString& base = f;
    // The reference has the base type, yet both calls respect the object's fixed capacity: "hello"
    // and "world" are each cut to three characters and no other buffer is put in.
    base = CRntString("hello");
    base.Assign("world");
    EXPECT_STREQ(f.GetText(), "wor");
    EXPECT_EQ(f.GetText(), buffer);

    CRntFixedString big(1024);
    std::string text(2000, 'k');
    big = text.c_str();
    EXPECT_EQ(big.GetLength(), 1023);
    CRntFixedString copy(big);
    EXPECT_EQ(copy.GetLength(), 1023);
    EXPECT_NE(copy.GetText(), big.GetText());

    // Moving out of a fixed string copies: its buffer stays its own.
    CRntString moved(std::move(big));
    EXPECT_EQ(moved.GetLength(), 1023);
    EXPECT_NE(moved.GetText(), big.GetText());
    EXPECT_EQ(big.GetLength(), 1023);

    // Moving into a fixed string copies into its own buffer.
    CRntFixedString into(8);
    const char* intoBuffer = into.GetText();
    into = CRntString("abcdefghijk");
    EXPECT_EQ(into.GetText(), intoBuffer);
    EXPECT_STREQ(into.GetText(), "abcdefg");
    CRntString& intoBase = into;
    intoBase = CRntString("xyz");
    EXPECT_EQ(into.GetText(), intoBuffer);
    EXPECT_STREQ(into.GetText(), "xyz");
    CRntString plain("p");
    plain = std::move(into);
    EXPECT_STREQ(plain.GetText(), "xyz");
    EXPECT_EQ(into.GetText(), intoBuffer) << "the fixed source keeps its buffer";

    // With capacity 0 there is no room for a character, but GetText still gives the empty text
    // rather than null.
    CRntFixedString tiny(0);
    tiny = "abc";
    EXPECT_STREQ(tiny.GetText(), "");
}

TEST(StringAllocCounting, CountsBuffersNotTheEmptyText) {
    ResetStringAllocStats();
    int32_t before = Counted();
    { CRntString s("abc"); }
    EXPECT_EQ(Counted(), before + 1);
    { CRntString s(""), t, u(s); }
    EXPECT_EQ(Counted(), before + 1) << "the empty text and no text allocate nothing";
    {
        CRntString a("x");
        CRntString b = a + "y";
        EXPECT_STREQ(b.GetText(), "xy");
    }
    // Two more than before: one buffer for a and one for the joined text, which b takes over
    // without another allocation. Releasing buffers does not lower the count.
    EXPECT_EQ(Counted(), before + 3);
    {
        CStringAllocCountPause pause;
        CRntString s("not counted");
        EXPECT_EQ(g_bCountStringAllocs.load(), 0);
        {
            CRntFixedString f(8);  // a fixed string counts whatever the switch says
        }
    }
    EXPECT_EQ(g_bCountStringAllocs.load(), 1);
    // Only the fixed string adds to the count, from 3 to 4; the plain string was made while the
    // switch stood at 0, and the end of the scope set it back to 1.
    EXPECT_EQ(Counted(), before + 4);
}

TEST(StringAllocCounting, FrameRingReportsCurrentAverageAndMax) {
    ResetStringAllocStats();
    // Frame k makes k allocations, for 35 frames: the ring then holds the last 30.
    for (int frame = 1; frame <= 35; ++frame) {
        for (int i = 0; i < frame; ++i) CRntString s("counted");
        // A tick reports the frame just filled, then moves on to the next slot, so the allocations
        // must come before it.
        SStringAllocStats stats = TickStringAllocStats();
        EXPECT_EQ(stats.m_iNumAllocs, frame);
        if (frame <= 30) {
            EXPECT_EQ(stats.m_iNumAllocsMax, frame);
            // The sum is divided by 30 even while fewer frames have run: after frame 10 it is 55 /
            // 30 = 1, after frame 30 it is 465 / 30 = 15.
            EXPECT_EQ(stats.m_iNumAllocsAverage, frame * (frame + 1) / 2 / 30);
        } else {
            int sum = 0;
            // Frame 35 sums 6 to 35, which is 615, and integer division gives 20.
            for (int k = frame - 29; k <= frame; ++k) sum += k;
            EXPECT_EQ(stats.m_iNumAllocsAverage, sum / 30);
            EXPECT_EQ(stats.m_iNumAllocsMax, frame);
        }
    }
    EXPECT_EQ(g_iStringAllocsFrame.load(), 35 % 30);
    // Slot 5 last held the six allocations of frame 6, so a zero here shows that the tick cleared
    // it when the ring came round.
    EXPECT_EQ(Counted(), 0) << "the counter the ring moved to starts at zero";
    SStringAllocStats idle = TickStringAllocStats();
    EXPECT_EQ(idle.m_iNumAllocs, 0);
    EXPECT_STREQ(kStatNumAllocs, "NUM_ALLOCS");
    EXPECT_STREQ(kStatNumAllocsAverage, "NUM_ALLOCS_AVERAGE");
    EXPECT_STREQ(kStatNumAllocsMax, "NUM_ALLOCS_MAX");
}

}  // namespace
}  // namespace base::global
