// The named file devices of the game.
#include "app/game/FileDevices.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/file/FileManager.h"
#include "base/file/IDevice.h"
#include "base/log/Log.h"
#include "base/packages/DeviceChain.h"
#include "base/packages/FileCacheDevice.h"
#include "base/packages/Pack.h"
#include "base/packages/PackLoader.h"
#include "engine/facade/Engine.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "platform/filesystem/FileSystem.h"
#include "services/sound/SoundManager.h"
#include "window/WindowLayer.h"

using base::file::CFileManager;
using base::global::CRntString;
using base::global::CStrId;

namespace {

const char* g_szSaveDataFolder = kDefaultSaveDataRoot;
std::atomic<bool> g_bQuitOnFileError{false};
// A read error waits for the main thread's next frame.
std::atomic<bool> g_bFileErrorPending{false};
// The thread that made the devices: the only one that may look at the GUI.
std::thread::id g_mainThread;
// The dialog of a read error, and what accepting it calls.
constexpr const char* kFileErrorText = "#GUI_ERROR_GENERALIOERROR";
constexpr const char* kFileErrorStyle = "Dialog";
constexpr const char* kFileErrorAccept = "Game.RequestExit";

// Says which start-up file could not be had, and where it was looked for, so a
// start from the wrong folder is plain.
void ReportStartupFile(const char* szFile, const char* szFolder) {
    char szPath[platform::filesystem::kMaxPath];
    platform::filesystem::SStat st;
    const bool bThere =
        std::snprintf(szPath, sizeof(szPath), "%s%s", szFolder, szFile) < static_cast<int>(sizeof(szPath)) &&
        platform::filesystem::Stat(szPath, &st) && !st.bFolder;
    LOG_ERROR("files",
              "the data file '%s' is %s in the folder '%s' (start the program in the folder that holds its data)",
              szFile, bThere ? "damaged" : "missing", szFolder);
}

// A package whose table is damaged mounts but serves nothing: it must hold the start-up script.
constexpr const char* kStartupScriptChunk = "system/scripts/init.lc";

bool IsSystemPackageUsable(base::packages::CPackManagerDevice& packs) {
    const base::packages::CPack* pPack = packs.FindPack(CStrId(base::packages::kSystemPackage));
    return pPack != nullptr && pPack->Holds(CStrId(kStartupScriptChunk));
}

// The file list names every file a default read may find; one that does not
// list the start-up files the system package holds is damaged, and hides
// them. Said at warn, with the file's name.
void CheckFileList(const base::packages::CFileCacheDevice& binaries, base::packages::CPackManagerDevice& packs) {
    const base::packages::CDeviceToc& toc = binaries.GetToc();
    const base::packages::CPack* pPack = packs.FindPack(CStrId(base::packages::kSystemPackage));
    // Without a file list or a system package there is nothing to compare; the
    // start-up data check names a missing one.
    if (!toc.IsLoaded() || pPack == nullptr) return;
    const char* const aszFiles[] = {kStartupScriptChunk};
    for (const char* szFile : aszFiles) {
        if (!pPack->Holds(CStrId(szFile))) continue;
        if (!toc.Contains(CStrId(szFile).GetCrc()))
            LOG_WARN("files", "the file list '%s' is damaged: it does not list '%s', which '%s' holds",
                     base::packages::kTocFile, szFile, base::packages::kSystemPackage);
    }
}

bool IsDeviceMounted(CFileManager& files, const char* szDevice) {
    base::file::IDevice* pDevice = files.GetDevice(CStrId(szDevice));
    return pDevice != nullptr && pDevice->IsMounted();
}

}  // namespace

void SetSaveDataFolder(const char* szFolder) {
    g_szSaveDataFolder = (szFolder != nullptr && szFolder[0] != '\0') ? szFolder : kDefaultSaveDataRoot;
}

const char* GetSaveDataFolder() { return g_szSaveDataFolder; }

void InitFileDevices() {
    g_bQuitOnFileError = false;
    g_bFileErrorPending = false;
    g_mainThread = std::this_thread::get_id();
    CFileManager* pManager = CFileManager::GetInstance();
    pManager->SetErrorCallback(&OnFileDeviceError, 0);
    // Saves land in the settings folder, which a first run has not made yet.
    platform::filesystem::CreateFolderTree(g_szSaveDataFolder);
    // The eight devices in order, the defaults ("binaries" to read, "savedata"
    // to save), then the pack loader with its thread, the table of contents,
    // "system.pkg" and the pack sets.
    if (!base::packages::CreateDeviceChain(kRomRoot, g_szSaveDataFolder, &OnPackUnloaded, 0)) return;
    base::packages::StartPackageServices();
    static const char* const s_aszDevices[] = {"rom",      "packrom", "packstream",     "rom_queue",
                                               "savedata", "packs",   "binaries_queue", "binaries"};
    for (const char* szDevice : s_aszDevices)
        LOG_INFO("files", "device '%s'%s", szDevice,
                 IsDeviceMounted(*pManager, szDevice) ? " mounted" : ": not mounted");
}

