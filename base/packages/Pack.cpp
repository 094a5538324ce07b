// A mounted package: its table, its open entries and the views into its block.
#include "base/packages/Pack.h"

#include "base/file/IBuffer.h"
#include "base/global/TextHash.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackedFileBuffer.h"

namespace base::packages {

using base::global::CRntString;
using base::global::CStrId;

CPack::CPack(CPackManagerDevice* pOwner, const CStrId& name, base::file::IBuffer* pData, uint64_t uSerial)
    : m_pOwner(pOwner), m_name(name), m_pData(pData), m_uSerial(uSerial) {
    if (m_pData != nullptr && m_pData->GetData() != nullptr) {
        m_pBytes = static_cast<uint8_t*>(m_pData->GetData());
        m_uBytes = m_pData->GetSize();
    }
    // The table's entries are checked against the package's own size.
    if (m_pData == nullptr || !m_toc.Load(*m_pData))
        LOG_WARN("packages", "package '%s': bad table, serves nothing", name.CStr());
    // Without the memory the views hold names of their own.
    if (m_toc.GetKeyCount() != 0)
        m_pEntryNames = base::mem::NewArray<CStrId>(m_toc.GetKeyCount(), base::mem::E_ALLOC_APP);
}

CPack::~CPack() {
    // Views still open outlive the package: their records leave the list, which
    // they never touch again (their package is gone).
    while (m_pFirstOpen != nullptr) {
        m_pFirstOpen->HoldName();
        RemoveOpen(m_pFirstOpen);
    }
    base::mem::DeleteArray(m_pEntryNames);
    m_pEntryNames = nullptr;
    m_toc.Clear();
    base::mem::Delete(m_pData);
    m_pData = nullptr;
    m_pBytes = nullptr;
    m_uBytes = 0;
}

uint32_t CPack::GetSize() const { return m_uBytes; }

bool CPack::OpenEntry(const CStrId& file, base::file::IBuffer** ppOut) {
    return OpenFoundEntry(file, m_toc.Find(file.GetCrc()), ppOut);
}

bool CPack::OpenFoundEntry(const CStrId& file, const base::file::CPackToc::SEntry* pEntry,
                           base::file::IBuffer** ppOut) {
    if (pEntry == nullptr) return false;
    if (uint64_t(pEntry->m_uOffset) + pEntry->m_uSize > m_uBytes) {
        LOG_WARN("packages", "package '%s': entry '%s' lies outside the package", m_name.CStr(), file.CStr());
        return false;
    }
    SOpen* pOpen;
    if (ppOut != nullptr) {
        auto* pView = base::mem::New<CPackedFileBuffer>(
            base::mem::E_ALLOC_APP, m_pOwner, file, SharedName(file, pEntry), this, m_uSerial,
            m_pBytes != nullptr ? m_pBytes + pEntry->m_uOffset : nullptr, pEntry->m_uSize);
        *ppOut = pView;
        if (pView == nullptr) return false;  // nobody could close an entry whose view was not made
        pOpen = &pView->GetOpenRecord();
    } else {
        pOpen = base::mem::New<SOpen>(base::mem::E_ALLOC_APP);
        if (pOpen == nullptr) return false;
        pOpen->name = file;
        pOpen->bOwned = true;
    }
    LinkOpen(pOpen);
    ++m_iOpenCount;
    return true;
}

void CPack::LinkOpen(SOpen* pOpen) {
    pOpen->pPrev = m_pLastOpen;
    pOpen->pNext = nullptr;
    if (m_pLastOpen != nullptr) m_pLastOpen->pNext = pOpen;
    else m_pFirstOpen = pOpen;
    m_pLastOpen = pOpen;
    pOpen->bLinked = true;
}

void CPack::FreeOwnedOpen(SOpen* pOpen) { base::mem::Delete(pOpen); }

const CStrId* CPack::SharedName(const CStrId& file, const base::file::CPackToc::SEntry* pEntry) {
    const int32_t iNumber = m_pEntryNames != nullptr ? m_toc.GetKeyNumber(pEntry) : -1;
    if (iNumber < 0) return nullptr;
    CStrId& held = m_pEntryNames[iNumber];
    if (held.IsEmpty()) held = file;
    // Another text of the same key keeps its own.
    return held == file ? &held : nullptr;
}

CPack::SOpen* CPack::FindOpen(const CStrId& file) const {
    for (SOpen* pOpen = m_pFirstOpen; pOpen != nullptr; pOpen = pOpen->pNext) {
        const CStrId& open = pOpen->Name();
        // The same id, or the same text in another letter case.
        if (open == file || (open.GetLength() == file.GetLength() &&
                             base::global::detail::EqualsFolded(open.CStr(), file.CStr(), size_t(file.GetLength())))) {
            return pOpen;
        }
    }
    return nullptr;
}

bool CPack::IsOpen(const CStrId& file) const { return FindOpen(file) != nullptr; }

const base::global::CRntList<CRntString>& CPack::GetOpenNames() const {
    m_openNames.Clear();
    for (const SOpen* pOpen = m_pFirstOpen; pOpen != nullptr; pOpen = pOpen->pNext)
        m_openNames.PushBack(CRntString(pOpen->Name().CStr()));
    return m_openNames;
}

bool CPack::CloseEntry(const CStrId& file) {
    if (m_toc.Find(file.GetCrc()) == nullptr) return false;
    return CloseOpenEntry(file);
}

bool CPack::CloseOpenEntry(const CStrId& file) {
    if (SOpen* pOpen = FindOpen(file)) {
        // A view closed by name lives on apart from the package.
        pOpen->HoldName();
        RemoveOpen(pOpen);
        return true;
    }
    // Closing an entry that is not open would drive the open count below zero.
    LOG_WARN("packages", "package '%s': '%s' is not open", m_name.CStr(), file.CStr());
    return false;
}

}  // namespace base::packages
