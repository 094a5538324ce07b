// The local file device in a temporary root, alone and behind the file manager.
#include "base/file/DeviceWin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/mem/Memory.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::file::CPath;
using base::file::IBuffer;
using base::file::SFileInfo;
using base::global::CRntList;
using base::global::CStrId;

namespace {

// The largest int32_t. Besides a read that comes up short, the recursive removal of a missing
// folder answers with it too.
constexpr int32_t kReadFailed = 0x7FFFFFFF;

// Runs the device against real files in a temporary root. Tests prepare and inspect the files
// through the base fixture's helpers and not through the device, so a mistake in the device cannot
// hide itself.
class DeviceWinTest : public TempFolderTest {
protected:
    // The base fixture comes first, because the device takes its root from RootText.
    void SetUp() override {
        TempFolderTest::SetUp();
        m_pDevice = base::mem::New<CDeviceWin>(base::mem::E_ALLOC_SYS, CStrId("savedata"), RootText().c_str());
    }
    // The device goes before its folder. The test that hands the device to the file manager leaves
    // null here, and the manager has destroyed the device by then.
    void TearDown() override {
        base::mem::Delete(m_pDevice);
        TempFolderTest::TearDown();
    }
    // Reads a file; the code, and the bytes when it was read.
    int32_t Read(const char* pName, std::string* pBytes, bool bBinary = true, uint32_t uAlignment = 4) {
        // Null unless the device makes a buffer, so a refused read skips the checks below and
        // leaves pBytes as it was.
        IBuffer* pBuffer = nullptr;
        int32_t iCode = m_pDevice->ReadFile(CStrId(pName), &pBuffer, bBinary, nullptr, uAlignment, 4);
        if (pBuffer != nullptr) {
            if (pBytes != nullptr) pBytes->assign(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
            // Checked only when a test asks for more than the default 4; the first read of ten.bin
            // asks for 16.
            if (uAlignment > 4) {
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pBuffer->GetData()) % uAlignment);
            }
            EXPECT_EQ(3u, pBuffer->GetFlags());
            // A buffer from ReadFile belongs to the caller.
            base::mem::Delete(pBuffer);
        }
        return iCode;
    }
    // Keeps the order in which the device lists the folders, so the tests check the order along
    // with the names.
    std::vector<std::string> List(const char* pFolder, int32_t iDepth, int32_t* piCode) {
        CRntList<CStrId> out;
        *piCode = m_pDevice->ListFolders(CStrId(pFolder), iDepth, out);
        std::vector<std::string> names;
        for (const CStrId& id : out) names.push_back(id.CStr());
        return names;
    }
    CDeviceWin* m_pDevice = nullptr;
};

TEST_F(DeviceWinTest, RootIsAbsoluteWithItsSeparator) {
    CDeviceWin relative(CStrId("rom"), "./");
    // A relative root is made absolute when the device is built, so a later change of the working
    // directory does not move it.
    EXPECT_EQ(std::filesystem::current_path().string() + "/", relative.GetRoot().CStr());
    EXPECT_EQ(RootText(), m_pDevice->GetRoot().CStr());
    // A root given without its separator still holds the files inside the folder.
    CDeviceWin bare(CStrId("bare"), m_root.string().c_str());
    EXPECT_EQ(RootText(), bare.GetRoot().CStr());
    EXPECT_EQ(0, bare.WriteFile(CStrId("in.bin"), "x", 1));
    EXPECT_EQ("x", Get("in.bin"));
    // An empty root is not taken as the current folder: the write is refused with code 2.
    CDeviceWin none(CStrId("none"), "");
    EXPECT_EQ(2, none.WriteFile(CStrId("in.bin"), "x", 1));
    EXPECT_TRUE(m_pDevice->Mount());
    EXPECT_TRUE(m_pDevice->IsMounted());
}

