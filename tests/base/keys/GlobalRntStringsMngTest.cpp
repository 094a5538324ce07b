// The key-string table: member count, order and texts, and the singleton's life.
#include "base/keys/GlobalRntStringsMng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/mem/Memory.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// One table member under test. The pointer to member names a field and not an object, so the same
// entry stays usable after the table is destroyed and built again.
struct SEntry {
    const CRntString CGlobalRntStringsMng::*pMember;
    const char* pName;
    const char* pText;
};

// The members in declaration order (their texts are checked against lists typed here).
const std::vector<SEntry>& Entries() {
    // KEY_STRING is defined just for this include and turns each list line into an initialiser:
    // KEY_STRING(m_sINPUT, "INPUT") would become {&CGlobalRntStringsMng::m_sINPUT, "m_sINPUT",
    // "INPUT"}. The vector is built on the first call and shared by later ones.
    static const std::vector<SEntry> entries = {
#define KEY_STRING(member, text) {&CGlobalRntStringsMng::member, #member, text},
#include "base/keys/KeyStrings.inc"
#undef KEY_STRING
    };
    return entries;
}

class KeyStringTable : public ::testing::Test {
protected:
    // Destroys the table after each test, so the next one builds its own. The singleton test
    // relies on this when it expects a null pointer at its start.
    void TearDown() override { CGlobalRntStringsMng::DestroyInstance(); }
};

TEST_F(KeyStringTable, EveryMemberIsBuiltWithItsLengthAndHash) {
    const auto& entries = Entries();
    // This counts the included list lines and the next check the table's own constant, so both
    // numbers must change with the list.
    ASSERT_EQ(entries.size(), 2014u);
    EXPECT_EQ(CGlobalRntStringsMng::kNumStrings, 2014);

    CGlobalRntStringsMng* table = CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(table, nullptr);
    for (const SEntry& e : entries) {
        const CRntString& s = table->*e.pMember;
        ASSERT_NE(s.GetText(), nullptr) << e.pName;
        // Length and hash are worked out again from the stored text, so these checks catch a stale
        // value but not a wrong text.
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(std::strlen(s.GetText()))) << e.pName;
        EXPECT_EQ(s.GetHash(), CRntString::HashText(s.GetText())) << e.pName;
    }
}

TEST_F(KeyStringTable, MembersHoldTheirExactTexts) {
    // Byte for byte, letter case, spaces and marks included.
    const SEntry expected[] = {
        {&CGlobalRntStringsMng::m_sEmptyText, "m_sEmptyText", ""},
        {&CGlobalRntStringsMng::m_sSubtitleArea, "m_sSubtitleArea", "SubtitleArea"},
        {&CGlobalRntStringsMng::m_sINPUT, "m_sINPUT", "INPUT"},
        {&CGlobalRntStringsMng::m_sATTACK, "m_sATTACK", "ATTACK"},
        {&CGlobalRntStringsMng::m_sattack, "m_sattack", "attack"},
        {&CGlobalRntStringsMng::m_sFX_2, "m_sFX_2", "FX"},
        {&CGlobalRntStringsMng::m_sDC_Root_Controlled, "m_sDC_Root_Controlled", "DC_Root Controlled"},
        {&CGlobalRntStringsMng::m_sTweak_CharClass_Props, "m_sTweak_CharClass_Props", "Tweak CharClass Props"},
        {&CGlobalRntStringsMng::m_sVertical_Offset, "m_sVertical_Offset", "Vertical Offset"},
        {&CGlobalRntStringsMng::m_sHash_HELP_USABLE, "m_sHash_HELP_USABLE", "#HELP_USABLE"},
    };
    CGlobalRntStringsMng* table = CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(table, nullptr);
    // This compare is case-sensitive, which tells ATTACK from attack; pName only labels a failure.
    for (const SEntry& e : expected) EXPECT_STREQ((table->*e.pMember).GetText(), e.pText) << e.pName;
}

