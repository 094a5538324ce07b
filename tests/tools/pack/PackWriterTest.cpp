// The pack writer: the image layout, its name rules, lists, and the command-line tool.
#include "tools/pack/PackWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using tools::pack::CPackWriter;
namespace fs = std::filesystem;

namespace {

// Checks the pack image byte by byte against a fixed layout, then the ways of filling a writer:
// single entries, a folder, a list file and the command-line tool. The fixture builds a small
// source tree, the writers read it, and the tests decode the built image with Word, which takes
// the lowest byte first whatever the host's byte order. The tool is judged by its exit code and by
// comparing its output with an image built in the test process, so both must lay out files
// identically.
uint32_t Word(const std::vector<uint8_t>& image, size_t at) {
    return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
           uint32_t(image[at + 3]) << 24;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PackWriterTest : public ::testing::Test {
protected:
    // The folder is named after the test alone, so tests sharing a working directory need
    // different names. Clearing it first removes what an aborted run left behind, which would
    // otherwise turn up as extra entries in AddFolder.
    void SetUp() override {
        m_dir = fs::current_path() / "scratch" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "src" / "sub");
        std::ofstream(m_dir / "src" / "b.txt") << "bee";
        std::ofstream(m_dir / "src" / "a.bin") << "ay";
        std::ofstream(m_dir / "src" / "sub" / "c.dat") << "sea";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// A 12-byte header is followed by one 1032-byte record per entry: a 1024-byte name field, then the
// start and end offsets. With three entries the data begins at 12 + 3096 = 3108 and the seven data
// bytes end the image at 3115.
TEST_F(PackWriterTest, ImageLayout) {
    CPackWriter writer;
    ASSERT_TRUE(writer.AddEntry("first", "12345", 5));
    ASSERT_TRUE(writer.AddEntry("dir/second", "", 0));
    ASSERT_TRUE(writer.AddEntry("third", "xy", 2));
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Build(&image));
    const uint32_t uTable = 12 + 1032 * 3;
    ASSERT_EQ(uTable + 7, image.size());
    // The first word counts the bytes after itself up to the data: 3108 - 4 = 3104.
    EXPECT_EQ(8u + 1032 * 3, Word(image, 0));
    EXPECT_EQ(0u, Word(image, 4));
    EXPECT_EQ(3u, Word(image, 8));
    struct {
        const char* name;
        // Offsets are absolute and the data is packed without gaps, so the empty entry starts and
        // ends at 3113, where "third" begins.
        uint32_t uStart, uEnd;
    } expected[] = {
        {"first", uTable, uTable + 5}, {"dir/second", uTable + 5, uTable + 5}, {"third", uTable + 5, uTable + 7}};
    for (size_t i = 0; i < 3; ++i) {
        size_t at = 12 + 1032 * i;
        std::string name(reinterpret_cast<const char*>(image.data() + at), 1024);
        EXPECT_EQ(std::string(expected[i].name), name.c_str());
        // The rest of the name field must be zeros, 1019 of them after "first", so no stray memory
        // reaches the image.
        EXPECT_EQ(std::string(1024 - std::strlen(expected[i].name), '\0'), name.substr(std::strlen(expected[i].name)));
        EXPECT_EQ(expected[i].uStart, Word(image, at + 1024));
        EXPECT_EQ(expected[i].uEnd, Word(image, at + 1028));
    }
    EXPECT_EQ(std::string("12345xy"), std::string(image.begin() + uTable, image.end()));
}

TEST_F(PackWriterTest, NameRules) {
    CPackWriter writer;
    EXPECT_FALSE(writer.AddEntry("", "x", 1));
    // The field holds 1024 bytes including the closing zero, so 1023 is the longest name accepted.
    EXPECT_FALSE(writer.AddEntry(std::string(1024, 'n'), "x", 1));
    EXPECT_FALSE(writer.AddEntry(std::string("a\0b", 3), "x", 1));
    EXPECT_TRUE(writer.AddEntry(std::string(1023, 'n'), "x", 1));
    EXPECT_EQ(1u, writer.GetCount());
    std::string first, second;
    EXPECT_FALSE(writer.FindDuplicateKey(&first, &second));
    // AddEntry takes a repeated name; finding it is left to FindDuplicateKey, which the caller has
    // to ask separately.
    EXPECT_TRUE(writer.AddEntry(std::string(1023, 'n'), "y", 1));
    EXPECT_TRUE(writer.FindDuplicateKey(&first, &second));
    EXPECT_EQ(first, second);
}

TEST_F(PackWriterTest, FolderAndListSources) {
    CPackWriter folder;
    ASSERT_TRUE(folder.AddFolder((m_dir / "src").string())) << folder.GetError();
    std::vector<uint8_t> image;
    ASSERT_TRUE(folder.Build(&image));
    ASSERT_EQ(3u, Word(image, 8));
    // Depth first, in byte order of the names, "/" between folders.
    EXPECT_STREQ("a.bin", reinterpret_cast<const char*>(image.data() + 12));
    EXPECT_STREQ("b.txt", reinterpret_cast<const char*>(image.data() + 12 + 1032));
    EXPECT_STREQ("sub/c.dat", reinterpret_cast<const char*>(image.data() + 12 + 2064));
    EXPECT_FALSE(CPackWriter().AddFolder((m_dir / "nothing").string()));

    // The list sits beside "src", not in it, so it is no entry itself. It mixes a comment, a blank
    // line, a backslash and a CRLF ending, none of which may reach the names; the entries keep the
    // list's order, not the folder's.
    std::ofstream(m_dir / "list.txt") << "# sources\n\nsub\\c.dat\r\nb.txt\n";
    CPackWriter list;
    ASSERT_TRUE(list.AddList((m_dir / "src").string(), (m_dir / "list.txt").string())) << list.GetError();
    ASSERT_TRUE(list.Build(&image));
    EXPECT_EQ(2u, Word(image, 8));
    EXPECT_STREQ("sub/c.dat", reinterpret_cast<const char*>(image.data() + 12));
    std::ofstream(m_dir / "bad.txt") << "missing.bin\n";
    CPackWriter bad;
    EXPECT_FALSE(bad.AddList((m_dir / "src").string(), (m_dir / "bad.txt").string()));
    EXPECT_NE(std::string::npos, bad.GetError().find("missing.bin"));
}

TEST_F(PackWriterTest, CommandLineTool) {
    auto run = [](const std::string& arguments) {
        std::string command = std::string(PACK_WRITER_PATH) + " " + arguments + " >/dev/null 2>&1";
        // std::system gives a wait status, not an exit code, so it is unpacked here; a shell that
        // did not exit normally becomes -1 and matches no expected code.
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out = (m_dir / "out.pack").string();
    EXPECT_EQ(0, run(out + " " + (m_dir / "src").string()));
    CPackWriter same;
    ASSERT_TRUE(same.AddFolder((m_dir / "src").string()));
    std::vector<uint8_t> expected;
    ASSERT_TRUE(same.Build(&expected));
    EXPECT_EQ(expected, ReadAll(out));

    EXPECT_EQ(2, run(""));
    EXPECT_EQ(1, run(out + " " + (m_dir / "nothing").string()));
    std::ofstream(m_dir / "twice.txt") << "a.bin\na.bin\n";
    std::string twice = (m_dir / "twice.pack").string();
    EXPECT_EQ(1, run(twice + " " + (m_dir / "src").string() + " " + (m_dir / "twice.txt").string()));
    // The output name is new to this run, so its absence shows that a duplicate is refused before
    // a file is left behind.
    EXPECT_FALSE(fs::exists(twice));
}

}  // namespace