// Code 0 is a complete read, 1 a name with no readable file behind it, 2 a call that cannot be
// served, such as one without an out pointer. A read that brings fewer bytes than the file's size
// gives kReadFailed.
TEST_F(DeviceWinTest, ReadFileCodes) {
    Put("ten.bin", "0123456789");
    // Six bytes on disk, four after text mode has folded both line ends, hence the failure below.
    // lf.txt has nothing to fold: its four bytes stay four and the same mode succeeds.
    Put("crlf.txt", "a\r\nb\r\n");
    Put("lf.txt", "a\nb\n");
    Put("empty.bin", "");
    Put("Maps/Level01/Scene.BQVSD", "scene");
    std::filesystem::create_directories(m_root / "folder");
    std::string bytes;
    EXPECT_EQ(0, Read("ten.bin", &bytes, true, 16));
    EXPECT_EQ("0123456789", bytes);
    // Text mode folds CR LF, so fewer bytes arrive than the file holds.
    EXPECT_EQ(kReadFailed, Read("crlf.txt", nullptr, false));
    EXPECT_EQ(0, Read("crlf.txt", &bytes, true));
    EXPECT_EQ("a\r\nb\r\n", bytes);
    EXPECT_EQ(0, Read("lf.txt", &bytes, false));
    EXPECT_EQ("a\nb\n", bytes);
    // Left from before on purpose: Read fills the string only if there is a buffer, so an empty
    // result proves that an empty file gives a buffer of size 0 and not null.
    bytes = "stale";
    EXPECT_EQ(0, Read("empty.bin", &bytes));
    EXPECT_EQ("", bytes);
    EXPECT_EQ(1, Read("missing.bin", nullptr));
    EXPECT_EQ(1, Read("folder", nullptr));
    // A FIFO without a writer is refused at once instead of blocking the read.
    ASSERT_EQ(0, ::mkfifo((RootText() + "pipe").c_str(), 0600));
    EXPECT_EQ(1, Read("pipe", nullptr));
    EXPECT_EQ(2, m_pDevice->ReadFile(CStrId("ten.bin"), nullptr, true, nullptr, 4, 4));
    // Refused although the file exists; the manager test below uses this code as its first report.
    EXPECT_EQ(2, m_pDevice->ReleaseFile(CStrId("ten.bin"), true));
    // A missing exact name falls back to a case-insensitive match; "\" reads as "/".
    EXPECT_EQ(0, Read("maps/level01/scene.bqvsd", &bytes));
    EXPECT_EQ("scene", bytes);
    EXPECT_EQ(0, Read("MAPS\\LEVEL01\\scene.bqvsd", &bytes));
}

TEST_F(DeviceWinTest, InfoAndFolderExists) {
    Put("a/file.bin", "abc");
    SFileInfo info;
    EXPECT_EQ(0, m_pDevice->GetInfo(CStrId("a/file.bin"), info, base::file::E_FILEINFO_ALL));
    EXPECT_TRUE(info.m_bExists);
    // Four bits, one for each kind of information asked for. With the size alone only bit 0 is
    // set, so a reader has to look at this mask before using a field.
    EXPECT_EQ(0xFu, info.m_uValidFields);
    EXPECT_EQ(3u, info.m_uSize);
    // The file was written a moment ago; a minute of room covers a slow machine and coarse file
    // times.
    EXPECT_NEAR(static_cast<double>(time(nullptr)), static_cast<double>(info.m_iModificationTime), 60.0);
    SFileInfo sizeOnly;
    EXPECT_EQ(0, m_pDevice->GetInfo(CStrId("a/file.bin"), sizeOnly, base::file::E_FILEINFO_SIZE));
    EXPECT_EQ(1u, sizeOnly.m_uValidFields);
    SFileInfo missing;
    // Set to true beforehand, so the check below fails if the call leaves the field alone.
    missing.m_bExists = true;
    // A missing file is an answer and not an error: the code is 0 and only m_bExists tells the
    // difference.
    EXPECT_EQ(0, m_pDevice->GetInfo(CStrId("nothing"), missing, base::file::E_FILEINFO_ALL));
    EXPECT_FALSE(missing.m_bExists);
    EXPECT_EQ(0u, missing.m_uValidFields);

    // A code and not a truth value: 0 means that the folder is there, 1 that it is not.
    EXPECT_EQ(0, m_pDevice->FolderExists(CStrId("a")));
    EXPECT_EQ(0, m_pDevice->FolderExists(CStrId("a/file.bin")));  // a file counts too
    EXPECT_EQ(0, m_pDevice->FolderExists(CStrId("A/")));
    EXPECT_EQ(1, m_pDevice->FolderExists(CStrId("b")));
}

