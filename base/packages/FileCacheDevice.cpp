// The file-cache device: shared copies, the table-of-contents gate and managed buffers.
#include "base/packages/FileCacheDevice.h"

#include "base/file/FileManager.h"
#include "base/global/RntList.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/FileCacheDeviceManagedBuffer.h"

namespace base::packages {

using base::file::E_DEVICE_NOT_FOUND;
using base::file::E_DEVICE_OK;
using base::file::E_DEVICE_READ_FAILED;
using base::file::E_DEVICE_UNSUPPORTED;
using base::file::IBuffer;
using base::global::CStrId;

using TGuard = std::lock_guard<std::mutex>;

// Emptying the cache before the table goes is enough here, because m_pDevice is only borrowed and
// is left alone.
CFileCacheDevice::~CFileCacheDevice() {
    DeleteAllEntries();
    m_toc.Clear();
}

// Works in two stages. The entries move to a local list and the cache is emptied under m_lock,
// then they are deleted with the lock free. Counts are ignored, so an entry goes even while
// buffers handed out for it still exist.
void CFileCacheDevice::DeleteAllEntries() {
    base::global::CRntList<CFileCache::CEntry*> doomed;
    {
        TGuard guard(m_lock);
        for (auto* pElement = m_cache.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            // An entry the list could not take is deleted on the spot, since the Clear below would
            // drop the last pointer to it.
            if (doomed.PushBack(pElement->GetValue()) == nullptr) base::mem::Delete(pElement->GetValue());
        }
        m_cache.Clear();
    }
    // A package view's release takes the package device's lock: not under ours.
    for (auto* pNode = doomed.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) base::mem::Delete(pNode->m_value);
}

// Reads the whole table through the device below, straight past the cache, so the table file never
// becomes a shared entry. A device that answers OK without giving a buffer counts as not loaded.
bool CFileCacheDevice::ReadToc(const CStrId& file) {
    if (m_pDevice == nullptr) return false;
    IBuffer* pBuffer = nullptr;
    int32_t iCode = m_pDevice->ReadFile(file, &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_APP);
    if (iCode != E_DEVICE_OK) {
        // A missing table is an ordinary case and stays silent; any other code goes to the file
        // manager, if there is one.
        if (iCode != E_DEVICE_NOT_FOUND) {
            if (auto* pFiles = base::file::CFileManager::GetInstancePtr()) pFiles->ReportError(iCode, m_pDevice);
        }
        return false;
    }
    bool bLoaded = false;
    if (pBuffer != nullptr) {
        // GetInfo and ReadFile look into m_toc under this lock, so the content may be replaced
        // only while it is held. The read above ran without it.
        TGuard guard(m_lock);
        bLoaded = m_toc.Load(*pBuffer);
    }
    base::mem::Delete(pBuffer);
    return bLoaded;
}

int32_t CFileCacheDevice::GetCacheCount(const CStrId& file) {
    TGuard guard(m_lock);
    auto* pElement = m_cache.FindByStrId(file);
    return pElement != nullptr ? pElement->GetValue()->GetRefCount() : 0;
}

int32_t CFileCacheDevice::GetCachedFileCount() {
    TGuard guard(m_lock);
    return m_cache.GetCount();
}

// The table of contents stays loaded, so GetInfo and ReadFile go on consulting it after an
// unmount.
void CFileCacheDevice::Unmount() { DeleteAllEntries(); }

// With a table loaded, the table alone decides whether a file exists, and its size comes from
// there. The device below is asked only when no table is loaded or when a listed file needs other
// fields. The size is copied out under the lock; afterwards pEntry is only compared with null,
// never followed.
int32_t CFileCacheDevice::GetInfo(const CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) {
    bool bLoaded = false;
    const CDeviceToc::SEntry* pEntry = nullptr;
    {
        TGuard guard(m_lock);
        bLoaded = m_toc.IsLoaded();
        pEntry = bLoaded ? m_toc.Find(file.GetCrc()) : nullptr;
        if (pEntry != nullptr) {
            info.m_bExists = true;
            if (uWanted & base::file::E_FILEINFO_SIZE) {
                info.m_uSize = pEntry->m_uSize;
                info.m_uValidFields |= base::file::E_FILEINFO_SIZE;
            }
        }
    }
    if (!bLoaded) return m_pDevice != nullptr ? m_pDevice->GetInfo(file, info, uWanted) : E_DEVICE_NOT_FOUND;
    if (pEntry == nullptr) return E_DEVICE_NOT_FOUND;
    // Strips the size bit: a request for the size alone leaves 0 and ends here, while size plus
    // another field leaves that other field to ask for.
    uint32_t uOther = uWanted & ~uint32_t(base::file::E_FILEINFO_SIZE);
    if (uOther != 0 && m_pDevice != nullptr) {
        // Times come from below; the size stays the table's.
        uint32_t uSize = info.m_uSize;
        uint32_t uValid = info.m_uValidFields;
        // The result code is not looked at, because a listed file is reported as existing whatever
        // the device below says.
        m_pDevice->GetInfo(file, info, uWanted);
        info.m_bExists = true;
        // The call above may have overwritten both fields, so the saved size and its valid bit are
        // put back. When the size was not asked for, they stay as the device below left them.
        if (uWanted & base::file::E_FILEINFO_SIZE) {
            info.m_uSize = uSize;
            info.m_uValidFields |= uValid;
        }
    }
    return E_DEVICE_OK;
}

// Makes the view first and counts it only once it exists, so each count belongs to a buffer that
// can give it back through ReleaseFile. The caller holds m_lock and must delete pSpare after
// letting it go.
CFileCacheDevice::SHandOut CFileCacheDevice::HandOut(CFileCache::CEntry* pEntry, const CStrId& file, IBuffer** ppOut) {
    IBuffer* pOut = base::mem::New<CFileCacheDeviceManagedBuffer>(base::mem::E_ALLOC_APP, this, file, pEntry);
    if (pOut == nullptr) {
        // No memory for the view: an entry nobody holds leaves the cache again.
        if (pEntry->GetRefCount() <= 0) {
            // Happens for an entry ReadFile has just added: left in the cache with a count of 0,
            // it would have no reader whose release could free it.
            m_cache.Remove(file);
            return SHandOut{E_DEVICE_READ_FAILED, pEntry};
        }
        return SHandOut{E_DEVICE_READ_FAILED, nullptr};
    }
    pEntry->AddRef();
    *ppOut = pOut;
    return SHandOut{E_DEVICE_OK, nullptr};
}

// Tries the cache, then the table, then the device below, and takes m_lock twice with the slow
// read in between. On a cache hit the binary flag, allocator, alignment and tag are ignored, as
// the bytes are those the first reader loaded.
int32_t CFileCacheDevice::ReadFile(const CStrId& file, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                                   uint32_t uAlignment, uint32_t uTag) {
    // A reference without a buffer could never be released.
    if (ppOut == nullptr) return E_DEVICE_UNSUPPORTED;
    {
        TGuard guard(m_lock);
        if (auto* pElement = m_cache.FindByStrId(file)) {
            SHandOut result = HandOut(pElement->GetValue(), file, ppOut);
            return result.iCode;  // a held entry is never spare
        }
        // The table is tested after the cache, so a file already cached is served even if the
        // table does not list it.
        if (m_toc.IsLoaded() && !m_toc.Contains(file.GetCrc())) return E_DEVICE_NOT_FOUND;
    }
    // The device below is asked without the lock: reading a package view takes its
    // device's lock, and that device's unload callback may release our buffers.
    if (m_pDevice == nullptr) return E_DEVICE_NOT_FOUND;
    IBuffer* pRead = nullptr;
    int32_t iCode = m_pDevice->ReadFile(file, &pRead, bBinary, pAllocator, uAlignment, uTag);
    if (iCode != E_DEVICE_OK) return iCode;
    // From here the new entry owns pRead and deleting the entry frees the bytes; only when the
    // entry could not be made must pRead be freed by hand.
    CFileCache::CEntry* pNew = base::mem::New<CFileCache::CEntry>(base::mem::E_ALLOC_APP, pRead);
    if (pNew == nullptr) {
        base::mem::Delete(pRead);
        return E_DEVICE_READ_FAILED;
    }
    SHandOut result{E_DEVICE_READ_FAILED, nullptr};
    {
        TGuard guard(m_lock);
        CFileCache::CEntry* pEntry = nullptr;
        // The cache has to be searched again because the lock was free during the read. If threads
        // A and B both miss and A adds its entry first, B gets a view of A's entry, and B's own
        // copy is deleted below.
        if (auto* pElement = m_cache.FindByStrId(file)) {
            pEntry = pElement->GetValue();  // another reader cached it meanwhile
        } else if (m_cache.Add(file, pNew) != nullptr) {
            pEntry = pNew;
            pNew = nullptr;
        }
        if (pEntry != nullptr) result = HandOut(pEntry, file, ppOut);
    }
    // Still set when another reader was first or when Add failed; in the second case the result
    // keeps its initial read error.
    base::mem::Delete(pNew);
    base::mem::Delete(result.pSpare);
    return result.iCode;
}

// Undoes the AddRef of one HandOut. With two readers the first release brings the count from 2 to
// 1 and the entry stays; the second brings it to 0 and the entry is removed.
int32_t CFileCacheDevice::ReleaseFile(const CStrId& file, bool bForce) {
    CFileCache::CEntry* pDoomed = nullptr;
    {
        TGuard guard(m_lock);
        auto* pElement = m_cache.FindByStrId(file);
        if (pElement == nullptr) return E_DEVICE_NOT_FOUND;
        CFileCache::CEntry* pEntry = pElement->GetValue();
        // Release stands first in the test so that it also runs for a forced call; force only
        // skips the early return.
        if (pEntry->Release() > 0 && !bForce) return E_DEVICE_OK;
        // The entry leaves the cache before the lock is let go, so no other reader can find it
        // while it is being deleted.
        m_cache.RemoveElement(pElement);
        pDoomed = pEntry;
    }
    base::mem::Delete(pDoomed);
    return E_DEVICE_OK;
}

void CFileCacheDevice::Dump() {
    LOG_INFO("packages", "device '%s': file cache over '%s'", m_name.CStr(),
             m_pDevice != nullptr ? m_pDevice->GetName().CStr() : "");
    if (m_pDevice != nullptr) m_pDevice->Dump();
    // Taken only after the device below has finished its own dump, which keeps the two devices'
    // locks from nesting.
    TGuard guard(m_lock);
    for (auto* pElement = m_cache.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        LOG_INFO("packages", "  %s (%d)", pElement->GetKey().CStr(), pElement->GetValue()->GetRefCount());
    }
}

// Without a device below, the folder queries answer "not found", while the calls that would change
// something answer "unsupported".
int32_t CFileCacheDevice::FolderExists(const CStrId& folder) {
    return m_pDevice != nullptr ? m_pDevice->FolderExists(folder) : E_DEVICE_NOT_FOUND;
}

int32_t CFileCacheDevice::CreateFolder(const CStrId& folder) {
    return m_pDevice != nullptr ? m_pDevice->CreateFolder(folder) : E_DEVICE_UNSUPPORTED;
}

int32_t CFileCacheDevice::RemoveFolder(const CStrId& folder, bool bRecursive) {
    return m_pDevice != nullptr ? m_pDevice->RemoveFolder(folder, bRecursive) : E_DEVICE_UNSUPPORTED;
}

int32_t CFileCacheDevice::ListFolders(const CStrId& folder, int32_t iDepth, base::global::CRntList<CStrId>& out) {
    return m_pDevice != nullptr ? m_pDevice->ListFolders(folder, iDepth, out) : E_DEVICE_NOT_FOUND;
}

int32_t CFileCacheDevice::WriteFile(const CStrId& file, const void* pData, uint32_t uSize) {
    return m_pDevice != nullptr ? m_pDevice->WriteFile(file, pData, uSize) : E_DEVICE_UNSUPPORTED;
}

}  // namespace base::packages
