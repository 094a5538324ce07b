// Routing to named and default devices, code handling and the error callback.
#include "base/file/FileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"

using base::file::CFileManager;
using base::file::CPath;
using base::file::IBuffer;
using base::file::IDevice;
using base::file::SFileInfo;
using base::global::CRntList;
using base::global::CStrId;

namespace {

// What a scripted device saw; outlives the device so tests can read it after destruction.
struct SLog {
    // Entries read "rom.ReadFile a.bin": device, call and argument. Devices share one list, so it
    // also shows the order of calls between them.
    std::vector<std::string> calls;
    // Raised by each device's destructor, which lets a test tell a device that was merely removed
    // from one that was destroyed.
    int iDestroyed = 0;
};

// A device that answers every operation with one scripted code and records the calls.
class CScriptedDevice : public IDevice {
public:
    // The log is borrowed and has to outlive the device, whose destructor still writes to it.
    CScriptedDevice(const char* pName, SLog* pLog) : m_name(pName), m_pLog(pLog) {}
    ~CScriptedDevice() override { ++m_pLog->iDestroyed; }

    const CStrId& GetName() const override { return m_name; }
    // Does not follow m_iCode: mounting succeeds even while the device is scripted to fail.
    bool Mount() override {
        Note("Mount");
        m_bMounted = true;
        return true;
    }
    void Unmount() override {
        Note("Unmount");
        m_bMounted = false;
    }
    // Not recorded, so the manager may ask as often as it likes without changing the expected
    // calls.
    bool IsMounted() const override { return m_bMounted; }
    // The file exists only under code 0, but the time is filled in either way. A caller that
    // ignored the result would thus compare a time that looks valid.
    int32_t GetInfo(const CStrId& file, SFileInfo& info, uint32_t) override {
        Note("GetInfo", file);
        info.m_bExists = m_iCode == 0;
        info.m_iModificationTime = m_iTime;
        return m_iCode;
    }
    int32_t ReadFile(const CStrId& file, IBuffer** ppOut, bool, base::mem::IAllocator* pAllocator, uint32_t uAlignment,
                     uint32_t uTag) override {
        Note("ReadFile", file);
        // Made only on success and then owned by the caller. Under any other code the out pointer
        // is not touched, and a test checks that the manager leaves it alone too.
        if (m_iCode == 0) *ppOut = base::mem::New<base::file::CAutoManagedBuffer>(4, 3u, pAllocator, uAlignment, uTag);
        return m_iCode;
    }
    int32_t ReleaseFile(const CStrId& file, bool) override { return Note("ReleaseFile", file); }
    void Dump() override { Note("Dump"); }
    int32_t FolderExists(const CStrId& folder) override { return Note("FolderExists", folder); }
    int32_t CreateFolder(const CStrId& folder) override { return Note("CreateFolder", folder); }
    int32_t RemoveFolder(const CStrId& folder, bool) override { return Note("RemoveFolder", folder); }
    // Delivers two folders even when the code is a failure. The depth becomes part of the recorded
    // name, so "ListFolders3" proves that it was passed on.
    int32_t ListFolders(const CStrId& folder, int32_t iDepth, CRntList<CStrId>& out) override {
        Note("ListFolders" + std::to_string(iDepth), folder);
        out.PushBack(CStrId("f1"));
        out.PushBack(CStrId("f1/f2"));
        return m_iCode;
    }
    int32_t WriteFile(const CStrId& file, const void*, uint32_t) override { return Note("WriteFile", file); }
    int32_t DeleteFile(const CStrId& file) override { return Note("DeleteFile", file); }