TEST_F(DeviceWinTest, WriteCreatesMissingFoldersAndReplaces) {
    EXPECT_EQ(0, m_pDevice->WriteFile(CStrId("a/b/c.bin"), "xyz", 3));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "a"));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "a" / "b"));
    EXPECT_EQ("xyz", Get("a/b/c.bin"));
    // Shorter than the first text, so a write that did not cut the file would leave "1yz".
    EXPECT_EQ(0, m_pDevice->WriteFile(CStrId("a/b/c.bin"), "1", 1));
    EXPECT_EQ("1", Get("a/b/c.bin"));
    // An existing folder in another letter case is reused.
    EXPECT_EQ(0, m_pDevice->WriteFile(CStrId("A/B/d.bin"), "", 0));
    EXPECT_TRUE(Exists("a/b/d.bin"));
    EXPECT_FALSE(Exists("A"));
    // A folder of the file's name: the open fails.
    EXPECT_EQ(4, m_pDevice->WriteFile(CStrId("a/b"), "x", 1));
    // A file where a folder must go: the folder creation fails and says so.
    EXPECT_EQ(4, m_pDevice->CreateFolder(CStrId("a/b/c.bin/sub")));
    EXPECT_EQ(4, m_pDevice->WriteFile(CStrId("a/b/c.bin/sub/e.bin"), "x", 1));
    EXPECT_EQ(0, m_pDevice->CreateFolder(CStrId("n1/n2/n3")));
    // Creating a folder that is already there counts as success, so callers need not ask first.
    EXPECT_EQ(0, m_pDevice->CreateFolder(CStrId("n1/n2/n3")));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "n1/n2/n3"));
}

TEST_F(DeviceWinTest, DeleteAndRemoveFolder) {
    Put("x.bin", "x");
    EXPECT_EQ(0, m_pDevice->DeleteFile(CStrId("x.bin")));
    EXPECT_FALSE(Exists("x.bin"));
    // A missing file gives 4 here and not 1 as in a read, so through the manager this failure is
    // reported.
    EXPECT_EQ(4, m_pDevice->DeleteFile(CStrId("x.bin")));

    // The same missing folder gives two codes: the recursive removal fails with kReadFailed, the
    // plain one with 1.
    EXPECT_EQ(kReadFailed, m_pDevice->RemoveFolder(CStrId("missing"), true));
    EXPECT_EQ(1, m_pDevice->RemoveFolder(CStrId("missing"), false));
    std::filesystem::create_directories(m_root / "empty");
    EXPECT_EQ(0, m_pDevice->RemoveFolder(CStrId("empty"), true));
    EXPECT_FALSE(Exists("empty"));

    Put("tree/a.bin", "a");
    Put("tree/sub/b.bin", "b");
    Put("tree/sub/deeper/c.bin", "c");
    EXPECT_EQ(1, m_pDevice->RemoveFolder(CStrId("tree"), false));  // not empty
    // Removal also falls back to a match without regard to case, so "Tree" takes the whole of
    // "tree" with it.
    EXPECT_EQ(0, m_pDevice->RemoveFolder(CStrId("Tree"), true));
    EXPECT_FALSE(Exists("tree"));
}

