// The profile-file calls against small files in a scratch folder.
#include "platform/profile/ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace win32;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = (m_dir / "settings.ini").string();
    }
    void TearDown() override {
        SetProfileFailure(EProfileFailure::None);
        SetProfileFilesInMemory(false);
        fs::remove_all(m_dir);
    }
    // Names in the folder other than the file and its lock file.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name != "settings.ini" && name != "settings.ini.lock") names.push_back(name);
        }
        return names;
    }

    void Put(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }
    std::string Get() const {
        std::ifstream in(m_file, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Read(const char* szSection, const char* szKey, const char* szDefault, DWORD nSize = 256) const {
        char buffer[256];
        std::memset(buffer, 'X', sizeof(buffer));
        const DWORD n = GetPrivateProfileStringA(szSection, szKey, szDefault, buffer, nSize, m_file.c_str());
        EXPECT_EQ(n, std::strlen(buffer));
        return buffer;
    }

    fs::path m_dir;
    std::string m_file;
};

constexpr const char* kFixture =
    "; the user's settings\r\n"
    "[SCREEN]\r\n"
    "width = 1280\r\n"
    "  Height=720  \r\n"
    "fullscreen=\"true\"\r\n"
    "\r\n"
    "[graphics]\n"
    "brightness=-3\n"
    "novalue\n"
    "empty=\n";

TEST_F(ProfileFileTest, ReadsValuesAndDefaults) {
    Put(kFixture);
    struct SCase {
        const char* szSection;
        const char* szKey;
        const char* szDefault;
        const char* szExpected;
    };
    const SCase cases[] = {
        {"SCREEN", "width", "0", "1280"},           // blanks around the value dropped
        {"screen", "HEIGHT", "0", "720"},           // names match ignoring case, blanks around the key dropped
        {"SCREEN", "fullscreen", "false", "true"},  // one pair of quotes dropped
        {"GRAPHICS", "brightness", "10", "-3"},     // LF-only lines
        {"GRAPHICS", "empty", "dflt", ""},          // a present empty value is not the default
        {"GRAPHICS", "novalue", "dflt", ""},        // a line without "=" is a key without a value
        {"SCREEN", "brightness", "10", "10"},       // a key of another section
        {"SCREEN", "missing", "dflt   ", "dflt"},   // trailing blanks of the default dropped
        {"NOSECTION", "width", "0", "0"},
        {"SCREEN", "missing", nullptr, ""},             // no default gives ""
        {"SCREEN", "; the user's settings", "c", "c"},  // comments are not keys
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Read(c.szSection, c.szKey, c.szDefault), c.szExpected) << c.szSection << "/" << c.szKey;
}

TEST_F(ProfileFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(Read("SCREEN", "width", "0"), "0");
    EXPECT_EQ(Get(), "<missing>");  // reading creates nothing
}

TEST_F(ProfileFileTest, CutsValuesToTheBuffer) {
    Put("[KEYBOARD]\ncross=ABCDEFGHIJKLMNOPQRST\n");
    EXPECT_EQ(Read("KEYBOARD", "cross", "empty", 16), "ABCDEFGHIJKLMNO");  // 15 characters and the NUL
    EXPECT_EQ(Read("KEYBOARD", "missing", "ABCDEFGHIJKLMNOPQRST", 16), "ABCDEFGHIJKLMNO");
    char one[1] = {'X'};
    EXPECT_EQ(GetPrivateProfileStringA("KEYBOARD", "cross", "", one, 1, m_file.c_str()), 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(ProfileFileTest, ListsKeysAndSections) {
    Put(kFixture);
    char list[64];
    DWORD n = GetPrivateProfileStringA("Screen", nullptr, "", list, sizeof(list), m_file.c_str());
    EXPECT_EQ(std::string(list, n + 1), std::string("width\0Height\0fullscreen\0\0", 25));
    n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof(list), m_file.c_str());
    EXPECT_EQ(std::string(list, n + 1), std::string("SCREEN\0graphics\0\0", 17));
    n = GetPrivateProfileStringA("NOSECTION", nullptr, "", list, sizeof(list), m_file.c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(list[1], '\0');

    // A list that does not fit is cut and ends with two NULs.
    char small[10];
    std::memset(small, 'X', sizeof(small));
    n = GetPrivateProfileStringA("SCREEN", nullptr, "", small, sizeof(small), m_file.c_str());
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(std::string(small, 10), std::string("width\0He\0\0", 10));
}

TEST_F(ProfileFileTest, ReadsIntegers) {
    Put("[S]\na=1280\nb=-3\nc=abc\nd=  42x\ne=99999999999\nf=-99999999999\ng=\n");
    const char* f = m_file.c_str();
    EXPECT_EQ(GetPrivateProfileIntA("S", "a", 7, f), 1280u);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "b", 7, f)), -3);
    EXPECT_EQ(GetPrivateProfileIntA("S", "c", 7, f), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "d", 7, f), 42u);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "e", 7, f)), INT_MAX);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("S", "f", 7, f)), INT_MIN);
    EXPECT_EQ(GetPrivateProfileIntA("S", "g", 7, f), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "missing", 7, f), 7u);
}