    // Public so that a test can change the answer between two calls to the manager.
    int32_t m_iCode = 0;
    int64_t m_iTime = 0;

private:
    // Records one call and returns the scripted code, which lets most operations be a single line.
    // Without an argument there is no trailing space: Mount on rom gives "rom.Mount".
    int32_t Note(const std::string& call, const CStrId& arg = CStrId()) {
        m_pLog->calls.push_back(std::string(m_name.CStr()) + "." + call +
                                (arg.IsEmpty() ? "" : " " + std::string(arg.CStr())));
        return m_iCode;
    }
    CStrId m_name;
    SLog* m_pLog;
    bool m_bMounted = false;
};

// One call of the error callback with all its arguments, so a test can check which device failed,
// with what code, and that the user value came through unchanged.
struct SReport {
    uint32_t uUser;
    IDevice* pDevice;
    int32_t iCode;
};
std::vector<SReport> g_reports;
void Record(uint32_t uUser, IDevice* pDevice, int32_t iCode) { g_reports.push_back({uUser, pDevice, iCode}); }

// Sets up two devices so that the defaults differ: reads go to rom and writes to savedata. A call
// that took the wrong default shows under the wrong name in the log.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        m_pManager = CFileManager::GetInstance();
        // The 7 means nothing to the manager; it must come back in each report.
        m_pManager->SetErrorCallback(Record, 7);
        m_pRom = Add("rom");
        m_pSave = Add("savedata");
        // The defaults are set after the devices are added, because a name that is not registered
        // leaves the default as it was.
        m_pManager->SetDefaultReadDevice(CStrId("rom"));
        m_pManager->SetDefaultWriteDevice(CStrId("savedata"));
    }
    // The devices are destroyed here, while m_log is still alive to count them.
    void TearDown() override {
        m_pManager->RemoveAllDevices();
        CFileManager::DestroyInstance();
    }
    // From here on the manager owns the device and the returned pointer is only a view of it;
    // RemoveDevice hands the ownership back. The same name can be added twice.
    CScriptedDevice* Add(const char* pName) {
        CScriptedDevice* pDevice = base::mem::New<CScriptedDevice>(base::mem::E_ALLOC_APP, pName, &m_log);
        m_pManager->AddDevice(pDevice->GetName(), pDevice);
        return pDevice;
    }
    SLog m_log;
    CFileManager* m_pManager = nullptr;
    CScriptedDevice* m_pRom = nullptr;
    CScriptedDevice* m_pSave = nullptr;
};

// Each call gets its own letter, so a line in the log names the call it came from. Reading and
// asking for information use the read default, writing and deleting the write default, and a named
// device overrides both.
TEST_F(FileManagerTest, RoutesToNamedAndDefaultDevices) {
    IBuffer* pBuffer = nullptr;
    SFileInfo info;
    CRntList<CPath> folders;
    EXPECT_TRUE(m_pManager->ReadFile(CPath("a.bin"), &pBuffer, true, nullptr, 4, 4));
    base::mem::Delete(pBuffer);
    // A colon with nothing before it counts as no device name, and the device sees the file name
    // without the colon.
    EXPECT_TRUE(m_pManager->GetInfo(CPath(":b.bin"), info, 0));
    EXPECT_TRUE(m_pManager->WriteFile(CPath("c.bin"), "x", 1));
    EXPECT_TRUE(m_pManager->DeleteFile(CPath("d.bin")));
    EXPECT_TRUE(m_pManager->WriteFile(CPath("rom:e.bin"), "x", 1));
    EXPECT_TRUE(m_pManager->ReleaseFile(CPath("savedata:f.bin"), false));
    EXPECT_TRUE(m_pManager->CreateFolder(CPath("savedata:g")));
    EXPECT_TRUE(m_pManager->RemoveFolder(CPath("rom:h"), true));
    EXPECT_TRUE(m_pManager->FolderExists(CPath("rom:i")));
    EXPECT_TRUE(m_pManager->ListFolders(CPath("rom:j"), 3, folders));
    // Folder operations never fall back to a default device.
    EXPECT_FALSE(m_pManager->FolderExists(CPath("i")));
    EXPECT_FALSE(m_pManager->CreateFolder(CPath("g")));
    EXPECT_FALSE(m_pManager->ListSubFolders(CPath("j"), folders));
    // An unknown device answers false without a report.
    EXPECT_FALSE(m_pManager->ReadFile(CPath("packs:a.bin"), &pBuffer, true, nullptr, 4, 4));
    std::vector<std::string> expected = {
        "rom.ReadFile a.bin",  "rom.GetInfo b.bin",          "savedata.WriteFile c.bin", "savedata.DeleteFile d.bin",
        "rom.WriteFile e.bin", "savedata.ReleaseFile f.bin", "savedata.CreateFolder g",  "rom.RemoveFolder h",
        "rom.FolderExists i",  "rom.ListFolders3 j"};
    EXPECT_EQ(expected, m_log.calls);
    EXPECT_TRUE(g_reports.empty());

    // Both come from the listing on rom; the refused ListSubFolders added nothing. Each result
    // carries the device name, which the device itself did not supply.
    ASSERT_EQ(2, folders.GetCount());
    EXPECT_EQ(CStrId("rom"), folders.GetHead()->m_value.GetDevice());
    EXPECT_EQ(CStrId("f1/f2"), folders.GetTail()->m_value.GetFile());
}

