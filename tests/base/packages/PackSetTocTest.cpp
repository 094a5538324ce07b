// Pack-set descriptors and the table of contents: parsing, lookups and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/global/Crc32.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/packages/DeviceToc.h"
#include "base/packages/PackSetManager.h"
#include "tools/common/LittleEndian.h"
#include "tools/pkg/PackSetWriter.h"
#include "tools/pkg/TocWriter.h"

using base::file::CAutoManagedBuffer;
using base::global::CRntList;
using base::global::CStrId;
using base::packages::CDeviceToc;
using base::packages::CPackSetManager;
using tools::pkg::CPackSetWriter;
using tools::pkg::CTocWriter;

namespace {

// A buffer holding a copy of the bytes.
struct SBytes {
    // Asks for 4-byte alignment and fills the buffer in the body. The tests pass a temporary
    // SBytes to Load, and it dies at the end of that statement, so later lookups work only on what
    // the loader kept for itself.
    explicit SBytes(const std::vector<uint8_t>& bytes)
        : buffer(static_cast<uint32_t>(bytes.size()), nullptr, 4, base::mem::E_ALLOC_APP) {
        // An empty vector has nothing to copy, so a zero-size buffer is never asked for its data.
        if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer.GetData()));
    }
    CAutoManagedBuffer buffer;
};

// The package names of a set joined by spaces, or "<unknown>".
std::string Names(const CPackSetManager& sets, const char* pSet) {
    CRntList<CStrId> names;
    // A set that exists but lists no packages falls through to an empty text, so "" and
    // "<unknown>" keep the two cases apart.
    if (!sets.GetPackNames(CStrId(pSet), names)) return "<unknown>";
    std::string text;
    for (const CStrId& name : names) text += (text.empty() ? "" : " ") + std::string(name.CStr());
    return text;
}

// Hashes the characters without the terminating zero and with their case unchanged. The table
// lookups below rely on this being the same number CStrId gives for the text.
uint32_t Key(const char* pName) { return base::global::ComputeCrc32(static_cast<uint32_t>(strlen(pName)), pName); }

TEST(PackSetManagerTest, SetsResolveToSharedPackageNames) {
    CPackSetManager empty;
    CPackSetWriter none;
    EXPECT_TRUE(empty.Load(SBytes(none.Build()).buffer));
    EXPECT_EQ(0, empty.GetSetCount());
    EXPECT_EQ("<unknown>", Names(empty, "anything"));

    CPackSetWriter writer;
    ASSERT_TRUE(writer.AddSet("level1", {"common.pkg", "level1.pkg"}));
    ASSERT_TRUE(writer.AddSet("level2", {"common.pkg", "level2.pkg"}));
    ASSERT_TRUE(writer.AddSet("nothing", {}));
    // The repeated name is accepted and counted as a set, though a lookup never reaches it. Its
    // package still counts as a name: common, level1, level2 and shadowed make the 4 expected
    // below.
    ASSERT_TRUE(writer.AddSet("level1", {"shadowed.pkg"}));
    CPackSetManager sets;
    ASSERT_TRUE(sets.Load(SBytes(writer.Build()).buffer));
    EXPECT_EQ(4, sets.GetSetCount());
    EXPECT_EQ("common.pkg level1.pkg", Names(sets, "level1"));  // the first of two equal names
    EXPECT_EQ("common.pkg level2.pkg", Names(sets, "level2"));
    EXPECT_EQ("", Names(sets, "nothing"));
    EXPECT_EQ("<unknown>", Names(sets, "LEVEL1"));
    EXPECT_EQ(4u, sets.GetPackNameCount());  // common.pkg once

    CRntList<CStrId> a;
    CRntList<CStrId> b;
    sets.GetPackNames(CStrId("level1"), a);
    sets.GetPackNames(CStrId("level2"), b);
    EXPECT_EQ(a.GetHead()->m_value, b.GetHead()->m_value);

    // A second load adds to what is there.
    CPackSetWriter more;
    // level2.pkg is known from the first load, so this adds a set but no package name and the name
    // count stays at 4.
    ASSERT_TRUE(more.AddSet("extra", {"level2.pkg"}));
    ASSERT_TRUE(sets.Load(SBytes(more.Build()).buffer));
    EXPECT_EQ("level2.pkg", Names(sets, "extra"));
    EXPECT_EQ(4u, sets.GetPackNameCount());
}