TEST_F(ProfileFileTest, WriteCreatesFileAndFolders) {
    const std::string deep = (m_dir / "a" / "b" / "l_config.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "width", "640", deep.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "height", "480", deep.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("GRAPHICS", "brightness", "-1", deep.c_str()));
    std::ifstream in(deep, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[SCREEN]\r\nwidth=640\r\nheight=480\r\n\r\n[GRAPHICS]\r\nbrightness=-1\r\n");

    // "\" in the file name is a folder separator.
    std::string backslashed = (m_dir / "c").string() + "\\d.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", backslashed.c_str()));
    EXPECT_TRUE(fs::exists(m_dir / "c" / "d.ini"));
}

TEST_F(ProfileFileTest, WriteReplacesInPlaceAndKeepsTheRest) {
    Put(kFixture);
    EXPECT_TRUE(WritePrivateProfileStringA("screen", "WIDTH", "1920", m_file.c_str()));     // key keeps its spelling
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "depth", "32", m_file.c_str()));       // end of its section
    EXPECT_TRUE(WritePrivateProfileStringA("GRAPHICS", "empty", nullptr, m_file.c_str()));  // key deleted
    EXPECT_EQ(Get(),
              "; the user's settings\r\n[SCREEN]\r\nwidth=1920\r\n  Height=720  \r\nfullscreen=\"true\"\r\n"
              "depth=32\r\n\r\n[graphics]\r\nbrightness=-3\r\nnovalue\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", nullptr, nullptr, m_file.c_str()));  // section deleted
    EXPECT_EQ(Get(), "; the user's settings\r\n[graphics]\r\nbrightness=-3\r\nnovalue\r\n");
    EXPECT_EQ(Read("SCREEN", "width", "0"), "0");
}

TEST_F(ProfileFileTest, WriteFailures) {
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", m_file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", ""));
    // A folder where the file should be.
    fs::create_directories(m_dir / "blocked.ini");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", (m_dir / "blocked.ini").string().c_str()));
    // Deleting what is not there succeeds and writes nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, m_file.c_str()));
    EXPECT_EQ(Get(), "<missing>");
}

TEST_F(ProfileFileTest, CrAloneEndsALine) {
    Put("[SCREEN]\rwidth=800\rheight=600\r\n[GRAPHICS]\rbrightness=4");
    EXPECT_EQ(Read("SCREEN", "width", "0"), "800");
    EXPECT_EQ(Read("SCREEN", "height", "0"), "600");
    EXPECT_EQ(Read("GRAPHICS", "brightness", "10"), "4");
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "width", "1024", m_file.c_str()));
    EXPECT_EQ(Get(), "[SCREEN]\r\nwidth=1024\r\nheight=600\r\n[GRAPHICS]\r\nbrightness=4\r\n");
}

// An editor's UTF-8 byte-order mark hides no section, and a write keeps it.
TEST_F(ProfileFileTest, ByteOrderMarkIsSkippedAndKept) {
    Put("\xEF\xBB\xBF[SCREEN]\r\nwidth=800\r\n");
    EXPECT_EQ(Read("SCREEN", "width", "0"), "800");
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "width", "1024", m_file.c_str()));
    EXPECT_EQ(Get(), "\xEF\xBB\xBF[SCREEN]\r\nwidth=1024\r\n");
    // A mark anywhere else is part of the text.
    Put("[S]\r\n\xEF\xBB\xBFk=1\r\n");
    EXPECT_EQ(Read("S", "k", "none"), "none");
}