TEST_F(FileManagerTest, CodesAboveOneReachTheCallbackAndOneNever) {
    // Code 1 must stay quiet. The 9 appears nowhere else in these tests and shows that the rule is
    // "above 1" and not a list of known codes.
    for (int32_t iCode : {1, 2, 4, 0x7FFFFFFF, 9}) {
        g_reports.clear();
        m_pRom->m_iCode = iCode;
        m_pSave->m_iCode = iCode;
        // An address that is compared and never followed. Null would not do, since a manager that
        // cleared the pointer would go unnoticed.
        IBuffer* pBuffer = reinterpret_cast<IBuffer*>(0x1234);
        EXPECT_FALSE(m_pManager->ReadFile(CPath("missing.bin"), &pBuffer, true, nullptr, 4, 4)) << iCode;
        EXPECT_EQ(reinterpret_cast<IBuffer*>(0x1234), pBuffer) << "out pointer left as it was";
        EXPECT_FALSE(m_pManager->WriteFile(CPath("w.bin"), "x", 1)) << iCode;
        EXPECT_FALSE(m_pManager->RemoveFolder(CPath("rom:x"), true)) << iCode;
        CRntList<CPath> folders;
        EXPECT_FALSE(m_pManager->ListSubFolders(CPath("rom:x"), folders)) << iCode;
        if (iCode == 1) {
            EXPECT_TRUE(g_reports.empty());
            continue;
        }
        // One report for each of the four failing calls. The read, the removal and the listing
        // went to rom and the write to savedata, so the first two reports name different devices.
        ASSERT_EQ(4u, g_reports.size()) << iCode;
        EXPECT_EQ(m_pRom, g_reports[0].pDevice);
        EXPECT_EQ(m_pSave, g_reports[1].pDevice);
        for (const SReport& report : g_reports) {
            EXPECT_EQ(7u, report.uUser);
            EXPECT_EQ(iCode, report.iCode);
        }
    }
    // Without a callback nothing is called and the answer stays false.
    m_pManager->SetErrorCallback(nullptr, 0);
    g_reports.clear();
    // The devices still answer 9 from the last turn of the loop, so this call does fail; only the
    // report is gone.
    EXPECT_FALSE(m_pManager->ReleaseFile(CPath("x"), false));
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(FileManagerTest, RegistryFirstEntryWinsAndRemovalKeepsDevices) {
    // Goes behind the first rom and stays hidden until that one is removed.
    CScriptedDevice* pSecond = Add("rom");
    EXPECT_EQ(m_pRom, m_pManager->GetDevice(CStrId("rom")));
    m_pManager->SetDefaultReadDevice(CStrId("nowhere"));
    EXPECT_EQ(m_pRom, m_pManager->GetDefaultReadDevice());

    m_log.calls.clear();
    // Unmounts the device but does not destroy it, and the second rom comes into view under the
    // name.
    m_pManager->RemoveDevice(CStrId("rom"));
    EXPECT_EQ(std::vector<std::string>{"rom.Unmount"}, m_log.calls);
    EXPECT_EQ(pSecond, m_pManager->GetDevice(CStrId("rom")));
    EXPECT_EQ(0, m_log.iDestroyed);
    // The removed device was the default for reads: reads no longer reach it.
    EXPECT_EQ(nullptr, m_pManager->GetDefaultReadDevice());
    EXPECT_EQ(m_pSave, m_pManager->GetDefaultWriteDevice());
    base::mem::Delete(m_pRom);  // removed devices stay with their owner
    m_pRom = nullptr;

    m_log.calls.clear();
    m_pManager->MountAll();
    // The order of registration: the second rom was added after savedata.
    EXPECT_EQ((std::vector<std::string>{"savedata.Mount", "rom.Mount"}), m_log.calls);
    m_log.calls.clear();
    m_pManager->MountAll();
    // Devices that are mounted already are skipped, yet MountDevice on one of them still answers
    // true.
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_TRUE(m_pManager->MountDevice(CStrId("rom")));
    EXPECT_FALSE(m_pManager->MountDevice(CStrId("nowhere")));

    m_log.calls.clear();
    int iBefore = m_log.iDestroyed;
    m_pManager->RemoveAllDevices();
    EXPECT_EQ((std::vector<std::string>{"savedata.Unmount", "rom.Unmount"}), m_log.calls);
    // Unlike RemoveDevice, this destroys what it removes: savedata and the second rom. The first
    // rom was deleted above and is in iBefore already.
    EXPECT_EQ(iBefore + 2, m_log.iDestroyed);
    EXPECT_EQ(nullptr, m_pManager->GetDevice(CStrId("savedata")));
    EXPECT_EQ(nullptr, m_pManager->GetDefaultWriteDevice());
    // With no default left the write has nowhere to go and answers false.
    EXPECT_FALSE(m_pManager->WriteFile(CPath("after.bin"), "x", 1));
}

TEST_F(FileManagerTest, FileExistsAndCompareFileTimes) {
    CScriptedDevice* pOther = Add("other");
    EXPECT_TRUE(m_pManager->FileExists(CPath("a")));
    // A failing device and an unknown one give the same answer, so false does not tell the two
    // apart.
    m_pRom->m_iCode = 1;
    EXPECT_FALSE(m_pManager->FileExists(CPath("a")));
    EXPECT_FALSE(m_pManager->FileExists(CPath("nowhere:a")));

    // A missing: -1 whether or not B exists; B missing: 1.
    pOther->m_iCode = 0;
    EXPECT_EQ(-1, m_pManager->CompareFileTimes(CPath("rom:a"), CPath("other:b")));
    // Now both files are missing. A is looked at first, so the answer stays -1; two missing files
    // do not count as equal.
    pOther->m_iCode = 1;
    EXPECT_EQ(-1, m_pManager->CompareFileTimes(CPath("rom:a"), CPath("other:b")));
    m_pRom->m_iCode = 0;
    EXPECT_EQ(1, m_pManager->CompareFileTimes(CPath("rom:a"), CPath("other:b")));

    // Whole times: A is later although its low 32 bits are smaller.
    pOther->m_iCode = 0;
    // This is 4294967301. Its low half is 5, so a comparison cut to 32 bits would give 5 - 10 = -5
    // and call A the older file.
    m_pRom->m_iTime = (int64_t(1) << 32) + 5;
    pOther->m_iTime = 10;
    EXPECT_GT(m_pManager->CompareFileTimes(CPath("rom:a"), CPath("other:b")), 0);
    EXPECT_LT(m_pManager->CompareFileTimes(CPath("other:b"), CPath("rom:a")), 0);
    m_pRom->m_iTime = 1000;
    pOther->m_iTime = 990;
    // When the difference is small it is returned as it is: 1000 - 990 = 10.
    EXPECT_EQ(10, m_pManager->CompareFileTimes(CPath("rom:a"), CPath("other:b")));
}

}  // namespace
