// Building and tearing down the start-up's device chain.
#include "base/packages/DeviceChain.h"

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "base/packages/DeviceQueue.h"
#include "base/packages/FileCacheDevice.h"
#include "base/packages/PackLoader.h"

namespace base::packages {

using base::file::CFileManager;
using base::file::IDevice;
using base::global::CRntString;
using base::global::CStrId;

namespace {

// The chain's own devices, kept so that teardown destroys what it removes.
CPackManagerDevice* s_pPacks = nullptr;
CDeviceQueue* s_pBinariesQueue = nullptr;
CFileCacheDevice* s_pBinaries = nullptr;

// A folder text ending in "/".
CRntString Folder(const char* szFolder) {
    // Null and empty text both become "./", the current folder. "data" comes out as "data/", while
    // "data/" and "data\" are returned unchanged.
    CRntString folder(szFolder != nullptr && szFolder[0] != '\0' ? szFolder : "./");
    const char* p = folder.CStr();
    // The '/' fallback keeps the index from going below zero on an empty string, and then adds
    // nothing.
    char cLast = folder.GetLength() > 0 ? p[folder.GetLength() - 1] : '/';
    if (cLast != '/' && cLast != '\\') folder += "/";
    return folder;
}

}  // namespace

// A non-null s_pPacks doubles as the mark that a chain exists, so a second call returns false and
// leaves the first chain as it is until DestroyDeviceChain has run.
bool CreateDeviceChain(const char* szProgramFolder, const char* szSaveFolder, TPackUnloadCallback pfnUnload,
                       int32_t iUnloadUserValue) {
    CFileManager* pFiles = CFileManager::GetInstance();
    if (pFiles == nullptr || s_pPacks != nullptr) return false;
    CRntString program = Folder(szProgramFolder);
    // Only null selects "./savedata/"; an empty text goes through Folder and becomes "./".
    CRntString save = Folder(szSaveFolder != nullptr ? szSaveFolder : "./savedata/");
    CRntString dataPack = program;
    dataPack += kDataPackFile;
    CRntString streamPack = program;
    streamPack += kStreamPackFile;

    constexpr uint32_t kTag = base::mem::E_ALLOC_APP;
    auto* pRom = base::mem::New<base::file::CDeviceWin>(kTag, CStrId(kRomDevice), program.CStr());
    auto* pPackRom = base::mem::New<base::file::CPackDeviceWin>(kTag, CStrId(kPackRomDevice), CStrId(dataPack.CStr()));
    auto* pPackStream =
        base::mem::New<base::file::CPackDeviceWin>(kTag, CStrId(kPackStreamDevice), CStrId(streamPack.CStr()));
    auto* pRomQueue = base::mem::New<CDeviceQueue>(kTag, CStrId(kRomQueueDevice));
    auto* pSave = base::mem::New<base::file::CDeviceWin>(kTag, CStrId(kSaveDataDevice), save.CStr());
    // The queue is handed over while still empty; its members are appended below, before anything
    // is registered or mounted.
    auto* pPacks = base::mem::New<CPackManagerDevice>(kTag, CStrId(kPacksDevice), pRomQueue);
    auto* pBinariesQueue = base::mem::New<CDeviceQueue>(kTag, CStrId(kBinariesQueueDevice));
    auto* pBinaries = base::mem::New<CFileCacheDevice>(kTag, CStrId(kBinariesDevice), pBinariesQueue);
    // Tested before the appends, whose && chain stops at the first failure, so no append is called
    // on a null queue.
    bool bOk = pRom && pPackRom && pPackStream && pRomQueue && pSave && pPacks && pBinariesQueue && pBinaries;
    // Append order is search order. A name found in data.pack hides a loose file of that name in
    // the program folder, and a mounted package hides both. pPackStream joins neither queue, so
    // the default read device does not search it.
    bOk = bOk && pRomQueue->AppendDevice(pPackRom) && pRomQueue->AppendDevice(pRom) &&
          pBinariesQueue->AppendDevice(pPacks) && pBinariesQueue->AppendDevice(pRomQueue);
    if (!bOk) {
        // Reverse order of creation: the file cache and the package device go before the queues
        // they were given, and the queues before their members. Nothing has been registered yet,
        // so the file manager needs no clean-up.
        base::mem::Delete(pBinaries);
        base::mem::Delete(pBinariesQueue);
        base::mem::Delete(pPacks);
        base::mem::Delete(pSave);
        base::mem::Delete(pRomQueue);
        base::mem::Delete(pPackStream);
        base::mem::Delete(pPackRom);
        base::mem::Delete(pRom);
        return false;
    }
    pPacks->SetUnloadCallback(pfnUnload, iUnloadUserValue);
    IDevice* apChain[] = {pRom, pPackRom, pPackStream, pRomQueue, pSave, pPacks, pBinariesQueue, pBinaries};
    for (IDevice* pDevice : apChain) pFiles->AddDevice(pDevice->GetName(), pDevice);
    pFiles->SetDefaultReadDevice(CStrId(kBinariesDevice));
    pFiles->SetDefaultWriteDevice(CStrId(kSaveDataDevice));
    pFiles->MountAll();
    // Set only once everything has succeeded, so a failed call leaves the pointers null and may be
    // repeated.
    s_pPacks = pPacks;
    s_pBinariesQueue = pBinariesQueue;
    s_pBinaries = pBinaries;
    return true;
}

bool StartPackageServices() {
    if (s_pPacks == nullptr || s_pBinaries == nullptr) return false;
    CPackLoader* pLoader = CPackLoader::GetInstance();
    // Without a loader only the two loader steps drop out; the table of contents and the system
    // package are still handled. The loader must have its device before it is asked for the pack
    // sets.
    if (pLoader != nullptr) pLoader->Start(s_pPacks);
    s_pBinaries->ReadToc(CStrId(kTocFile));
    s_pPacks->MountPack(CStrId(kSystemPackage));
    if (pLoader != nullptr) pLoader->LoadPackSets(CStrId(kPackSetsFile));
    return true;
}

// The loader works on s_pPacks, so it is stopped and destroyed before that device goes away.
void DestroyDeviceChain() {
    if (CPackLoader* pLoader = CPackLoader::GetInstancePtr()) {
        pLoader->Stop();
        CPackLoader::DestroyInstance();
    }
    CFileManager* pFiles = CFileManager::GetInstancePtr();
    if (pFiles != nullptr) {
        // These three are taken out by name while still alive, so the manager holds no pointer to
        // them once they are deleted below.
        pFiles->RemoveDevice(CStrId(kBinariesDevice));
        pFiles->RemoveDevice(CStrId(kBinariesQueueDevice));
        pFiles->RemoveDevice(CStrId(kPacksDevice));
    }
    // The cache first: its entries hold views into the packages.
    base::mem::Delete(s_pBinaries);
    // Deleting the queue frees only its list; its member s_pPacks needs the separate delete that
    // follows.
    base::mem::Delete(s_pBinariesQueue);
    base::mem::Delete(s_pPacks);
    // Null again, so StartPackageServices refuses to run and CreateDeviceChain may build a new
    // chain.
    s_pBinaries = nullptr;
    s_pBinariesQueue = nullptr;
    s_pPacks = nullptr;
    // Comes last because the package device and the binaries queue point to rom_queue, which has
    // to outlive them.
    if (pFiles != nullptr) pFiles->RemoveAllDevices();
}

// The pointer dies with DestroyDeviceChain, so callers should fetch it again instead of keeping
// it.
CPackManagerDevice* GetPacksDevice() { return s_pPacks; }

CFileCacheDevice* GetBinariesDevice() { return s_pBinaries; }

}  // namespace base::packages
