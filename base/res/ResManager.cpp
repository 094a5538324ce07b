// The resource registry: loading, sharing, releasing and the texture search folders.
#include "base/res/ResManager.h"

#include <cstring>

#include "base/file/AutoManagedBuffer.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/Path.h"
#include "base/global/RntString.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"

namespace base::res {

using base::file::CAutoManagedBuffer;
using base::file::CFileManager;
using base::file::CPath;
using base::file::IBuffer;
using base::global::CRntList;
using base::global::CRntString;
using base::global::CStrId;

namespace {

// Files served from a package are views into it and only as aligned as their place in it; such
// a buffer is copied into one of the wanted alignment. Null when there is no memory for the copy.
IBuffer* AlignBuffer(IBuffer* pBuffer, uint32_t uAlignment, uint32_t uTag) {
    const void* pData = static_cast<const IBuffer*>(pBuffer)->GetData();
    // A buffer that already fits, or has null data, goes back unchanged. An address of 64 passes
    // for an alignment of 16, but 64 % 128 is 64, so a texture there is copied.
    if (pData == nullptr || reinterpret_cast<uintptr_t>(pData) % uAlignment == 0) return pBuffer;
    uint32_t uSize = pBuffer->GetSize();
    CAutoManagedBuffer* pCopy =
        base::mem::New<CAutoManagedBuffer>(base::mem::E_ALLOC_APP, uSize, nullptr, uAlignment, uTag);
    // On failure the source buffer goes too, so after a null result the caller has nothing left to
    // free.
    if (pCopy == nullptr || !pCopy->IsValid()) {
        LOG_WARN("res", "no memory to align %u bytes to %u", uSize, uAlignment);
        base::mem::Delete(pCopy);
        base::mem::Delete(pBuffer);
        return nullptr;
    }
    // The bytes are copied before the source is destroyed, because pData points into the source.
    std::memcpy(pCopy->GetData(), pData, uSize);
    base::mem::Delete(pBuffer);
    return pCopy;
}

}  // namespace

// The empty braces set every factory slot to null, which LoadResource takes as a request for a
// plain CRes.
CResManager::CResManager() : m_apFactories{} {}

CResManager::~CResManager() {
    m_registry.Clear();
    m_searchPaths.Clear();
}

uint32_t CResManager::GetAlignmentForTag(uint32_t uTag) {
    // AlignBuffer divides by this result, so no case may return 0.
    switch (uTag) {
        case base::mem::E_ALLOC_ANIMATION: return 4;
        case base::mem::E_ALLOC_TEXTURE: return 128;
        default: return 16;
    }
}

CRes* CResManager::LoadResource(const CStrId& name, uint32_t uKind, uint32_t uTag) {
    const uint32_t uKey = name.GetCrc();
    // On a hit the kind and tag are ignored: the request that first loaded the name has already
    // fixed the factory and the alignment.
    CRes* pRes = FindResource(name);
    if (pRes == nullptr) {
        const uint32_t uAlignment = GetAlignmentForTag(uTag);
        CFileManager* pFiles = CFileManager::GetInstance();
        IBuffer* pBuffer = nullptr;
        CPath path(name.CStr());
        if (pFiles == nullptr || !pFiles->ReadFile(path, &pBuffer, true, nullptr, uAlignment, uTag) ||
            pBuffer == nullptr) {
            return nullptr;
        }
        // The pointer must be replaced, since AlignBuffer may have destroyed the buffer passed in
        // and returned a copy.
        pBuffer = AlignBuffer(pBuffer, uAlignment, uTag);
        if (pBuffer == nullptr) return nullptr;  // no memory

        TResFactory pFactory = GetFactory(uKind);
        // GetFactory gives null both for an empty slot and for a kind outside the table, so either
        // one yields a plain CRes.
        pRes = pFactory != nullptr ? pFactory(pBuffer, name, uTag) : base::mem::New<CRes>(uTag, pBuffer, name);
        if (pRes == nullptr) {
            base::mem::Delete(pBuffer);
            return nullptr;
        }
        // The resource is registered before Load runs, so a request for the same name made during
        // Load finds this entry instead of reading the file again.
        if (m_registry.Add(uKey, pRes) == nullptr) {
            base::mem::Delete(pRes);  // takes the buffer with it
            return nullptr;
        }
    }
    // Both paths meet here: a new resource goes from 0 references to 1, a found one from n to n +
    // 1.
    pRes->Load();
    return pRes;
}

CRes* CResManager::GetResource(const CStrId& name, uint32_t uKind, uint32_t uTag, const CRntList<CStrId>* pFolders) {
    int32_t iPushed = 0;
    if (pFolders != nullptr) {
        // Counted first, so a caller passing the search stack itself pushes each folder once.
        int32_t iCount = pFolders->GetCount();
        for (auto* pNode = pFolders->GetHead(); pNode != nullptr && iPushed < iCount; pNode = pNode->m_pNext) {
            PushSearchPath(pNode->m_value);
            ++iPushed;
        }
    }

    // The name is tried first exactly as given. The pushed folders matter only to the retry below
    // and to requests made while this load runs.
    CRes* pRes = LoadResource(name, uKind, uTag);
    // The text is matched anywhere in the name, not only at its end.
    if (pRes == nullptr && !name.IsEmpty() && std::strstr(name.CStr(), ".bctex") != nullptr) {
        // By index: a factory may push and pop folders of its own while a retry loads.
        for (int32_t i = 0; pRes == nullptr; ++i) {
            auto* pNode = m_searchPaths.GetNodeAt(i);
            if (pNode == nullptr) break;
            const CStrId& folder = pNode->m_value;
            // No separator is put between the parts, so a folder must end with its slash:
            // "gui/textures/" and "a.bctex" give "gui/textures/a.bctex".
            CRntString full(folder.GetText(), folder.GetLength(), name.GetText(), name.GetLength());
            // A resource found here is registered under the joined name, not the one asked for.
            // Releasing it by the short name does not find it; releasing by pointer does, through
            // the resource's own name.
            pRes = LoadResource(CStrId(full.GetText(), full.GetLength()), uKind, uTag);
        }
    }

    // Pops take whatever is on top, so this removes the right folders only if code run during the
    // load has popped everything it pushed.
    for (int32_t i = 0; i < iPushed; ++i) PopSearchPath();
    return pRes;
}

int32_t CResManager::ReleaseResource(const CStrId& name) {
    CRes* pRes = FindResource(name);
    // While a resource at 0 is releasing its dependencies it is still registered; a nested release
    // of it stops here, so it is not destroyed twice.
    if (pRes == nullptr || pRes->GetRefCount() <= 0) return 0;
    pRes->Unload();
    int32_t iCount = pRes->GetRefCount();
    if (iCount > 0) return iCount;
    // Found again: releasing the dependencies may have changed the registry.
    auto* pElement = m_registry.Find(name.GetCrc());
    // The entry goes before the resource does, so the registry keeps no pointer to freed memory.
    // An entry that now holds another resource is left alone.
    if (pElement != nullptr && pElement->GetValue() == pRes) m_registry.RemoveElement(pElement);
    // The name may be a reference into this very resource (the pointer overload passes GetName()),
    // so it must not be read after this line.
    base::mem::Delete(pRes);
    return 0;
}

int32_t CResManager::ReleaseResource(CRes* pRes) {
    if (pRes == nullptr) return 0;  // no resource: nothing released
    return ReleaseResource(pRes->GetName());
}

void CResManager::PushSearchPath(const CStrId& folder) { m_searchPaths.PushFront(folder); }

void CResManager::PopSearchPath() { m_searchPaths.PopFront(); }

void CResManager::SetFactory(uint32_t uKind, TResFactory pFactory) {
    if (uKind < E_RES_KIND_COUNT) m_apFactories[uKind] = pFactory;
}

TResFactory CResManager::GetFactory(uint32_t uKind) const {
    return uKind < E_RES_KIND_COUNT ? m_apFactories[uKind] : nullptr;
}

CRes* CResManager::FindResource(const CStrId& name) const {
    auto* pElement = m_registry.Find(name.GetCrc());
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CResManager::Dump() {
    LOG_INFO("res", "%d resources", m_registry.GetCount());
    for (auto* pElement = m_registry.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CRes* pRes = pElement->GetValue();
        const IBuffer* pBuffer = pRes->GetBuffer();
        // Dividing by a double keeps the fraction: 1572864 bytes print as 1.500 MiB. A resource
        // without a buffer shows 0.
        double dMiB = pBuffer != nullptr ? pBuffer->GetSize() / (1024.0 * 1024.0) : 0.0;
        LOG_INFO("res", "%s refs %d %.3f MiB", pRes->GetName().CStr(), pRes->GetRefCount(), dMiB);
    }
}

void CResManager::Shutdown() {
    CResManager* pManager = GetInstancePtr();
    if (pManager == nullptr) return;  // never made, or shut down already
    // The listing has to come first, as the next step empties the registry it walks.
    pManager->Dump();
    pManager->m_registry.Clear();
    pManager->m_searchPaths.Clear();
    for (TResFactory& pFactory : pManager->m_apFactories) pFactory = nullptr;
    DestroyInstance();
}

}  // namespace base::res
