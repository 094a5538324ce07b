// The eight-bytes-at-a-time letter-case compare and the hashes a string keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/global/RntFixedString.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/TextHash.h"

using namespace base::global;

namespace {

bool EqualsByteByByte(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (detail::kAsciiFold[static_cast<unsigned char>(a[i])] !=
            detail::kAsciiFold[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

}  // namespace

// Every pair of bytes at every position of texts of 1 to 19 bytes (across the
// eight-byte steps and the tail): only A-Z fold, the bytes around them and high bytes do not.
TEST(TextCompare, FoldedEqualityMatchesTheFoldTableForEveryBytePair) {
    const unsigned char kBytes[] = {'@', 'A', 'M',  'Z',  '[',  '`',  'a',  'm',  'z',  '{',
                                    '0', '_', 0x7F, 0x80, 0xC1, 0xE1, 0xDA, 0xFA, 0xFF, 0x01};
    for (size_t length = 1; length < 20; ++length) {
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            for (unsigned char x : kBytes) {
                for (unsigned char y : kBytes) {
                    std::string a(length, 'q'), b(length, 'Q');
                    a[at] = char(x);
                    b[at] = char(y);
                    ASSERT_EQ(detail::EqualsFolded(a.data(), b.data(), length), EqualsByteByByte(a, b))
                        << "length " << length << " at " << at << " bytes " << int(x) << " " << int(y);
                }
            }
        }
    }
    EXPECT_TRUE(detail::EqualsFolded("", "", 0));
}

// The hash read a word at a time gives the byte loop's hash and length for
// every length across three words and every place of the text in its first
// word, with the bytes around the text not zero (they must not count).
TEST(TextCompare, WordHashMatchesTheByteLoopAtEveryLengthAndPlace) {
    const char kBytes[] = "aZ_/Q9\x80m\xE1{@`zA";
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length <= 25; ++length) {
            alignas(8) char buffer[48];
            std::memset(buffer, 'x', sizeof(buffer));
            for (size_t i = 0; i < length; ++i) buffer[offset + i] = kBytes[(i * 5 + offset) % (sizeof(kBytes) - 1)];
            buffer[offset + length] = '\0';
            const char* text = buffer + offset;
            size_t byWords = 99, byBytes = 77;
            EXPECT_EQ(detail::ElfHash<false>(text, &byWords), detail::ElfHashBytes<false>(text, &byBytes))
                << "length " << length << " offset " << offset;
            EXPECT_EQ(byWords, length);
            EXPECT_EQ(byBytes, length);
            EXPECT_EQ(detail::ElfHash<true>(text, &byWords), detail::ElfHashBytes<true>(text, &byBytes))
                << "length " << length << " offset " << offset;
            EXPECT_EQ(byWords, length);
        }
    }
}

// The kept hashes follow every change of the text.
TEST(TextCompare, StringKeepsBothHashesOfItsCurrentText) {
    auto expectHashes = [](const CRntString& s, const char* pszWhat) {
        EXPECT_EQ(s.GetHash(), ElfHashText(s.GetText())) << pszWhat;
        EXPECT_EQ(s.GetFoldedHash(), ElfHashTextFolded(s.GetText())) << pszWhat;
        EXPECT_EQ(size_t(s.GetLength()), s.GetText() ? std::strlen(s.GetText()) : 0u) << pszWhat;
    };
    CRntString s("Guard_Captain");
    expectHashes(s, "constructed");
    s += "/LIFE";
    expectHashes(s, "appended");
    s.Assign("Door", 2);
    expectHashes(s, "assigned a part");
    CRntString moved(std::move(s));
    expectHashes(moved, "moved");
    expectHashes(s, "moved from");
    expectHashes(moved.ReplaceChar('o', 'O'), "replaced");
    expectHashes(CRntString::ToUpper("torch_01"), "upper");
    expectHashes(CRntString("Room", 4, "A", 1), "joined");
    CRntFixedString fixed(8);
    fixed = "MoveSpeedBonus";
    expectHashes(fixed, "cut by a fixed string");
    CRntString none;
    expectHashes(none, "no text");
    EXPECT_EQ(none.GetFoldedHash(), 0u);
}

// Lookups by a string, by raw text and through a key changed after it was hashed.
TEST(TextCompare, TablesFindStringKeysByTheirKeptHashes) {
    CRntHash<int> folded(37, false);
    CRntHash<int> exact(37, true);
    const char* kKeys[] = {"AnimationComponent", "LIFE", "level01/Door_7", "x"};
    for (int i = 0; i < 4; ++i) {
        folded.Insert(kKeys[i], i);
        exact.Insert(kKeys[i], i);
    }
    struct {
        const char* pszAsk;
        int iFolded;  // -1: not found
        int iExact;
    } cases[] = {
        {"animationcomponent", 0, -1},
        {"AnimationComponent", 0, 0},
        {"Life", 1, -1},
        {"LIFE", 1, 1},
        {"LEVEL01/DOOR_7", 2, -1},
        {"X", 3, -1},
        {"level01/Door_", -1, -1},
        {"AnimationComponenT!", -1, -1},
        {"", -1, -1},
    };
    for (auto& c : cases) {
        CRntString key(c.pszAsk);
        auto* pF = folded.Find(key);
        auto* pE = exact.Find(key);
        EXPECT_EQ(pF ? pF->GetValue() : -1, c.iFolded) << c.pszAsk;
        EXPECT_EQ(pE ? pE->GetValue() : -1, c.iExact) << c.pszAsk;
        EXPECT_EQ(folded.FindByName(c.pszAsk), pF) << c.pszAsk;
        EXPECT_EQ(exact.FindByName(c.pszAsk), pE) << c.pszAsk;
    }
    CRntString key("li");
    key += "fe";
    ASSERT_NE(folded.Find(key), nullptr);
    EXPECT_EQ(folded.Find(key)->GetValue(), 1);
    EXPECT_EQ(exact.Find(key), nullptr);
}
