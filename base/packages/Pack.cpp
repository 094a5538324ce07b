// A mounted package: its table, its open entries and the views into its block.
#include "base/packages/Pack.h"

#include <utility>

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
}

CPack::~CPack() {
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
    const uint32_t uAt = m_opens.GetCount();
    if (m_opens.GrowToIndex(uAt) == nullptr) return false;
    SOpen& open = m_opens[uAt];
    if (ppOut != nullptr) {
        auto* pView = base::mem::New<CPackedFileBuffer>(base::mem::E_ALLOC_APP, m_pOwner, file, this, m_uSerial,
                                                        m_pBytes != nullptr ? m_pBytes + pEntry->m_uOffset : nullptr,
                                                        pEntry->m_uSize);
        *ppOut = pView;
        if (pView == nullptr) {
            // Nobody could close an entry whose view was not made.
            m_opens.Resize(uAt);
            return false;
        }
        open.pView = pView;
    } else {
        open.name = file;
    }
    ++m_iOpenCount;
    return true;
}

const CStrId& CPack::NameOf(const SOpen& open) { return open.pView != nullptr ? open.pView->GetName() : open.name; }

void CPack::RemoveOpen(uint32_t uAt) {
    // Later entries move down one place, so the opening order stays.
    for (uint32_t i = uAt + 1; i < m_opens.GetCount(); ++i) m_opens[i - 1] = std::move(m_opens[i]);
    m_opens.Resize(m_opens.GetCount() - 1);
    if (m_iOpenCount > 0) --m_iOpenCount;
}

bool CPack::CloseViewEntry(const CPackedFileBuffer* pView) {
    // Views are mostly closed last opened first.
    for (uint32_t i = m_opens.GetCount(); i-- > 0;) {
        if (m_opens[i].pView == pView) {
            RemoveOpen(i);
            return true;
        }
    }
    return CloseOpenEntry(pView->GetName());
}

int64_t CPack::FindOpen(const CStrId& file) const {
    for (uint32_t i = 0; i < m_opens.GetCount(); ++i) {
        const CStrId& open = NameOf(m_opens[i]);
        // The same id, or the same text in another letter case.
        if (open == file || (open.GetLength() == file.GetLength() &&
                             base::global::detail::EqualsFolded(open.CStr(), file.CStr(), size_t(file.GetLength())))) {
            return i;
        }
    }
    return -1;
}

bool CPack::IsOpen(const CStrId& file) const { return FindOpen(file) >= 0; }

const base::global::CRntList<CRntString>& CPack::GetOpenNames() const {
    m_openNames.Clear();
    for (uint32_t i = 0; i < m_opens.GetCount(); ++i) m_openNames.PushBack(CRntString(NameOf(m_opens[i]).CStr()));
    return m_openNames;
}

bool CPack::CloseEntry(const CStrId& file) {
    if (m_toc.Find(file.GetCrc()) == nullptr) return false;
    return CloseOpenEntry(file);
}

bool CPack::CloseOpenEntry(const CStrId& file) {
    int64_t at = FindOpen(file);
    if (at >= 0) {
        RemoveOpen(uint32_t(at));
        return true;
    }
    // Closing an entry that is not open would drive the open count below zero.
    LOG_WARN("packages", "package '%s': '%s' is not open", m_name.CStr(), file.CStr());
    return false;
}

}  // namespace base::packages