TEST_F(DeviceWinTest, RenameReplacesInOneStep) {
    Put("slot/new.tmp", "new");
    Put("slot/file.bin", "old");
    EXPECT_EQ(0, m_pDevice->RenameFile(CStrId("slot/new.tmp"), CStrId("slot/file.bin")));
    EXPECT_EQ("new", Get("slot/file.bin"));
    EXPECT_FALSE(Exists("slot/new.tmp"));
    // The source went away with the first rename, so the repeat finds nothing to move.
    EXPECT_EQ(1, m_pDevice->RenameFile(CStrId("slot/new.tmp"), CStrId("slot/file.bin")));
    EXPECT_EQ(2, m_pDevice->RenameFile(CStrId("slot"), CStrId("other")));  // folders are not renamed
    // A target outside the root is refused before anything moves; the last check finds the source
    // intact.
    EXPECT_EQ(1, m_pDevice->RenameFile(CStrId("slot/file.bin"), CStrId("../escape.bin")));
    EXPECT_EQ("new", Get("slot/file.bin"));
}

// Depth 0 gives the direct subfolders, and each step adds one level. A parent comes right before
// its children and names are sorted within a level. They are relative to the device root, so
// listing "a" gives "a/a1" and not "a1". Files such as a/file.bin are left out, and a depth beyond
// the tree does no harm.
TEST_F(DeviceWinTest, ListFoldersByDepth) {
    for (const char* p : {"b/b2", "a/a2/a3", "a/a1", "c"}) std::filesystem::create_directories(m_root / p);
    Put("a/file.bin", "");
    // No code has this value, so a call that did not set it would show.
    int32_t iCode = -1;
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), List("", 0, &iCode));
    EXPECT_EQ(0, iCode);
    EXPECT_EQ((std::vector<std::string>{"a", "a/a1", "a/a2", "b", "b/b2", "c"}), List("", 1, &iCode));
    EXPECT_EQ((std::vector<std::string>{"a/a1", "a/a2", "a/a2/a3"}), List("a", 5, &iCode));
    EXPECT_TRUE(List("missing", 0, &iCode).empty());
    EXPECT_EQ(1, iCode);
}

TEST_F(DeviceWinTest, NamesThatLeaveTheRootAreRefused) {
    Put("inside.bin", "in");
    // Lies in the folder outside the root, so a read that got out would find a real file and
    // return 0 instead of 1.
    std::ofstream(m_base / "secret.bin") << "secret";
    std::string absolute = (m_base / "escape.bin").string();
    // Climbing out directly, through a subfolder, with a backslash, as a bare "..", and by an
    // absolute path. "a/.." ends at the root itself and is refused as well, or RemoveFolder could
    // take the root away. The string named absolute has to outlive this array, which only points
    // into it.
    const char* names[] = {"../escape.bin", "a/../../escape.bin", "..\\escape.bin", "..", "a/..", absolute.c_str()};
    for (const char* pName : names) {
        SCOPED_TRACE(pName);
        EXPECT_EQ(1, m_pDevice->WriteFile(CStrId(pName), "bad", 3));
        EXPECT_EQ(1, m_pDevice->CreateFolder(CStrId(pName)));
        EXPECT_EQ(1, m_pDevice->DeleteFile(CStrId(pName)));
        EXPECT_EQ(1, m_pDevice->RemoveFolder(CStrId(pName), true));
        EXPECT_EQ(1, m_pDevice->FolderExists(CStrId(pName)));
    }
    EXPECT_EQ(1, Read("../secret.bin", nullptr));
    EXPECT_EQ(1, Read((m_base / "secret.bin").string().c_str(), nullptr));
    SFileInfo info;
    // Answers as for a missing file, so the caller learns nothing about what lies outside.
    EXPECT_EQ(0, m_pDevice->GetInfo(CStrId("../secret.bin"), info, 0));
    EXPECT_FALSE(info.m_bExists);
    // Nothing was written or removed outside the root; names with dots inside stay allowed.
    EXPECT_FALSE(std::filesystem::exists(m_base / "escape.bin"));
    EXPECT_TRUE(std::filesystem::exists(m_base / "secret.bin"));
    EXPECT_TRUE(Exists("inside.bin"));
    // Only a whole ".." component leaves a folder; two dots within a name are ordinary characters.
    EXPECT_EQ(0, m_pDevice->WriteFile(CStrId("a..b/.hidden..x"), "ok", 2));
    EXPECT_EQ("ok", Get("a..b/.hidden..x"));
}

