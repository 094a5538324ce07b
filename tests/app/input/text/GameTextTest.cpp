// The game-text conversions: tables of byte strings both ways, the code form,
// the cut at the buffer's end.
#include <gtest/gtest.h>

#include <string>

#include "services/input/text/GameText.h"

namespace {

std::string ToUtf8(const std::string& text, size_t uSize = kGameTextBufferSize) {
    std::string out(uSize, '\x7f');
    const size_t uLength = GameTextToUtf8(text.c_str(), out.data(), uSize);
    EXPECT_EQ(out[uLength], '\0');
    return out.substr(0, uLength);
}

std::string FromUtf8(const std::string& text, size_t uSize = kGameTextBufferSize) {
    std::string out(uSize, '\x7f');
    const size_t uLength = Utf8ToGameText(text.c_str(), out.data(), uSize);
    EXPECT_EQ(out[uLength], '\0');
    return out.substr(0, uLength);
}

std::u16string ToWide(const std::string& text, size_t uUnits = 2048) {
    std::u16string out(uUnits, u'\x7f');
    const size_t uLength = GameTextToWide(text.c_str(), out.data(), uUnits);
    EXPECT_EQ(out[uLength], u'\0');
    return out.substr(0, uLength);
}

std::string FromWide(const std::u16string& text, size_t uSize = kGameTextBufferSize) {
    std::string out(uSize, '\x7f');
    const size_t uLength = WideToGameText(text.c_str(), out.data(), uSize);
    EXPECT_EQ(out[uLength], '\0');
    return out.substr(0, uLength);
}

}  // namespace

TEST(GameText, ToUtf8) {
    const struct {
        std::string sGame, sUtf8;
    } kCases[] = {
        {"Hero 01", "Hero 01"},
        {"\xE9", "\xC3\xA9"},
        {"\x80", "\xC2\x80"},
        {"\x01\x43", "\xE3\x81\x82"},            // U+3042
        {"a\x02\xFF\x62", "a\xE3\x83\xBE\x62"},  // U+30FE, then "b"
        {"@[04e00]x", "\xE4\xB8\x80x"},
        {"@[0ffff]", "\xEF\xBF\xBF"},
        {"a\x01", "a"},                // a marker at the very end
        {"x@[04e0", "x[04e0"},         // too short for the code form: the "@" goes
        {"@[0 0x1]", "\xE0\x80\x80"},  // only hexadecimal digits are read
    };
    for (const auto& c : kCases) EXPECT_EQ(ToUtf8(c.sGame), c.sUtf8) << c.sGame;
    EXPECT_EQ(ToUtf8(""), "");
    EXPECT_EQ(GameTextToUtf8(nullptr, nullptr, 0), 0u);
}

TEST(GameText, FromUtf8) {
    const struct {
        std::string sUtf8, sGame;
    } kCases[] = {
        {"Hero 01", "Hero 01"},        // ASCII
        {"\xC3\xA9", "\xE9"},          // e acute
        {"\xE3\x81\x82", "\x01\x43"},  // U+3042
        {"\xE2\x82\xAC", "\x80"},      // the euro sign
        {"\xE4\xB8\x80", "*"},         // another three-byte character
        {"\xE2\x82\xAD", "*"},         // near the euro sign
        {"a\x80\xBF\x62", "ab"},       // lone continuation bytes
        {"a\xC3", "a"},                // cut off by the end
        {"a\xE3\x81", "a"},            // cut off by the end
        {"\xE3\x83\xBF", ""},          // U+30FF would encode as 1, 0
        {"\xC0\x80z", "z"},            // an encoded 0
    };
    for (const auto& c : kCases) EXPECT_EQ(FromUtf8(c.sUtf8), c.sGame) << c.sUtf8;
}

TEST(GameText, WideBothWays) {
    EXPECT_EQ(ToWide("A\xE9\x80\x01\x43@[04e00]"), (std::u16string{u'A', 0xE9, 0x80, 0x3042, 0x4E00}));
    EXPECT_EQ(ToWide("@[0"), u"@[0") << "a short code form stays as it is";
    EXPECT_EQ(ToWide("@[01234567]"), (std::u16string{0x1234, u'6', u'7', u']'})) << "the code ends with its group";
    EXPECT_EQ(ToWide("@[0 0x1]b"), u"b") << "no sign, space or prefix is read; a code of 0 is left out";

    EXPECT_EQ(FromWide(std::u16string{u'A', 0xE9, 0x20AC, 0x3042, 0x4E00, 0xFFFF}),
              "A\xE9\xAC\x01\x43@[04e00]@[0ffff]");
    EXPECT_EQ(FromWide(std::u16string{u'a', 0x30FF, 0x0100, u'b'}), "ab") << "units that would encode as 0";
    EXPECT_TRUE(IsGameTextUnit(0x3042));
    EXPECT_FALSE(IsGameTextUnit(0x30FF));
    EXPECT_FALSE(IsGameTextUnit(0x41FF));
    EXPECT_TRUE(IsGameTextUnit(0x00FF));
    EXPECT_FALSE(IsGameTextUnit(0x0200));

    // Every unit in the 0x3000 block that survives comes back from the game text.
    for (char16_t u = 0x3000; u < 0x3100; ++u) {
        if (!IsGameTextUnit(u)) continue;
        ASSERT_EQ(ToWide(FromWide(std::u16string(1, u))), std::u16string(1, u)) << static_cast<int>(u);
    }
}

TEST(GameText, ResultsAreCutAtAWholeCharacter) {
    EXPECT_EQ(ToUtf8(std::string(600, '\xE9')).size(), 1022u);
    EXPECT_EQ(ToUtf8("ab\xE9", 4), "ab") << "the two bytes of e acute do not fit";
    EXPECT_EQ(ToUtf8("a@[04e00]", 4), "a");
    EXPECT_EQ(FromUtf8("a\xE3\x81\x82", 3), "a");
    EXPECT_EQ(FromWide(std::u16string(200, 0x4E00)).size(), 127u * 8u);
    EXPECT_EQ(FromWide(u"abc", 3), "ab");
    EXPECT_EQ(ToWide(std::string(1500, 'a')).size(), kGameTextToWideMaxInput) << "at most 1024 input bytes";
    EXPECT_EQ(ToWide(std::string(10, 'a'), 4).size(), 3u);
}