void ShutdownFileDevices() {
    // Stops and deletes the pack loader first, then removes "binaries",
    // "binaries_queue" and "packs" and closes every other device.
    base::packages::DestroyDeviceChain();
    CFileManager::DestroyInstance();
}

void OnFileDeviceError(uint32_t, base::file::IDevice* pDevice, int32_t iCode) {
    // May run on the pack loader's thread: only the atomic flags are set there
    // (the log takes its own lock); the main thread shows the dialog at its
    // next frame (DeliverFileDeviceError).
    const char* szDevice =
        pDevice != nullptr && pDevice->GetName().GetText() != nullptr ? pDevice->GetName().GetText() : "?";
    // The saved game's own device: its requests report the failure, and the game plays on without that save.
    if (std::strcmp(szDevice, "savedata") == 0) {
        LOG_ERROR("files", "error %d on the device 'savedata': the game goes on", iCode);
        return;
    }
    LOG_ERROR("files", "read error %d on the device '%s': the game ends", iCode, szDevice);
    g_bQuitOnFileError = true;
    // On the main thread with no dialog to show, the game ends after the current frame.
    if (std::this_thread::get_id() == g_mainThread && GUI::CGUIManager::FindMessageManager() == nullptr) {
        SetQuitRequested();
        return;
    }
    g_bFileErrorPending = true;
}

void DeliverFileDeviceError() {
    if (!g_bFileErrorPending.exchange(false)) return;
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    if (pMessages != nullptr) {
        pMessages->Flush(false);
        CProps* pProps = base::mem::New<CProps>(base::mem::E_ALLOC_GUI);
        if (pProps != nullptr) pProps->SetString(CRntString("OnAccept"), kFileErrorAccept);
        // Accepting the dialog ends the game; without its style it ends at once.
        if (pMessages->ShowMessage(kFileErrorStyle, kFileErrorText, pProps) != -1) return;
    }
    SetQuitRequested();
}

bool HasQuitOnFileError() { return g_bQuitOnFileError; }

bool CheckStartupData() {
    char szFolder[platform::filesystem::kMaxPath];
    if (!platform::filesystem::GetFullPath(kRomRoot, szFolder, sizeof(szFolder)))
        std::snprintf(szFolder, sizeof(szFolder), "%s", kRomRoot);
    CFileManager* pFiles = CFileManager::GetInstancePtr();
    base::packages::CPackManagerDevice* pPacks = base::packages::GetPacksDevice();
    base::packages::CFileCacheDevice* pBinaries = base::packages::GetBinariesDevice();
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    if (pFiles == nullptr || pPacks == nullptr || pBinaries == nullptr) {
        LOG_ERROR("files", "the file devices could not be created over the folder '%s'", szFolder);
        return false;
    }
    struct SCheck {
        const char* szFile;
        bool bOk;
    };
    const SCheck checks[] = {
        {base::packages::kDataPackFile, IsDeviceMounted(*pFiles, kPackRomDevice)},
        {base::packages::kStreamPackFile, IsDeviceMounted(*pFiles, kPackStreamDevice)},
        {base::packages::kTocFile, pBinaries->GetToc().IsLoaded()},
        {base::packages::kSystemPackage, IsSystemPackageUsable(*pPacks)},
        {base::packages::kPackSetsFile, pLoader != nullptr && pLoader->GetPackSets().GetSetCount() > 0},
    };
    CheckFileList(*pBinaries, *pPacks);
    bool bOk = true;
    for (const SCheck& check : checks) {
        if (check.bOk) continue;
        ReportStartupFile(check.szFile, szFolder);
        bOk = false;
    }
    return bOk;
}

void OnPackUnloaded(int32_t, const base::global::CRntList<base::global::CRntString>&) {
    // No scene may keep an item whose data lived in the pack. Packs also unload
    // at shut-down, after the engine and the sound manager went.
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->ClearItems(CEngine::kClearLevelRelease);
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(false);
}
