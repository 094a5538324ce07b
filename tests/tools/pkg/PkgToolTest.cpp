// The package, table-of-contents and pack-set writers, and the pkg_tool command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/global/Crc32.h"
#include "tools/pkg/PackSetWriter.h"
#include "tools/pkg/PkgWriter.h"
#include "tools/pkg/TocWriter.h"

namespace fs = std::filesystem;
using tools::pkg::CPackSetWriter;
using tools::pkg::CPkgWriter;
using tools::pkg::CTocWriter;

namespace {

// Checks three binary writers, for packages, tables of contents and pack sets, both directly and
// through the pkg_tool command line. Packages are decoded with Word and read back through
// ReadPackTable, while the tool's files are compared with known keys and sizes or with the bytes
// of a writer run in the test. The command-line test is a chain: the package it writes first is a
// source for the table of contents, so the order of its steps matters.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The key is the CRC-32 of the name's bytes without a closing zero; hashing the terminator as well
// would give a different key.
uint32_t Key(const std::string& name) {
    return base::global::ComputeCrc32(static_cast<uint32_t>(name.size()), name.data());
}

class PkgToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::current_path() / "scratch" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The temporary stream closes at the end of its statement, so the bytes are on disk before a
    // tool run reads them. Binary mode keeps line endings as given.
    void Put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((m_dir / rel).parent_path());
        std::ofstream(m_dir / rel, std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty vector, so a missing output shows up as a size
    // or content mismatch.
    std::vector<uint8_t> Get(const std::string& rel) {
        std::ifstream in(m_dir / rel, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Returns the raw status of std::system, not the exit code, so callers may compare it with
    // zero and nothing finer.
    int Run(const std::string& args) {
        std::string command = std::string(PKG_TOOL_PATH) + " " + args + " > /dev/null 2>&1";
        return std::system(command.c_str());
    }
    std::string Path(const std::string& rel) { return (m_dir / rel).string(); }
    fs::path m_dir;
};

// The records are laid out as in a pack image, 1032 bytes each after a 12-byte header, but the
// data of an entry starts at a multiple of 128. The table ends at 3108, so the first possible
// start is 3200.
TEST_F(PkgToolTest, PackageLayoutAlignsEntriesAndRefusesBadNames) {
    CPkgWriter writer;
    ASSERT_TRUE(writer.AddEntry("a.bin", "abc", 3));
    ASSERT_TRUE(writer.AddEntry("dir/b.bin", "", 0));
    ASSERT_TRUE(writer.AddEntry("c.bin", "0123456789", 10));
    EXPECT_FALSE(writer.AddEntry("a.bin", "again", 5));  // same key: only the first could be read
    EXPECT_FALSE(writer.AddEntry("", "x", 1));
    EXPECT_FALSE(writer.AddEntry(std::string(1024, 'n'), "x", 1));
    // The three refused calls must leave no trace in the count.
    EXPECT_EQ(3u, writer.GetCount());
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Build(&image));
    EXPECT_EQ(8u + 1032u * 3, Word(image, 0));
    EXPECT_EQ(3u, Word(image, 8));
    uint32_t previousEnd = 12 + 1032 * 3;
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t start = Word(image, 12 + 1032 * i + 1024);
        uint32_t end = Word(image, 12 + 1032 * i + 1028);
        EXPECT_EQ(0u, start % 128) << i;
        // Starts may not fall before the end of the previous entry, or of the table for the first
        // one, so padding is allowed but overlap is not.
        EXPECT_GE(start, previousEnd);
        EXPECT_LE(end, image.size());
        previousEnd = end;
    }
    uint32_t cStart = Word(image, 12 + 1032 * 2 + 1024);
    EXPECT_EQ("0123456789", std::string(image.begin() + cStart, image.begin() + cStart + 10));

    std::ofstream(m_dir / "p.pkg", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::vector<std::pair<std::string, uint32_t>> entries;
    std::string error;
    ASSERT_TRUE(tools::pkg::ReadPackTable(Path("p.pkg"), &entries, &error));
    // The reader reports sizes, not offsets: end minus start, which drops the padding and gives 0
    // for the empty entry.
    EXPECT_EQ((std::vector<std::pair<std::string, uint32_t>>{{"a.bin", 3}, {"dir/b.bin", 0}, {"c.bin", 10}}), entries);
    image.pop_back();  // the last entry now runs past the end
    std::ofstream(m_dir / "cut.pkg", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    entries.clear();
    EXPECT_FALSE(tools::pkg::ReadPackTable(Path("cut.pkg"), &entries, &error));
}

TEST_F(PkgToolTest, CommandLineWritesAllThreeFiles) {
    Put("src/system/a.lc", "chunk");
    Put("src/textures/b.dds", "texture!");
    Put("loose/readme.txt", "12");
    // Names are taken relative to the folder given, so "src" itself does not appear in them.
    ASSERT_EQ(0, Run("pkg " + Path("system.pkg") + " " + Path("src")));
    std::vector<std::pair<std::string, uint32_t>> entries;
    std::string error;
    ASSERT_TRUE(tools::pkg::ReadPackTable(Path("system.pkg"), &entries, &error)) << error;
    EXPECT_EQ((std::vector<std::pair<std::string, uint32_t>>{{"system/a.lc", 5}, {"textures/b.dds", 8}}), entries);

    ASSERT_EQ(0, Run("toc " + Path("files.toc") + " " + Path("system.pkg") + " " + Path("loose")));
    std::vector<uint8_t> toc = Get("files.toc");
    // A row is 8 bytes, the name's key and then the size. Two package entries and one loose file
    // make 24 bytes, with the loose file's row at 16.
    ASSERT_EQ(24u, toc.size());
    EXPECT_EQ(Key("system/a.lc"), Word(toc, 0));
    EXPECT_EQ(5u, Word(toc, 4));
    EXPECT_EQ(Key("readme.txt"), Word(toc, 16));
    EXPECT_EQ(2u, Word(toc, 20));

    // The comment and the blank line add no set, whereas a name with nothing after its colon is a
    // valid set without packages.
    Put("sets.txt", "# pack sets\nlevel1: common.pkg level1.pkg\n\nempty:\n");
    ASSERT_EQ(0, Run("bpsi " + Path("sets.bpsi") + " " + Path("sets.txt")));
    CPackSetWriter expected;
    ASSERT_TRUE(expected.AddSet("level1", {"common.pkg", "level1.pkg"}));
    ASSERT_TRUE(expected.AddSet("empty", {}));
    EXPECT_EQ(expected.Build(), Get("sets.bpsi"));

    // Bad input: a line without a set name, an overlong package name, a missing source.
    Put("bad.txt", "no colon here\n");
    EXPECT_NE(0, Run("bpsi " + Path("bad.bpsi") + " " + Path("bad.txt")));
    Put("long.txt", "s: " + std::string(256, 'p') + "\n");
    EXPECT_NE(0, Run("bpsi " + Path("long.bpsi") + " " + Path("long.txt")));
    EXPECT_NE(0, Run("toc " + Path("x.toc") + " " + Path("nothing.pkg")));
    EXPECT_NE(0, Run("unknown " + Path("x")));
}

TEST_F(PkgToolTest, TocKeepsTheFirstSizeOfAName) {
    CTocWriter writer;
    ASSERT_TRUE(writer.AddFile("a", 1));
    // A repeated name is accepted but adds no row: the result stays at 8 bytes and keeps size 1.
    // The package writer differs, as it refuses the repeat.
    ASSERT_TRUE(writer.AddFile("a", 2));
    EXPECT_FALSE(writer.AddFile("", 3));
    std::vector<uint8_t> bytes = writer.Build();
    ASSERT_EQ(8u, bytes.size());
    EXPECT_EQ(1u, Word(bytes, 4));
}

}  // namespace
