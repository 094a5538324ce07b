// Interned text ids.
#include "base/global/StrId.h"

#include <cstring>
#include <string_view>

#include "base/global/Crc32.h"
#include "base/global/StrIdTable.h"

namespace base::global {

// A null text is passed on with length 0, which the other constructor turns into the empty id.
CStrId::CStrId(const char* pText) : CStrId(pText, pText ? static_cast<int32_t>(std::strlen(pText)) : 0) {}

// Starting on the empty entry keeps the id valid on each early return. Intern hands back an entry
// already counted for this id, so no AddReference follows.
CStrId::CStrId(const char* pText, int32_t iLength) : m_pData(&g_StrIdEmptyEntry) {
    CStrIdTable* table = CStrIdTable::Get();
    if (table == nullptr || pText == nullptr || iLength <= 0) return;
    // An exhausted table leaves the empty id.
    if (TStrData* entry = table->Intern(pText, iLength)) m_pData = entry;
}

// At exit, with the table gone, counts no longer matter.
void CStrId::AddReference(TStrData* pData) noexcept {
    if (CStrIdTable* table = CStrIdTable::GetIfAlive()) table->AddReference(pData);
}

void CStrId::Release(TStrData* pData) noexcept {
    if (CStrIdTable* table = CStrIdTable::GetIfAlive()) table->Release(pData);
}

bool CStrId::Contains(const CStrId& other) const {
    // Tested first, so the empty id does not contain even itself.
    if (IsEmpty()) return false;
    if (other.IsEmpty()) return true;
    // The stored lengths bound the search, so zero bytes inside a text are compared too.
    std::string_view self(m_pData->m_pText, size_t(m_pData->m_iLength));
    return self.find(std::string_view(other.m_pData->m_pText, size_t(other.m_pData->m_iLength))) !=
           std::string_view::npos;
}

}  // namespace base::global
