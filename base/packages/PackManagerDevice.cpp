// The package device: mounts, reference counts, views and unmounting.
#include "base/packages/PackManagerDevice.h"

#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/Pack.h"
#include "base/packages/PackedFileBuffer.h"

namespace base::packages {

using base::file::E_DEVICE_NOT_FOUND;
using base::file::E_DEVICE_OK;
using base::file::E_DEVICE_UNSUPPORTED;
using base::file::IBuffer;
using base::global::CStrId;

using TGuard = std::lock_guard<base::thread::CBiasedLock>;

// A null pDevice is accepted: Mount then reports false and MountPack refuses every name that is
// not mounted yet. The block tag is E_ALLOC_PACK until SetDataAllocator replaces it.
CPackManagerDevice::CPackManagerDevice(const CStrId& name, base::file::IDevice* pDevice)
    : m_name(name), m_pDevice(pDevice), m_uDataTag(base::mem::E_ALLOC_PACK), m_packs(10, 10) {}

CPackManagerDevice::~CPackManagerDevice() {
    // Goes through UnmountPack so that the unload callback still hears of open entries; the loop
    // below calls DestroyPack directly and tells nobody.
    if (m_bMounted) UnmountAll(true);
    // Packages mounted while the device was not mounted go too.
    TGuard guard(m_lock);
    while (m_packs.GetCount() > 0) DestroyPack(m_packs[m_packs.GetCount() - 1]);
}

bool CPackManagerDevice::Mount() {
    TGuard guard(m_lock);
    // The short circuits leave a device that is already mounted alone and turn a null one into
    // false.
    m_bMounted = m_pDevice != nullptr && (m_pDevice->IsMounted() || m_pDevice->Mount());
    return m_bMounted;
}

void CPackManagerDevice::Unmount() {
    TGuard guard(m_lock);
    // UnmountAll takes the lock again, which works because it is recursive. The underlying device
    // itself stays mounted.
    UnmountAll(true);
    m_bMounted = false;
}

int32_t CPackManagerDevice::GetInfo(const CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) {
    TGuard guard(m_lock);
    // The lock spans both the search and the size read, so the package cannot be destroyed between
    // them.
    CPack* pPack = FindPackHoldingFile(file, false);
    if (pPack == nullptr) return E_DEVICE_NOT_FOUND;
    info.m_bExists = true;
    if (uWanted & base::file::E_FILEINFO_SIZE) {
        info.m_uSize = pPack->FindEntry(file)->m_uSize;
        info.m_uValidFields |= base::file::E_FILEINFO_SIZE;
    }
    return E_DEVICE_OK;
}

int32_t CPackManagerDevice::ReadFile(const CStrId& file, IBuffer** ppOut, bool, base::mem::IAllocator*, uint32_t,
                                     uint32_t) {
    // An entry opened without a view could never be closed.
    if (ppOut == nullptr) return E_DEVICE_UNSUPPORTED;
    TGuard guard(m_lock);
    // One table look-up per package: the entry found is the one opened.
    for (uint32_t i = 0; i < m_packs.GetCount(); ++i) {
        CPack* pPack = m_packs[i];
        // A package at count 0 may linger because of open entries; skipping it keeps new views
        // from prolonging its life, and a later package holding the file serves it instead.
        if (pPack->IsHidden() || pPack->GetRefCount() <= 0) continue;
        if (const auto* pEntry = pPack->FindEntry(file))
            return pPack->OpenFoundEntry(file, pEntry, ppOut) ? E_DEVICE_OK : E_DEVICE_NOT_FOUND;
    }
    return E_DEVICE_NOT_FOUND;
}

int32_t CPackManagerDevice::ReleaseFile(const CStrId& file, bool) {
    TGuard guard(m_lock);
    // The package that opened the entry, not merely the first one holding the file.
    for (uint32_t i = 0; i < m_packs.GetCount(); ++i) {
        CPack* pPack = m_packs[i];
        // Hidden and unreferenced packages are not skipped here, since the entry may have been
        // opened before the package was hidden or lost its last reference.
        if (pPack->Holds(file) && pPack->IsOpen(file))
            return pPack->CloseEntry(file) ? E_DEVICE_OK : E_DEVICE_NOT_FOUND;
    }
    return E_DEVICE_NOT_FOUND;
}

void CPackManagerDevice::Dump() {
    TGuard guard(m_lock);
    for (uint32_t i = 0; i < m_packs.GetCount(); ++i)
        LOG_INFO("packages", "Pack loaded: %s", m_packs[i]->GetName().CStr());
}

bool CPackManagerDevice::MountPack(const CStrId& name) {
    TGuard guard(m_lock);
    // This also revives a package that was left at count 0 with entries open. Mounting a name
    // twice gives count 2, so two unforced UnmountPack calls are needed to drop it.
    if (CPack* pPack = FindPack(name)) {
        pPack->AddRef();
        return true;
    }
    if (m_pDevice == nullptr || name.IsEmpty()) return false;
    IBuffer* pData = nullptr;
    // The lock stays held during the read, so two threads asking for the same name cannot both
    // miss in FindPack and mount it twice.
    int32_t iCode = m_pDevice->ReadFile(name, &pData, true, m_pDataAllocator, kDataAlignment, m_uDataTag);
    if (iCode != E_DEVICE_OK) {
        // A package that does not exist is an ordinary answer and stays quiet; other codes are
        // reported, provided the file manager exists.
        if (iCode != E_DEVICE_NOT_FOUND) {
            if (auto* pFiles = base::file::CFileManager::GetInstancePtr()) pFiles->ReportError(iCode, m_pDevice);
        }
        return false;
    }
    // Serials are not reused, which lets CloseView tell this package from an earlier one that lay
    // at the same address.
    CPack* pPack = base::mem::New<CPack>(base::mem::E_ALLOC_APP, this, name, pData, m_uNextSerial++);
    if (pPack == nullptr) {
        base::mem::Delete(pData);
        return false;
    }
    if (m_packsByName.Add(name, pPack) == nullptr) {
        base::mem::Delete(pPack);
        return false;
    }
    if (!m_packs.PushBack(pPack)) {
        // Both tables must list the same packages: without this removal, FindPack would return the
        // deleted pointer.
        m_packsByName.Remove(name);
        base::mem::Delete(pPack);
        return false;
    }
    pPack->AddRef();
    return true;
}

bool CPackManagerDevice::UnmountPack(const CStrId& name, bool bForce) {
    TGuard guard(m_lock);
    CPack* pPack = FindPack(name);
    if (pPack == nullptr) return false;
    // The test keeps the count from going below 0 when a package already left unreferenced is
    // unmounted again.
    if (pPack->GetRefCount() > 0) pPack->Release();
    // The callback runs with the lock held and before the package is deleted, so on this thread it
    // can call back into the device.
    if (bForce && pPack->GetOpenCount() > 0 && m_pUnloadCallback != nullptr) {
        m_pUnloadCallback(m_iUnloadUserValue, pPack->GetOpenNames());
        // The callback may have released views, or even unmounted the package.
        if (FindPack(name) != pPack) return true;
    }
    // Unforced, count 2 drops to 1 and the answer is false; the next call reaches 0 and destroys
    // the package. With a view still open at 0 it stays in both tables, yet the answer is true.
    if (bForce || (pPack->GetRefCount() == 0 && pPack->GetOpenCount() <= 0)) {
        DestroyPack(pPack);
        return true;
    }
    // Still referenced: stays. Unreferenced with open entries: waits for UnmountUnreferenced.
    return pPack->GetRefCount() == 0;
}

bool CPackManagerDevice::IsPackMounted(const CStrId& name) { return FindPack(name) != nullptr; }

// The returned pointer stays good only while the caller holds the device lock, because another
// thread may destroy the package afterwards.
CPack* CPackManagerDevice::FindPack(const CStrId& name) {
    TGuard guard(m_lock);
    auto* pElement = m_packsByName.FindByStrId(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

CPack* CPackManagerDevice::FindPackHoldingFile(const CStrId& file, bool bIncludeAll) {
    TGuard guard(m_lock);
    for (uint32_t i = 0; i < m_packs.GetCount(); ++i) {
        CPack* pPack = m_packs[i];
        if (!bIncludeAll && (pPack->IsHidden() || pPack->GetRefCount() <= 0)) continue;
        if (pPack->Holds(file)) return pPack;
    }
    return nullptr;
}

void CPackManagerDevice::UnmountUnreferenced() {
    TGuard guard(m_lock);
    for (uint32_t i = 0; i < m_packs.GetCount();) {
        CPack* pPack = m_packs[i];
        // The releasable mark is consulted only here; UnmountPack destroys a package whatever its
        // mark.
        if (pPack->GetRefCount() <= 0 && pPack->GetOpenCount() <= 0 && pPack->IsReleasable()) {
            DestroyPack(pPack);  // later packages move up one place
        } else {
            ++i;
        }
    }
}

// Unforced, this drops one reference per package rather than all of them, so a package with count
// 2 ends the walk with false.
bool CPackManagerDevice::UnmountAll(bool bForce) {
    TGuard guard(m_lock);
    bool bResult = true;
    // Each package is visited once, last mounted first: one that stays unreferenced
    // with open entries is passed over instead of being asked again forever.
    for (int64_t i = int64_t(m_packs.GetCount()) - 1; i >= 0; --i) {
        // With five packages, if the step at place 4 leaves only two, i arrives as 3, is set to 2
        // here, and the loop's decrement makes it 1, the new last place.
        if (i >= int64_t(m_packs.GetCount())) {
            // A callback unmounted more than one package: go on from the new end.
            i = int64_t(m_packs.GetCount());
            continue;
        }
        // A copy is needed because UnmountPack may destroy the package while still using the name
        // passed to it.
        CStrId name = m_packs[static_cast<uint32_t>(i)]->GetName();
        bResult = UnmountPack(name, bForce);
        if (!bResult) break;
    }
    return bResult;
}

bool CPackManagerDevice::SetPackHidden(const CStrId& name, bool bHidden) {
    TGuard guard(m_lock);
    CPack* pPack = FindPack(name);
    if (pPack == nullptr) return false;
    pPack->SetHidden(bHidden);
    return true;
}

bool CPackManagerDevice::SetPackReleasable(const CStrId& name, bool bReleasable) {
    TGuard guard(m_lock);
    CPack* pPack = FindPack(name);
    if (pPack == nullptr) return false;
    pPack->SetReleasable(bReleasable);
    return true;
}

void CPackManagerDevice::SetUnloadCallback(TPackUnloadCallback pCallback, int32_t iUserValue) {
    TGuard guard(m_lock);
    // Both values change under one lock, so UnmountPack cannot pair a new callback with the old
    // user value.
    m_pUnloadCallback = pCallback;
    m_iUnloadUserValue = iUserValue;
}

void CPackManagerDevice::SetDataAllocator(base::mem::IAllocator* pAllocator, uint32_t uTag) {
    TGuard guard(m_lock);
    m_pDataAllocator = pAllocator;
    m_uDataTag = uTag;
}

int32_t CPackManagerDevice::GetPackCount() {
    TGuard guard(m_lock);
    return static_cast<int32_t>(m_packs.GetCount());
}

// Places shift when a package is destroyed, so a caller walking by index must hold the device lock
// across GetPackCount and the use of each pointer.
CPack* CPackManagerDevice::GetPackAt(int32_t iIndex) {
    TGuard guard(m_lock);
    if (iIndex < 0 || uint32_t(iIndex) >= m_packs.GetCount()) return nullptr;
    return m_packs[static_cast<uint32_t>(iIndex)];
}

void CPackManagerDevice::CloseView(CPack* pPack, uint64_t uSerial, CPackedFileBuffer* pView) {
    TGuard guard(m_lock);
    // A view whose package was destroyed by a forced unmount has nothing left to close.
    for (uint32_t i = 0; i < m_packs.GetCount(); ++i) {
        // The address is compared first, so pPack is dereferenced only once the table shows it is
        // alive. If serial 3 was destroyed and serial 7 now lies at the same address, the serials
        // differ and the newcomer's entries stay untouched.
        if (m_packs[i] == pPack && pPack->GetSerial() == uSerial) {
            pPack->CloseViewEntry(pView->GetOpenRecord());
            return;
        }
    }
    LOG_WARN("packages", "packs: view of '%s' released after its package was destroyed", pView->GetName().CStr());
}

// Callers hold the lock. The package is deleted last because its own name is needed to find the
// dictionary element, which is removed only if it maps to this very package.
void CPackManagerDevice::DestroyPack(CPack* pPack) {
    auto* pElement = m_packsByName.FindByStrId(pPack->GetName());
    if (pElement != nullptr && pElement->GetValue() == pPack) m_packsByName.RemoveElement(pElement);
    m_packs.RemoveValue(pPack);
    base::mem::Delete(pPack);
}

}  // namespace base::packages
