/*
 * Gives a test case a real folder on disk and points the file manager's reads at it. Put and
 * Remove work on the folder through the standard library, while game code sees the same files
 * through the mounted device. The object must be made inside a running test, because the folder's
 * name comes from that test.
 */
#include "tests/support/files/ScratchFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"

namespace test_support {

CScratchFiles::CScratchFiles() {
    // The allocator has to be installed before MountAs makes a device with it.
    base::mem::InstallGlobalAllocator();
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
    // Clears files left by an earlier run that ended before its destructor.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    MountAs("rom");
    base::file::CFileManager::GetInstance()->SetDefaultReadDevice(base::global::CStrId("rom"));
}

CScratchFiles::~CScratchFiles() {
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(m_dir);
}

void CScratchFiles::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // Opening a stream makes no folders, so a name such as "gui/a.txt" needs its "gui" folder made
    // first.
    std::filesystem::create_directories((m_dir / name).parent_path());
    std::ofstream(m_dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void CScratchFiles::Put(const std::string& name, const std::string& text) const {
    Put(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void CScratchFiles::Remove(const std::string& name) const { std::filesystem::remove(m_dir / name); }

void CScratchFiles::MountAs(const char* szDevice) const {
    auto* pDevice = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId(szDevice),
                                                           (m_dir.string() + "/").c_str());
    base::file::CFileManager::GetInstance()->AddDevice(base::global::CStrId(szDevice), pDevice);
}

}  // namespace test_support
