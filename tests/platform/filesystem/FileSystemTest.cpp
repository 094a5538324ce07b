// Full paths, folder trees, removal, status, walks, case resolution and text-mode reads.
#include "platform/filesystem/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pfs = platform::filesystem;
namespace fs = std::filesystem;

namespace {

// Gives each case an empty folder named after it under the working directory and deletes it
// afterwards. Cases build their input through m_root with std::filesystem, then hand the calls
// under test plain strings made from m_rootText, which is the same path with a trailing slash so
// that relative names can be appended directly.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per case: the cases may run side by side.
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::current_path() / "fs_scratch" / pInfo->name();
        // A run that died before TearDown may have left files here, and the walk case compares the
        // whole folder content.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_rootText = m_root.string() + "/";
    }
    void TearDown() override { fs::remove_all(m_root); }
    // The parent folder of rel must exist, since an ofstream creates no folders. The temporary
    // stream closes at the end of the statement, so the bytes can be read back at once.
    void WriteBytes(const std::string& rel, const std::string& bytes) {
        std::ofstream(m_root / rel, std::ios::binary) << bytes;
    }
    fs::path m_root;
    std::string m_rootText;
};

TEST_F(FileSystemTest, FullPathIsAbsoluteNormalisedAndKeepsTrailingSeparator) {
    char out[pfs::kMaxPath];
    std::string cwd = fs::current_path().string();
    ASSERT_TRUE(pfs::GetFullPath("./", out, sizeof(out)));
    EXPECT_EQ(cwd + "/", out);
    // The backslash counts as a separator, so this is a/b/../c.bin and the ".." takes b away
    // again. The case creates neither a nor b.
    ASSERT_TRUE(pfs::GetFullPath("a\\b/../c.bin", out, sizeof(out)));
    EXPECT_EQ(cwd + "/a/c.bin", out);
    EXPECT_FALSE(pfs::GetFullPath("", out, sizeof(out)));
    EXPECT_STREQ("", out);
    // Four bytes cannot hold the working directory plus "/x" and the NUL. A failed call leaves an
    // empty string, not a cut path.
    char tiny[4];
    EXPECT_FALSE(pfs::GetFullPath("./x", tiny, sizeof(tiny)));
    EXPECT_STREQ("", tiny);
}

TEST_F(FileSystemTest, FolderTreeDeleteAndRemove) {
    std::string deep = m_rootText + "a/b/c";
    EXPECT_TRUE(pfs::CreateFolderTree(deep.c_str()));
    EXPECT_TRUE(pfs::CreateFolderTree(deep.c_str()));  // existing is no error
    EXPECT_TRUE(fs::is_directory(deep));
    WriteBytes("a/file", "x");
    std::string file = m_rootText + "a/file";
    EXPECT_FALSE(pfs::CreateFolderTree((file + "/sub").c_str()));  // a file is in the way
    EXPECT_FALSE(pfs::DeleteFile((m_rootText + "a/b").c_str()));   // folders are not files
    EXPECT_TRUE(pfs::DeleteFile(file.c_str()));
    // Deleting what is already gone is a failure, unlike creating a folder that already exists.
    EXPECT_FALSE(pfs::DeleteFile(file.c_str()));
    EXPECT_FALSE(pfs::RemoveFolder((m_rootText + "a/b").c_str()));  // not empty
    EXPECT_TRUE(pfs::RemoveFolder(deep.c_str()));
    EXPECT_FALSE(pfs::RemoveFolder(deep.c_str()));
}

TEST_F(FileSystemTest, StatReportsKindSizeAndTimes) {
    WriteBytes("ten.bin", "0123456789");
    // Moving the time back two days tells the modification time apart from the moment the file was
    // made.
    fs::last_write_time(m_root / "ten.bin", fs::file_time_type::clock::now() - std::chrono::hours(48));
    pfs::SStat st;
    ASSERT_TRUE(pfs::Stat((m_rootText + "ten.bin").c_str(), &st));
    EXPECT_FALSE(st.bFolder);
    EXPECT_EQ(10u, st.uSize);
    int64_t now = static_cast<int64_t>(time(nullptr));
    // 48 * 3600 is 172800 seconds. The slack of 5 covers the two separate clock reads and the
    // rounding to whole seconds.
    EXPECT_NEAR(now - 48 * 3600, st.iModificationTime, 5);
    EXPECT_GT(st.iCreationTime, 0);
    ASSERT_TRUE(pfs::Stat(m_rootText.c_str(), &st));
    EXPECT_TRUE(st.bFolder);
    EXPECT_FALSE(pfs::Stat((m_rootText + "missing").c_str(), &st));
}

