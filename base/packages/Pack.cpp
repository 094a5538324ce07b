// A mounted package: its table, its open entries and the views into its block.
#include "base/packages/Pack.h"

#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackedFileBuffer.h"

namespace base::packages {

using base::global::CRntString;
using base::global::CStrId;

CPack::CPack(CPackManagerDevice* pOwner, const CStrId& name, base::file::IBuffer* pData, uint64_t uSerial)
    : m_pOwner(pOwner), m_name(name), m_pData(pData), m_uSerial(uSerial) {
    // The table's entries are checked against the package's own size.
    if (m_pData == nullptr || !m_toc.Load(*m_pData))
        LOG_WARN("packages", "package '%s': bad table, serves nothing", name.CStr());
}

CPack::~CPack() {
    m_toc.Clear();
    base::mem::Delete(m_pData);
    m_pData = nullptr;
}

uint32_t CPack::GetSize() const { return m_pData != nullptr && m_pData->GetData() != nullptr ? m_pData->GetSize() : 0; }

bool CPack::OpenEntry(const CStrId& file, base::file::IBuffer** ppOut) {
    const base::file::CPackToc::SEntry* pEntry = m_toc.Find(file.GetCrc());
    if (pEntry == nullptr) return false;
    if (uint64_t(pEntry->m_uOffset) + pEntry->m_uSize > GetSize()) {
        LOG_WARN("packages", "package '%s': entry '%s' lies outside the package", m_name.CStr(), file.CStr());
        return false;
    }
    if (m_openNames.PushBack(CRntString(file.CStr())) == nullptr) return false;
    if (ppOut != nullptr) {
        uint8_t* pBytes = static_cast<uint8_t*>(m_pData->GetData());
        *ppOut = base::mem::New<CPackedFileBuffer>(base::mem::E_ALLOC_APP, m_pOwner, file, this, m_uSerial,
                                                   pBytes != nullptr ? pBytes + pEntry->m_uOffset : nullptr,
                                                   pEntry->m_uSize);
        if (*ppOut == nullptr) {
            // Nobody could close an entry whose view was not made.
            m_openNames.RemoveNode(m_openNames.GetTail());
            return false;
        }
    }
    ++m_iOpenCount;
    return true;
}

bool CPack::IsOpen(const CStrId& file) const {
    for (auto* pNode = m_openNames.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value.Equals(file.CStr())) return true;
    }
    return false;
}

bool CPack::CloseEntry(const CStrId& file) {
    if (m_toc.Find(file.GetCrc()) == nullptr) return false;
    for (auto* pNode = m_openNames.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value.Equals(file.CStr())) {
            m_openNames.RemoveNode(pNode);
            if (m_iOpenCount > 0) --m_iOpenCount;
            return true;
        }
    }
    // Closing an entry that is not open would drive the open count below zero.
    LOG_WARN("packages", "package '%s': '%s' is not open", m_name.CStr(), file.CStr());
    return false;
}

}  // namespace base::packages