TEST_F(KeyStringTable, KeepsTheFixedOrder) {
    const auto& entries = Entries();
    CGlobalRntStringsMng* table = CGlobalRntStringsMng::GetInstance();

    // Members lie in memory in list order, so declaration, construction and list agree.
    for (size_t i = 1; i < entries.size(); ++i) {
        // Checking neighbours is enough, as rising steps put the whole list in order. The
        // addresses are compared as integers, and C++ constructs members in the order they are
        // declared.
        auto prev = reinterpret_cast<uintptr_t>(&(table->*entries[i - 1].pMember));
        auto cur = reinterpret_cast<uintptr_t>(&(table->*entries[i].pMember));
        ASSERT_LT(prev, cur) << entries[i].pName;
    }

    EXPECT_TRUE(table->m_sEmptyText.IsEmpty());
    EXPECT_TRUE(table->m_sEmptyText.HasText());  // the empty text, not a string without text

    // The first entry of each family and the last of the list.
    const std::map<size_t, const char*> positions = {
        {0, ""},
        {1, "SubtitleArea"},
        {2, "#"},
        {3, "INPUT"},
        {15, "LIFE"},
        {59, "PXDROP"},
        {60, "Z"},
        {118, "DC_Root Controlled"},
        {129, "ITEM_RISING_STRIKE"},
        {162, "Is Hanging"},
        {639, "shield"},
        {1178, "ColorG"},
        {1950, "FXForcePool"},
        {1951, "Condition3"},
        {2013, "CanDoAttack3"},
    };
    for (const auto& [index, text] : positions) {
        // Indexes count from 0, so 2013 is the last of 2014 entries. An entry added or removed in
        // the middle shifts the ones after it, and the positions above must move with them.
        EXPECT_STREQ((table->*entries[index].pMember).GetText(), text) << "entry " << index;
    }
}

TEST_F(KeyStringTable, OnlyFxIsListedTwice) {
    CGlobalRntStringsMng* table = CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(table, nullptr);
    std::map<std::string, std::vector<std::string>> byText;
    // Groups the member names by text, in list order. The keys are case-sensitive, so ATTACK and
    // attack stay apart, and 2014 entries with one text shared by two give 2013 groups.
    for (const SEntry& e : Entries()) byText[(table->*e.pMember).GetText()].push_back(e.pName);
    EXPECT_EQ(byText.size(), 2013u);
    for (const auto& [text, names] : byText) {
        if (text == "FX") {
            EXPECT_EQ(names, (std::vector<std::string>{"m_sFX", "m_sFX_2"}));
        } else {
            EXPECT_EQ(names.size(), 1u) << "\"" << text << "\" listed more than once";
        }
    }
    EXPECT_NE(&table->m_sFX, &table->m_sFX_2);
    EXPECT_TRUE(table->m_sFX == table->m_sFX_2);
}

TEST_F(KeyStringTable, MembersCompareAsKeys) {
    CGlobalRntStringsMng* table = CGlobalRntStringsMng::GetInstance();
    EXPECT_TRUE(table->m_sLIFE == "Life");  // text compare ignores case
    EXPECT_TRUE(table->m_sLIFE == CRntString("LIFE"));
    EXPECT_FALSE(table->m_sLIFE == CRntString("Life"));  // string compare checks the raw-byte hash first
    EXPECT_FALSE(table->m_sATTACK == table->m_sattack);  // two members differing only in case
    // Raw text on the right picks the compare that ignores case, so two spellings that differ as
    // strings one line above are equal here.
    EXPECT_TRUE(table->m_sATTACK == "attack");
}

TEST_F(KeyStringTable, SingletonIsCreatedOnceAndRebuiltAfterDestruction) {
    EXPECT_EQ(CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    // Counted before the table exists, so the table and its buffers are not in the number, and the
    // count after DestroyInstance must come back to it.
    const size_t uBlocksBefore = base::mem::GetGlobalAllocator()->GetBlockCount();
    CGlobalRntStringsMng* first = CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CGlobalRntStringsMng::GetInstance(), first);
    EXPECT_EQ(CGlobalRntStringsMng::GetInstancePtr(), first);

    // From here on first points to a destroyed table and must not be read.
    CGlobalRntStringsMng::DestroyInstance();
    EXPECT_EQ(CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::mem::GetGlobalAllocator()->GetBlockCount(), uBlocksBefore);  // every buffer freed
    CGlobalRntStringsMng* second = CGlobalRntStringsMng::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->m_sSubtitleArea.GetText(), "SubtitleArea");
    EXPECT_STREQ(second->m_sHash_HELP_USABLE.GetText(), "#HELP_USABLE");
}

}  // namespace