// Cuts one good descriptor at chosen points, then feeds two hand-built ones. Load reports failure
// in each damaged case, yet whatever was read before the damage stays available.
TEST(PackSetManagerTest, ShortAndOverlongDescriptorsKeepWhatCameBefore) {
    CPackSetWriter writer;
    ASSERT_TRUE(writer.AddSet("first", {"a.pkg"}));
    ASSERT_TRUE(writer.AddSet("second", {"b.pkg", "c.pkg"}));
    std::vector<uint8_t> whole = writer.Build();
    // "second" starts after 12 header bytes and first's 4+5+4+4+5 bytes.
    const size_t second = 12 + 22;

    struct SCase {
        const char* pWhat;
        size_t uKeep;
        bool bOk;
        const char* pFirst;
        const char* pSecond;
    };
    // second is 34 and the whole is 66 bytes. Keeping 40 leaves a length and only "se", so the set
    // is unknown. Keeping 44 completes the name but not the package count: the set is registered
    // by then and answers "". Keeping 64 cuts c.pkg after 3 of its 5 bytes, leaving b.pkg alone.
    const SCase cases[] = {
        {"header only", 8, false, "<unknown>", "<unknown>"},
        {"count only", 12, false, "<unknown>", "<unknown>"},
        {"inside the second name", second + 6, false, "a.pkg", "<unknown>"},
        {"without the second count", second + 10, false, "a.pkg", ""},
        {"inside the last package name", whole.size() - 2, false, "a.pkg", "b.pkg"},
        {"whole", whole.size(), true, "a.pkg", "b.pkg c.pkg"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pWhat);
        CPackSetManager sets;
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.uKeep));
        EXPECT_EQ(c.bOk, sets.Load(SBytes(bytes).buffer));
        EXPECT_EQ(c.pFirst, Names(sets, "first"));
        EXPECT_EQ(c.pSecond, Names(sets, "second"));
    }

    // A name longer than 255 bytes is refused, not copied: reading stops there.
    std::vector<uint8_t> bytes(8, 0);
    // After 8 header bytes comes the number of sets, then for each set a name length, the name, a
    // package count and the packages in the same length-and-text form.
    tools::AppendWord(&bytes, 2);
    tools::AppendWord(&bytes, 2);
    bytes.insert(bytes.end(), {'o', 'k'});
    tools::AppendWord(&bytes, 1);
    tools::AppendWord(&bytes, 300);
    bytes.insert(bytes.end(), 300, 'x');
    // This second set is well formed. It would be found if the reader skipped the 300 bytes and
    // went on, so its absence shows that reading ended.
    tools::AppendWord(&bytes, 4);
    bytes.insert(bytes.end(), {'l', 'a', 't', 'e'});
    tools::AppendWord(&bytes, 0);
    CPackSetManager sets;
    EXPECT_FALSE(sets.Load(SBytes(bytes).buffer));
    EXPECT_EQ("", Names(sets, "ok"));
    EXPECT_EQ("<unknown>", Names(sets, "late"));
    EXPECT_EQ(0u, sets.GetPackNameCount());

    // A count of sets far beyond the bytes stops at the end.
    std::vector<uint8_t> huge(8, 0);
    // The data ends right after this count, so the number of bytes, not the count, has to end the
    // loop.
    tools::AppendWord(&huge, 0xFFFFFFFFu);
    CPackSetManager none;
    EXPECT_FALSE(none.Load(SBytes(huge).buffer));
    EXPECT_EQ(0, none.GetSetCount());
}

TEST(PackSetWriterTest, RefusesNamesTheReaderCannotHold) {
    CPackSetWriter writer;
    EXPECT_FALSE(writer.AddSet(std::string(256, 's'), {}));
    // One bad package refuses the whole set. The count of 1 further down shows that none of the
    // three refused calls left a partial set behind.
    EXPECT_FALSE(writer.AddSet("ok", {std::string(256, 'p')}));
    EXPECT_FALSE(writer.AddSet("", {"a.pkg"}));
    // 255 bytes is the longest name accepted, and it has to survive the trip through the reader
    // too.
    EXPECT_TRUE(writer.AddSet(std::string(255, 's'), {std::string(255, 'p')}));
    EXPECT_EQ(1u, writer.GetCount());
    CPackSetManager sets;
    EXPECT_TRUE(sets.Load(SBytes(writer.Build()).buffer));
    EXPECT_EQ(std::string(255, 'p'), Names(sets, std::string(255, 's').c_str()));
}

TEST(DeviceTocTest, RecordsAndDamagedTables) {
    CTocWriter writer;
    ASSERT_TRUE(writer.AddFile("system/a.lc", 10));
    ASSERT_TRUE(writer.AddFile("textures/b.dds", 2000));
    // The repeat returns true although nothing is added: the image stays at two records of 8
    // bytes, a key and a size.
    ASSERT_TRUE(writer.AddFile("system/a.lc", 99));  // listed once, the first size kept
    std::vector<uint8_t> bytes = writer.Build();
    ASSERT_EQ(16u, bytes.size());

    CDeviceToc toc;
    EXPECT_FALSE(toc.IsLoaded());
    ASSERT_TRUE(toc.Load(SBytes(bytes).buffer));
    EXPECT_TRUE(toc.IsLoaded());
    EXPECT_EQ(10u, toc.Find(Key("system/a.lc"))->m_uSize);
    EXPECT_EQ(2000u, toc.Find(Key("textures/b.dds"))->m_uSize);
    EXPECT_TRUE(toc.Contains(CStrId("textures/b.dds").GetCrc()));
    EXPECT_FALSE(toc.Contains(Key("SYSTEM/A.LC")));

    // Two records of one key: the first gives the size.
    std::vector<uint8_t> twice = bytes;
    tools::AppendWord(&twice, Key("system/a.lc"));
    tools::AppendWord(&twice, 5);
    // Loading replaces the table instead of adding to it: the count becomes 3, not 5. Both records
    // of the repeated key are counted, although Find gives only the first.
    ASSERT_TRUE(toc.Load(SBytes(twice).buffer));
    EXPECT_EQ(10u, toc.Find(Key("system/a.lc"))->m_uSize);
    EXPECT_EQ(3, toc.GetCount());

    // 12 bytes: rejected whole, although the first record is complete; the old content is gone.
    std::vector<uint8_t> twelve(bytes.begin(), bytes.begin() + 12);
    EXPECT_FALSE(toc.Load(SBytes(twelve).buffer));
    EXPECT_FALSE(toc.IsLoaded());
    EXPECT_EQ(0, toc.GetCount());

    // 0 bytes: an empty loaded table.
    EXPECT_TRUE(toc.Load(SBytes({}).buffer));
    EXPECT_TRUE(toc.IsLoaded());
    EXPECT_EQ(0, toc.GetCount());
    EXPECT_EQ(nullptr, toc.Find(Key("system/a.lc")));
    // Clear also takes back the loaded state, which an empty table alone does not.
    toc.Clear();
    EXPECT_FALSE(toc.IsLoaded());
}

}  // namespace
