// The named file devices of the game.
#include "app/game/FileDevices.h"

#include "app/window/WindowLayer.h"
#include "base/file/FileManager.h"
#include "base/packages/DeviceChain.h"
#include "platform/filesystem/FileSystem.h"

using base::file::CFileManager;

namespace {

const char* g_szSaveDataFolder = kDefaultSaveDataRoot;

}  // namespace

void SetSaveDataFolder(const char* szFolder) {
    g_szSaveDataFolder = (szFolder != nullptr && szFolder[0] != '\0') ? szFolder : kDefaultSaveDataRoot;
}

const char* GetSaveDataFolder() { return g_szSaveDataFolder; }

void InitFileDevices() {
    CFileManager* pManager = CFileManager::GetInstance();
    if (pManager == nullptr) return;
    pManager->SetErrorCallback(&OnFileDeviceError, 0);
    // Saves land in the settings folder, which a first run has not made yet.
    platform::filesystem::CreateFolderTree(g_szSaveDataFolder);
    // The eight devices in order, the defaults ("binaries" to read, "savedata"
    // to save), then the pack loader with its thread, the table of contents,
    // "system.pkg" and the pack sets.
    if (!base::packages::CreateDeviceChain(kRomRoot, g_szSaveDataFolder, &OnPackUnloaded, 0)) return;
    base::packages::StartPackageServices();
}

void ShutdownFileDevices() {
    // Stops and deletes the pack loader first, then removes "binaries",
    // "binaries_queue" and "packs" and closes every other device.
    base::packages::DestroyDeviceChain();
    CFileManager::DestroyInstance();
}

void OnFileDeviceError(uint32_t, base::file::IDevice*, int32_t) {
    // May run on the pack loader's thread: only the atomic quit flag is set
    // here. Once the GUI exists, the general I/O error dialog is shown instead
    // and its acceptance ends the game.
    SetQuitRequested();
}

void OnPackUnloaded(int32_t, const base::global::CRntList<base::global::CRntString>&) {
    // The engine's items and the sound banks of group 0 are released here
    // once the engine and the sound manager exist; nothing else holds pack data.
}