// A file the user made read-only is left byte for byte as it is (also for
// root, whom the system would let write it), and the caller is told why.
TEST_F(ProfileFileTest, ReadOnlyFileIsLeftAlone) {
    const std::string before = "[SCREEN]\r\nwidth=800\r\n";
    Put(before);
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("SCREEN", "width", "1024", m_file.c_str()));
    EXPECT_EQ(errno, EACCES);
    const SProfileKey keys[] = {{"width", "640"}, {"height", "480"}};
    EXPECT_FALSE(WritePrivateProfileKeysA("SCREEN", keys, 2, m_file.c_str()));
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(Read("SCREEN", "width", "0"), "800");  // still read
    EXPECT_TRUE(Strays().empty());
}

// Several keys of a section in one write; a write that changes nothing leaves
// the file itself in place (the same inode: it was not replaced).
TEST_F(ProfileFileTest, KeysOfASectionAreWrittenTogetherAndOnlyWhenChanged) {
    Put(kFixture);
    const SProfileKey keys[] = {{"width", "1920"}, {"height", "1080"}, {"depth", "32"}, {"fullscreen", nullptr}};
    EXPECT_TRUE(WritePrivateProfileKeysA("SCREEN", keys, 4, m_file.c_str()));
    EXPECT_EQ(Get(),
              "; the user's settings\r\n[SCREEN]\r\nwidth=1920\r\nHeight=1080\r\ndepth=32\r\n\r\n"
              "[graphics]\r\nbrightness=-3\r\nnovalue\r\nempty=\r\n");
    const auto Inode = [this] {
        struct stat st = {};
        ::stat(m_file.c_str(), &st);
        return st.st_ino;
    };
    const ino_t written = Inode();
    EXPECT_TRUE(WritePrivateProfileKeysA("SCREEN", keys, 4, m_file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("graphics", "brightness", "-3", m_file.c_str()));
    EXPECT_EQ(Inode(), written);
    EXPECT_TRUE(WritePrivateProfileStringA("graphics", "brightness", "4", m_file.c_str()));
    EXPECT_NE(Inode(), written);
    EXPECT_EQ(Read("GRAPHICS", "brightness", ""), "4");
    EXPECT_TRUE(WritePrivateProfileKeysA("S", nullptr, 0, m_file.c_str()));
    EXPECT_FALSE(WritePrivateProfileKeysA("S", nullptr, 1, m_file.c_str()));
}

// A save that fails at any step leaves the previous file exactly as it was,
// and no half-written file beside it.
TEST_F(ProfileFileTest, FailedWriteKeepsThePreviousFileByteForByte) {
    const std::string before = std::string(kFixture) + "[KEYBOARD]\ncross=Spc\n";
    for (EProfileFailure eFailure : {EProfileFailure::Write, EProfileFailure::Rename, EProfileFailure::Read}) {
        Put(before);
        SetProfileFailure(eFailure);
        errno = 0;
        EXPECT_FALSE(WritePrivateProfileStringA("SCREEN", "width", "1920", m_file.c_str()))
            << static_cast<int>(eFailure);
        EXPECT_NE(errno, 0) << static_cast<int>(eFailure);
        EXPECT_FALSE(WritePrivateProfileStringA("NEW", "key", "v", m_file.c_str()));
        SetProfileFailure(EProfileFailure::None);
        EXPECT_EQ(Get(), before) << static_cast<int>(eFailure);
        EXPECT_TRUE(Strays().empty()) << Strays().front();
    }
    // A first save that fails creates no file at all.
    fs::remove(m_file);
    SetProfileFailure(EProfileFailure::Write);
    EXPECT_FALSE(WritePrivateProfileStringA("SCREEN", "width", "1920", m_file.c_str()));
    SetProfileFailure(EProfileFailure::None);
    EXPECT_EQ(Get(), "<missing>");
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "width", "1920", m_file.c_str()));
    EXPECT_EQ(Get(), "[SCREEN]\r\nwidth=1920\r\n");
}

