// The named file devices of the game.
#include "app/game/FileDevices.h"

#include "app/system/WindowLayer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::file::CPackDeviceWin;
using base::global::CStrId;

namespace {

const char* g_szSaveDataFolder = kDefaultSaveDataRoot;

void AddFolderDevice(CFileManager& manager, const char* szName, const char* szRoot) {
    const CStrId name(szName);
    CDeviceWin* pDevice = base::mem::New<CDeviceWin>(base::mem::E_ALLOC_FILE, name, szRoot);
    if (pDevice != nullptr) manager.AddDevice(pDevice->GetName(), pDevice);
}

void AddPackDevice(CFileManager& manager, const char* szName, const char* szPath) {
    CPackDeviceWin* pDevice = base::mem::New<CPackDeviceWin>(base::mem::E_ALLOC_FILE, CStrId(szName), CStrId(szPath));
    if (pDevice != nullptr) manager.AddDevice(pDevice->GetName(), pDevice);
}

}  // namespace

void SetSaveDataFolder(const char* szFolder) {
    g_szSaveDataFolder = (szFolder != nullptr && szFolder[0] != '\0') ? szFolder : kDefaultSaveDataRoot;
}

const char* GetSaveDataFolder() { return g_szSaveDataFolder; }

void InitFileDevices() {
    CFileManager* pManager = CFileManager::GetInstance();
    if (pManager == nullptr) return;
    pManager->SetErrorCallback(&OnFileDeviceError, 0);

    // "rom_queue" ("packrom", then "rom"), "packs" (packages read through
    // "rom_queue"), "binaries_queue" ("packs", then "rom_queue") and the caching
    // device "binaries" take their places in this order once their device classes exist.
    AddFolderDevice(*pManager, kRomDevice, kRomRoot);
    AddPackDevice(*pManager, kPackRomDevice, kDataPackPath);
    AddPackDevice(*pManager, kPackStreamDevice, kStreamPackPath);
    AddFolderDevice(*pManager, kSaveDataDevice, g_szSaveDataFolder);

    pManager->SetDefaultReadDevice(CStrId(kBinariesDevice));
    pManager->SetDefaultWriteDevice(CStrId(kSaveDataDevice));
    pManager->MountAll();
}

void ShutdownFileDevices() {
    CFileManager* pManager = CFileManager::GetInstancePtr();
    if (pManager == nullptr) return;
    pManager->RemoveDevice(CStrId(kBinariesDevice));
    pManager->RemoveDevice(CStrId(kBinariesQueueDevice));
    pManager->RemoveDevice(CStrId(kPacksDevice));
    pManager->RemoveAllDevices();
    CFileManager::DestroyInstance();
}

void OnFileDeviceError(uint32_t, base::file::IDevice*, int32_t) {
    // Once the GUI exists and has a message manager, the general I/O error
    // dialog is shown here instead and its acceptance ends the game.
    SetQuitRequested();
}
