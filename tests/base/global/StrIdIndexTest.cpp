// Ids of many texts: the table finds held texts without their CRC and keeps
// every entry findable by its CRC as well, through growth and releases.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/global/Crc32.h"
#include "base/global/StrId.h"
#include "base/global/StrIdTable.h"

using namespace base::global;

namespace {

const TStrData* ByCrc(const std::string& text) {
    CStrIdTable* table = CStrIdTable::Get();
    CStrIdTable::CExclusive exclusive(*table);
    return table->FindEntry(ComputeCrc32(uint32_t(text.size()), text.data()), text.c_str(), int32_t(text.size()));
}

}  // namespace

TEST(StrIdIndex, ManyTextsStayUniqueThroughGrowthAndReleases) {
    // More texts than the side index first holds, sharing long prefixes and
    // differing in one byte or in letter case.
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        std::string t = "maps/levels/RoomA/entities/Guard_" + std::to_string(i);
        if (i % 3 == 0) t[5] = 'L';
        texts.push_back(t);
    }
    std::vector<std::unique_ptr<CStrId>> ids;
    for (const std::string& t : texts) ids.push_back(std::make_unique<CStrId>(t.c_str()));
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_STREQ(ids[i]->GetText(), texts[i].c_str());
        ASSERT_EQ(ByCrc(texts[i]), ids[i]->GetData()) << texts[i];
    }
    // Every other one goes; the rest are still found, with one more reference each.
    for (size_t i = 0; i < ids.size(); i += 2) ids[i].reset();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(ByCrc(texts[i]), nullptr) << texts[i];
            continue;
        }
        CStrId again(texts[i].c_str());
        ASSERT_EQ(again, *ids[i]) << texts[i];
        EXPECT_EQ(again.GetRefCount(), 2);
    }
    // The released ones come back as new entries with a count of 1, found by CRC too.
    for (size_t i = 0; i < texts.size(); i += 2) {
        ids[i] = std::make_unique<CStrId>(texts[i].c_str());
        EXPECT_EQ(ids[i]->GetRefCount(), 1);
        EXPECT_EQ(ByCrc(texts[i]), ids[i]->GetData());
    }
    // A text given with a length, and a text that is a prefix of a held one, are their own ids.
    {
        CStrId part(texts[1].c_str(), int32_t(texts[1].size()) - 1);
        EXPECT_NE(part, *ids[1]);
        EXPECT_EQ(part.GetLength(), int32_t(texts[1].size()) - 1);
        CStrId whole(texts[1].c_str(), int32_t(texts[1].size()));
        EXPECT_EQ(whole, *ids[1]);
    }
    ids.clear();
    for (const std::string& t : texts) EXPECT_EQ(ByCrc(t), nullptr) << t;
}

TEST(StrIdIndex, TextsOfEveryLengthDifferingInOneByteAreTheirOwnIds) {
    // Every length the fast hash reads in its own way (none, three bytes, four
    // and eight overlapping, sixteen a step and the overlapping last sixteen),
    // each text beside the ones that differ from it in one place only.
    std::vector<std::string> texts;
    for (size_t n = 0; n <= 50; ++n) {
        std::string base(n, 'a');
        for (size_t i = 0; i < n; ++i) base[i] = char('a' + (i * 7) % 26);
        texts.push_back(base);
        for (size_t at = 0; at < n; ++at) {
            std::string other = base;
            other[at] = char(other[at] ^ 0x20);
            texts.push_back(other);
        }
    }
    std::vector<std::unique_ptr<CStrId>> ids;
    for (const std::string& t : texts) ids.push_back(std::make_unique<CStrId>(t.c_str(), int32_t(t.size())));
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(ids[i]->GetLength(), int32_t(texts[i].size()));
        if (texts[i].empty()) {
            EXPECT_TRUE(ids[i]->IsEmpty());
            continue;
        }
        ASSERT_STREQ(ids[i]->GetText(), texts[i].c_str());
        EXPECT_EQ(ids[i]->GetRefCount(), 1) << texts[i];
        CStrId again(texts[i].c_str());
        EXPECT_EQ(again, *ids[i]) << texts[i];
        EXPECT_EQ(ByCrc(texts[i]), ids[i]->GetData()) << texts[i];
    }
}

namespace {

// Interns texts of one size until the table's arena is full; the number that fit.
size_t FillTable(size_t uTextBytes, char cFill, std::vector<CStrId>& ids) {
    for (int i = 0; i < 200000; ++i) {
        std::string text(uTextBytes, cFill);
        const std::string number = std::to_string(i);
        text.replace(0, number.size(), number);
        CStrId id(text.c_str());
        if (id.IsEmpty()) return ids.size();
        ids.push_back(id);
    }
    return ids.size();
}

}  // namespace

// Dropped entries wait for new texts of their size; texts of another size get
// their room back once the arena is full, and every text stays findable (the
// indexes that could not grow are gone by then).
TEST(StrIdIndex, DroppedEntriesGiveTheirRoomToTextsOfAnotherSize) {
    std::vector<CStrId> ids;
    const size_t large = FillTable(200, 'w', ids);
    ASSERT_GT(large, 5000u);
    EXPECT_STREQ(ids[7].GetText(), ("7" + std::string(199, 'w')).c_str());
    ids.clear();
    const size_t small = FillTable(100, 'v', ids);
    // Without the waiting blocks back in the full arena hardly one would fit (the
    // heap's block records, which the dictionary's elements between the holes
    // also take, bound how many more).
    EXPECT_GT(small, large / 4) << "the larger texts' blocks went back to the table's allocator";
    for (size_t i : {size_t{0}, small / 2, small - 1}) {
        const std::string number = std::to_string(i);
        std::string text(100, 'v');
        text.replace(0, number.size(), number);
        EXPECT_EQ(ByCrc(text), ids[i].GetData()) << text;
        EXPECT_EQ(CStrId(text.c_str()), ids[i]) << text;
    }
    ids.clear();
    CStrId again(("7" + std::string(199, 'w')).c_str());
    EXPECT_EQ(again.GetRefCount(), 1);
}
