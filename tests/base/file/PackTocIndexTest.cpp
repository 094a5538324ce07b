// Table look-ups over many entries, repeated names and colliding index slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/PackToc.h"
#include "base/global/Crc32.h"
#include "base/global/StrId.h"

using base::file::CPackToc;

namespace {

// Stores the lowest byte first: 0x01020304 becomes 04 03 02 01. The vector is not grown, so at + 4
// must lie within it.
void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A table of the given names; entry i covers bytes [i, i + 1) after the table.
std::vector<uint8_t> TableOf(const std::vector<std::string>& names) {
    size_t tableBytes = CPackToc::kHeaderBytes + CPackToc::kEntryBytes * names.size();
    // The zero fill ends each name, so a name must be shorter than kNameBytes. The bytes after the
    // table leave room for one byte per entry and one spare.
    std::vector<uint8_t> out(tableBytes + names.size() + 1, 0);
    PutWord(out, 0, uint32_t(8 + CPackToc::kEntryBytes * names.size()));
    PutWord(out, 8, uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        size_t at = CPackToc::kHeaderBytes + CPackToc::kEntryBytes * i;
        std::memcpy(out.data() + at, names[i].data(), names[i].size());
        // Start and end are counted from the beginning of the image, and each entry has a start of
        // its own. A test can therefore tell from m_uOffset alone which entry answered.
        PutWord(out, at + CPackToc::kNameBytes, uint32_t(tableBytes + i));
        PutWord(out, at + CPackToc::kNameBytes + 4, uint32_t(tableBytes + i + 1));
    }
    return out;
}

}  // namespace

TEST(PackTocIndex, EveryNameFoundAndTheFirstOfARepeatedNameWins) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("obj/file_" + std::to_string(i) + ".dat");
    // This is entry 300. The loop below expects the offset of entry 7 for the name, so a later
    // duplicate must not replace the earlier one.
    names.push_back("obj/file_7.dat");  // a repeated name: the first entry answers
    // "plumless" is entry 301 and "buckeroo" entry 302. Find sees only the CRC, which is the same
    // for both, so both lookups give the offset of 301.
    names.push_back("plumless");        // two names with one CRC: the first answers
    names.push_back("buckeroo");
    std::vector<uint8_t> image = TableOf(names);
    base::file::CAutoManagedBuffer buffer(static_cast<uint32_t>(image.size()), nullptr, 4, 4);
    std::memcpy(buffer.GetData(), image.data(), image.size());
    CPackToc toc;
    ASSERT_TRUE(toc.Load(buffer));
    size_t tableBytes = CPackToc::kHeaderBytes + CPackToc::kEntryBytes * names.size();
    for (size_t i = 0; i < 300; ++i) {
        const CPackToc::SEntry* pEntry = toc.Find(base::global::CStrId(names[i].c_str()).GetCrc());
        ASSERT_NE(pEntry, nullptr) << names[i];
        EXPECT_EQ(pEntry->m_uOffset, tableBytes + i) << names[i];
    }
    EXPECT_EQ(toc.Find(base::global::CStrId("plumless").GetCrc())->m_uOffset, tableBytes + 301);
    EXPECT_EQ(toc.Find(base::global::CStrId("buckeroo").GetCrc())->m_uOffset, tableBytes + 301);
    // Near misses: a number one past the last, a name in other letter case and a bare prefix of
    // existing names.
    for (const char* pszMissing : {"obj/file_300.dat", "OBJ/FILE_1.DAT", "", "obj"})
        EXPECT_EQ(toc.Find(base::global::CStrId(pszMissing).GetCrc()), nullptr) << pszMissing;
    // Reloading and clearing leave no stale answers.
    toc.Clear();
    EXPECT_EQ(toc.Find(base::global::CStrId(names[0].c_str()).GetCrc()), nullptr);
    ASSERT_TRUE(toc.Load(buffer));
    EXPECT_NE(toc.Find(base::global::CStrId(names[0].c_str()).GetCrc()), nullptr);
}