TEST_F(FileSystemTest, WalkIsSortedWithDotEntriesFirst) {
    // Created out of alphabetical order, so the expected list cannot come from creation order.
    fs::create_directories(m_root / "zeta");
    fs::create_directories(m_root / "alpha");
    WriteBytes("mid.txt", "");
    pfs::CFolderWalk walk;
    ASSERT_TRUE(walk.Open(m_rootText.c_str()));
    std::vector<std::pair<std::string, bool>> seen;
    const char* name;
    bool bFolder;
    while (walk.Next(&name, &bFolder)) seen.emplace_back(name, bFolder);
    std::vector<std::pair<std::string, bool>> expected = {
        {".", true}, {"..", true}, {"alpha", true}, {"mid.txt", false}, {"zeta", true}};
    EXPECT_EQ(expected, seen);
    // After a failed Open the walk yields no entries.
    EXPECT_FALSE(walk.Open((m_rootText + "missing").c_str()));
    EXPECT_FALSE(walk.Next(&name, &bFolder));
}

TEST_F(FileSystemTest, ResolveIgnoringCaseMatchesEachMissingStep) {
    fs::create_directories(m_root / "Maps" / "Levels");
    WriteBytes("Maps/Levels/A.BIN", "x");
    // Each path is resolved step by step below the root. In "maps/other/a.bin" the first step
    // becomes "Maps", "other" has no match, and from there the text stays as given. The call
    // succeeds even then, so a file yet to be created gets a usable path.
    struct {
        const char* relative;
        const char* expected;
    } cases[] = {
        {"maps/levels/a.bin", "Maps/Levels/A.BIN"},
        {"Maps/Levels/A.BIN", "Maps/Levels/A.BIN"},
        {"maps\\LEVELS\\a.bin", "Maps/Levels/A.BIN"},
        {"maps/other/a.bin", "Maps/other/a.bin"},  // no match: the rest is kept
        {"new.bin", "new.bin"},
        {"", ""},
    };
    char out[pfs::kMaxPath];
    for (const auto& c : cases) {
        ASSERT_TRUE(pfs::ResolveIgnoringCase(m_rootText.c_str(), c.relative, out, sizeof(out))) << c.relative;
        EXPECT_EQ(m_rootText + c.expected, out) << c.relative;
    }
}

TEST_F(FileSystemTest, TextModeFoldsCrLfPairsOnly) {
    // The explicit length must match the literal: nine bytes, with two CR LF pairs and two lone
    // CRs.
    WriteBytes("t.txt", std::string("a\r\nb\rc\r\n\r", 9));
    FILE* f = std::fopen((m_rootText + "t.txt").c_str(), "r");
    ASSERT_NE(nullptr, f);
    char buffer[16] = {};
    // Each pair shrinks to one LF, so nine bytes read give seven back. The CR after b and the one
    // at the very end have no LF behind them and stay.
    size_t n = pfs::ReadTextMode(f, buffer, 9);
    std::fclose(f);
    EXPECT_EQ(std::string("a\nb\rc\n\r"), std::string(buffer, n));
}

// A FIFO with no writer would block an ordinary open for reading.
TEST_F(FileSystemTest, OpenRegularFileRefusesFoldersAndFifosAtOnce) {
    WriteBytes("f.bin", "abc");
    fs::create_directories(m_root / "folder");
    ASSERT_EQ(0, ::mkfifo((m_rootText + "pipe").c_str(), 0600));
    FILE* pFile = pfs::OpenRegularFile((m_rootText + "f.bin").c_str());
    ASSERT_NE(nullptr, pFile);
    char buffer[4] = {};
    // Only three of the four bytes are filled, so the last stays zero and ends the string compared
    // below.
    EXPECT_EQ(3u, std::fread(buffer, 1, sizeof(buffer), pFile));  // reads block again: whole file read
    EXPECT_STREQ("abc", buffer);
    std::fclose(pFile);
    struct {
        const char* name;
        int iErrno;
    } cases[] = {{"folder", EISDIR}, {"pipe", EINVAL}, {"missing", ENOENT}};
    for (const auto& c : cases) {
        // Cleared so that a value left by the previous row cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(nullptr, pfs::OpenRegularFile((m_rootText + c.name).c_str())) << c.name;
        EXPECT_EQ(c.iErrno, errno) << c.name;
    }
    EXPECT_EQ(nullptr, pfs::OpenRegularFile(nullptr));
}

}  // namespace
