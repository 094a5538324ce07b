// The profile-file calls against small files in a scratch folder.
#include "platform/profile/ProfileFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    void TearDown() override { fs::remove_all(m_dir); }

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
        {"SCREEN", "width", "0", "1280"},            // blanks around the value dropped
        {"screen", "HEIGHT", "0", "720"},            // names match ignoring case, blanks around the key dropped
        {"SCREEN", "fullscreen", "false", "true"},   // one pair of quotes dropped
        {"GRAPHICS", "brightness", "10", "-3"},      // LF-only lines
        {"GRAPHICS", "empty", "dflt", ""},           // a present empty value is not the default
        {"GRAPHICS", "novalue", "dflt", ""},         // a line without "=" is a key without a value
        {"SCREEN", "brightness", "10", "10"},        // a key of another section
        {"SCREEN", "missing", "dflt   ", "dflt"},    // trailing blanks of the default dropped
        {"NOSECTION", "width", "0", "0"},
        {"SCREEN", "missing", nullptr, ""},          // no default gives ""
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
    EXPECT_TRUE(WritePrivateProfileStringA("screen", "WIDTH", "1920", m_file.c_str()));  // key keeps its spelling
    EXPECT_TRUE(WritePrivateProfileStringA("SCREEN", "depth", "32", m_file.c_str()));   // end of its section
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

}  // namespace
