// CPackManagerDevice: the device "packs", which mounts whole packages (".pkg"
// files read through an underlying device) by name with a reference count and
// serves their entries as views, never copies. The earliest-mounted visible
// package wins when several hold a file. Every operation, the release of a
// view included, runs under the device's recursive lock, since the pack
// loader's worker mounts while the main thread reads and unmounts. The lock is
// biased to the thread that made the device: its reads take no atomic
// exchange while no other thread works on the device.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/file/IDevice.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"
#include "base/thread/BiasedLock.h"

namespace base::packages {

class CPack;
class CPackedFileBuffer;

// Told the open entry names of a package destroyed with entries still open.
using TPackUnloadCallback = void (*)(int32_t iUserValue,
                                     const base::global::CRntList<base::global::CRntString>& openNames);

class CPackManagerDevice : public base::file::IDevice {
public:
    // Alignment of a package's memory block.
    static constexpr uint32_t kDataAlignment = 128;

    // A device of the name reading packages through pDevice (not owned).
    CPackManagerDevice(const base::global::CStrId& name, base::file::IDevice* pDevice);
    // Destroys every package when mounted.
    ~CPackManagerDevice() override;

    // The name.
    const base::global::CStrId& GetName() const override { return m_name; }
    // Mounts the underlying device when needed; whether it is mounted.
    bool Mount() override;
    // Destroys every package; not mounted afterwards.
    void Unmount() override;
    // Whether the underlying device was mounted at the last Mount.
    bool IsMounted() const override { return m_bMounted; }
    // Whether a visible package holds the file, with its size when bit 1 is wanted.
    int32_t GetInfo(const base::global::CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) override;
    // Opens the file in the first visible package holding it as a view; 2 without an out pointer.
    int32_t ReadFile(const base::global::CStrId& file, base::file::IBuffer** ppOut, bool bBinary,
                     base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) override;
    // Closes one open entry of the file in the first package that has it open.
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override;
    // Lists the mounted packages to the debug log.
    void Dump() override;

    // Mounts a package, or adds a reference when it is mounted already.
    bool MountPack(const base::global::CStrId& name);
    // Drops a reference; destroys the package when nothing holds it (force: whatever
    // its counts). True when destroyed or left unreferenced; false when unknown or still referenced.
    bool UnmountPack(const base::global::CStrId& name, bool bForce);
    // Whether a package of that name is mounted, referenced or not.
    bool IsPackMounted(const base::global::CStrId& name);
    // The mounted package of that name, or null.
    CPack* FindPack(const base::global::CStrId& name);
    // The first package in mount order holding the file; hidden and unreferenced
    // ones only when bIncludeAll is set.
    CPack* FindPackHoldingFile(const base::global::CStrId& file, bool bIncludeAll);
    // Destroys every releasable package with no reference and no open entry.
    void UnmountUnreferenced();
    // Unmounts from the last mounted backwards, each package once; stops at the
    // first that stays referenced. The last answer (true when none remains).
    bool UnmountAll(bool bForce);
    // Hides or shows a mounted package's entries; false when not mounted.
    bool SetPackHidden(const base::global::CStrId& name, bool bHidden);

    // Sets a mounted package's releasable mark; false when not mounted.
    bool SetPackReleasable(const base::global::CStrId& name, bool bReleasable);
    // Sets the unload callback and its user value.
    void SetUnloadCallback(TPackUnloadCallback pCallback, int32_t iUserValue);
    // Sets where package memory comes from (null: the global allocator) and its tag.
    void SetDataAllocator(base::mem::IAllocator* pAllocator, uint32_t uTag);
    // The device packages are read from.
    base::file::IDevice* GetUnderlyingDevice() const { return m_pDevice; }
    // Number of packages mounted (unreferenced ones included).
    int32_t GetPackCount();
    // The package at a place in mount order, or null.
    CPack* GetPackAt(int32_t iIndex);
    // The device's lock; held by every operation.
    base::thread::CBiasedLock& GetDeviceLock() { return m_lock; }
    // The mutex every thread but the device's own takes; held on the device's
    // thread it keeps the others out.
    std::recursive_mutex& GetLock() { return m_lock.GetMutex(); }

    // Closes a view's entry when its package is still mounted (views call it under the lock).
    void CloseView(CPack* pPack, uint64_t uSerial, CPackedFileBuffer* pView);

private:
    // Removes a package from both tables and deletes it.
    void DestroyPack(CPack* pPack);

    base::global::CStrId m_name;
    bool m_bMounted = false;
    base::file::IDevice* m_pDevice;
    base::mem::IAllocator* m_pDataAllocator = nullptr;
    uint32_t m_uDataTag;
    base::global::CRntDictionary<base::global::CStrId, CPack*> m_packsByName;
    base::global::CRntVector<CPack*> m_packs;
    TPackUnloadCallback m_pUnloadCallback = nullptr;
    int32_t m_iUnloadUserValue = 0;
    uint64_t m_uNextSerial = 1;
    base::thread::CBiasedLock m_lock;
};

}  // namespace base::packages