// Codes above 1 from the device reach the manager's callback; code 1 never does.
struct SDeviceReport {
    base::file::IDevice* pDevice;
    int32_t iCode;
};
// Global because the callback is a plain function without an object; the test clears it before
// use.
std::vector<SDeviceReport> g_deviceReports;
void RecordDeviceError(uint32_t, base::file::IDevice* pDevice, int32_t iCode) {
    g_deviceReports.push_back({pDevice, iCode});
}

TEST_F(DeviceWinTest, ThroughTheFileManager) {
    g_deviceReports.clear();
    CFileManager* pManager = CFileManager::GetInstance();
    pManager->SetErrorCallback(RecordDeviceError, 0);
    CDeviceWin* pDevice = m_pDevice;
    // Also keeps TearDown from deleting the device a second time.
    m_pDevice = nullptr;  // the manager owns it now
    pManager->AddDevice(pDevice->GetName(), pDevice);
    pManager->SetDefaultReadDevice(CStrId("savedata"));
    pManager->SetDefaultWriteDevice(CStrId("savedata"));

    // A save-style write with a name leaving the root writes nothing and is refused quietly.
    EXPECT_FALSE(pManager->WriteFile(CPath("../profile0/game.bqvsv"), "x", 1));
    EXPECT_FALSE(pManager->WriteFile(CPath((m_base / "game.bqvsv").string().c_str()), "x", 1));
    EXPECT_FALSE(std::filesystem::exists(m_base / "profile0"));
    EXPECT_FALSE(std::filesystem::exists(m_base / "game.bqvsv"));
    EXPECT_TRUE(pManager->WriteFile(CPath("profile0/game.bqvsv"), "save", 4));
    EXPECT_EQ("save", Get("profile0/game.bqvsv"));

    IBuffer* pBuffer = nullptr;
    EXPECT_FALSE(pManager->ReadFile(CPath("missing.bin"), &pBuffer, true, nullptr, 4, 4));
    EXPECT_EQ(nullptr, pBuffer);
    // Reads and writes without a device name go to the default device, but folder calls do not, so
    // the name is needed even with a single device.
    EXPECT_FALSE(pManager->FolderExists(CPath("profile0")));  // no device name: no default
    EXPECT_TRUE(pManager->FolderExists(CPath("savedata:profile0")));
    // The refused writes and the missing file all gave code 1, which the manager turns into false
    // without a report.
    EXPECT_TRUE(g_deviceReports.empty());

    // Three failures with codes above 1, in the order checked below: 2 for the release, 4 for the
    // missing file, kReadFailed for the recursive removal.
    EXPECT_FALSE(pManager->ReleaseFile(CPath("profile0/game.bqvsv"), false));
    EXPECT_FALSE(pManager->DeleteFile(CPath("gone.bin")));
    EXPECT_FALSE(pManager->RemoveFolder(CPath("savedata:gone"), true));
    ASSERT_EQ(3u, g_deviceReports.size());
    EXPECT_EQ(pDevice, g_deviceReports[0].pDevice);
    EXPECT_EQ(2, g_deviceReports[0].iCode);
    EXPECT_EQ(4, g_deviceReports[1].iCode);
    EXPECT_EQ(kReadFailed, g_deviceReports[2].iCode);

    CRntList<CPath> folders;
    // Nothing after the colon means the root of the device. The manager puts the device name back
    // on each result, so it can be passed straight to another call.
    EXPECT_TRUE(pManager->ListSubFolders(CPath("savedata:"), folders));
    ASSERT_EQ(1, folders.GetCount());
    EXPECT_EQ(CStrId("savedata"), folders.GetHead()->m_value.GetDevice());
    EXPECT_EQ(CStrId("profile0"), folders.GetHead()->m_value.GetFile());

    // This destroys the device as well, so it has to run while the temporary root is still there.
    pManager->RemoveAllDevices();
    CFileManager::DestroyInstance();
}

}  // namespace
