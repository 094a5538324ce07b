// The documents folder stand-in.
#include "platform/profile/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace win32;

namespace {

// HOME and the folder override belong to the whole process, so each case starts without an
// override and puts HOME back afterwards. Whether HOME existed is kept apart from its text,
// because an unset variable must end up unset again and not empty.
class DocumentsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* szHome = std::getenv("HOME");
        m_bHadHome = szHome != nullptr;
        // Copied, because a later setenv may invalidate the pointer that getenv returned.
        if (m_bHadHome) m_sHome = szHome;
        SetDocumentsFolderOverride(nullptr);
    }
    void TearDown() override {
        if (m_bHadHome) setenv("HOME", m_sHome.c_str(), 1);
        else unsetenv("HOME");
        SetDocumentsFolderOverride(nullptr);
    }
    bool m_bHadHome = false;
    std::string m_sHome;
};

TEST_F(DocumentsFolderTest, FollowsHomeOrTheOverride) {
    char path[MAX_PATH];
    setenv("HOME", "/home/tester/", 1);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_STREQ(path, "/home/tester/Documents");

    // The override wins over HOME, which is still set, and is used as it is: no "Documents" is
    // added, only the trailing slash is dropped.
    SetDocumentsFolderOverride("/tmp/docs/");
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_STREQ(path, "/tmp/docs");
}

TEST_F(DocumentsFolderTest, Failures) {
    char path[MAX_PATH] = "old";
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x001a, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
    unsetenv("HOME");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    // The buffer held "old" before, so a failed lookup empties it.
    EXPECT_STREQ(path, "");
    // MAX_PATH + 1 characters, too long even without the NUL.
    const std::string tooLong = "/" + std::string(MAX_PATH, 'x');
    SetDocumentsFolderOverride(tooLong.c_str());
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    SetDocumentsFolderOverride("");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
}

}  // namespace