// Something that is there but cannot be read is not an empty file: writing
// over it would lose it. A FIFO in the file's place neither blocks nor is replaced.
TEST_F(ProfileFileTest, UnreadableFileIsNeitherBlockedOnNorReplaced) {
    ASSERT_EQ(::mkfifo(m_file.c_str(), 0600), 0);
    EXPECT_EQ(Read("SCREEN", "width", "0"), "0");
    EXPECT_FALSE(WritePrivateProfileStringA("SCREEN", "width", "640", m_file.c_str()));
    struct stat st;
    ASSERT_EQ(::lstat(m_file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileFileTest, ReplacedFileKeepsItsPermissions) {
    Put("[S]\nk=1\n");
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "2", m_file.c_str()));
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Two programs saving their settings at once, 100 times each, take turns:
// every key of either is there exactly once, under one section header each.
TEST_F(ProfileFileTest, ConcurrentProgramsLeaveAWellFormedFile) {
    constexpr int kSaves = 100;
    pid_t children[2];
    for (int iChild = 0; iChild < 2; ++iChild) {
        children[iChild] = ::fork();
        ASSERT_GE(children[iChild], 0);
        if (children[iChild] == 0) {
            bool bOk = true;
            const std::string own = "key" + std::to_string(iChild);
            // Each save sets one key: a shared one, one of its own section and one of its own in another.
            for (int i = 0; i < kSaves; ++i) {
                const std::string value = std::to_string(i);
                const char* szSection = i % 3 == 2 ? (iChild == 0 ? "GRAPHICS" : "KEYBOARD") : "SCREEN";
                const std::string key = i % 3 == 0 ? "width" : own;
                bOk = WritePrivateProfileStringA(szSection, key.c_str(), value.c_str(), m_file.c_str()) && bOk;
            }
            ::_exit(bOk ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int iStatus = 0;
        ASSERT_EQ(::waitpid(child, &iStatus, 0), child);
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
    }
    std::istringstream lines(Get());
    std::map<std::string, int> count;
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty()) << "a line without its CR";
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line;
            ++count[line];
        } else {
            ++count[section + line.substr(0, line.find('='))];
        }
    }
    const std::map<std::string, int> expected = {{"[SCREEN]", 1},       {"[GRAPHICS]", 1},    {"[KEYBOARD]", 1},
                                                 {"[SCREEN]width", 1},  {"[SCREEN]key0", 1},  {"[SCREEN]key1", 1},
                                                 {"[GRAPHICS]key0", 1}, {"[KEYBOARD]key1", 1}};
    EXPECT_EQ(count, expected);
    EXPECT_TRUE(Strays().empty());
    // Each program's last save of a key of its own is what stays.
    EXPECT_EQ(Read("SCREEN", "key0", ""), "97");
    EXPECT_EQ(Read("GRAPHICS", "key0", ""), "98");
    EXPECT_EQ(Read("KEYBOARD", "key1", ""), "98");
    EXPECT_EQ(Read("SCREEN", "width", ""), "99");
}

// Writers killed in the middle of a write leave their new text beside the
// file; the clean-up removes exactly those, and nothing else of the folder.
TEST_F(ProfileFileTest, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
    Put("[SCREEN]\r\nwidth=800\r\n");
    const std::string big(64 * 1024, 'x');
    for (int i = 0; i < 10; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n)
                WritePrivateProfileStringA("SCREEN", "pad", (big + std::to_string(n)).c_str(), m_file.c_str());
        }
        ::usleep(static_cast<useconds_t>(2000 + 1000 * i));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // As a killed write leaves them, and names that only look alike.
    for (const char* szName : {"settings.ini.a8FkQ2", "settings.ini.ZZZZZZ", "settings.ini.000000"})
        std::ofstream(m_dir / szName) << "[SCREEN]\r\nwidth=640\r\n";
    const std::vector<std::string> kept = {"settings.ini.backup", "settings.ini.a8FkQ", "settings.ini.a8FkQ23",
                                           "settings.ini.a8-kQ2", "other.ini.a8FkQ2",   "settings.inia8FkQ2"};
    for (const std::string& name : kept) std::ofstream(m_dir / name) << "user's";
    RemoveProfileLeftovers(m_file.c_str());
    std::vector<std::string> strays = Strays();
    std::sort(strays.begin(), strays.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(strays, expected);
    EXPECT_EQ(Read("SCREEN", "width", ""), "800");
}

TEST_F(ProfileFileTest, MemoryFilesTouchNoDisk) {
    SetProfileFilesInMemory(true);
    const std::string file = (m_dir / "sub" / "mem.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "width", "640", file.c_str()));
    std::string text;
    ASSERT_TRUE(GetProfileMemoryFile(file.c_str(), &text));
    EXPECT_EQ(text, "[SCREEN]\r\nwidth=640\r\n");
    const char kBytes[] = "[A]\rb=c";
    SetProfileMemoryFile(file.c_str(), kBytes, sizeof(kBytes) - 1);
    char value[8];
    GetPrivateProfileStringA("a", "B", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "c");
    EXPECT_FALSE(fs::exists(m_dir / "sub"));
    SetProfileFilesInMemory(false);
    EXPECT_FALSE(GetProfileMemoryFile(file.c_str(), nullptr));
}

}  // namespace
