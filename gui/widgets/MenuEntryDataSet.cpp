// CMenuEntryDataSet: the owned entries and their look-ups.
#include "gui/widgets/MenuEntryDataSet.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

using base::global::CRntString;

namespace GUI {

namespace {

// Same length and folded hash first, then the text without regard to case.
bool SameId(const CRntString& a, const CRntString& b) {
    // The two cheap tests turn away most entries early. Equal hashes do not prove equal texts, so
    // the comparison decides.
    return a.GetLength() == b.GetLength() && a.GetFoldedHash() == b.GetFoldedHash() &&
           CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

}  // namespace

CMenuEntryDataSet::CMenuEntryDataSet(uint32_t uCapacity) : m_entries(uCapacity, 10) {}

CMenuEntryDataSet::~CMenuEntryDataSet() { Clear(); }

// Searches from the front, so of several entries with the same id the first one is found.
int32_t CMenuEntryDataSet::IndexOf(const CRntString& sId) const {
    for (uint32_t i = 0; i < m_entries.GetCount(); ++i)
        if (SameId(m_entries[i]->m_sId, sId)) return static_cast<int32_t>(i);
    return -1;
}

// The one range check behind the getters: past the end they give "" or false.
CMenuEntryDataSet::SEntry* CMenuEntryDataSet::GetEntry(uint32_t uIndex) const {
    return uIndex < m_entries.GetCount() ? m_entries[uIndex] : nullptr;
}

CRntString CMenuEntryDataSet::GetId(uint32_t uIndex) const {
    const SEntry* pEntry = GetEntry(uIndex);
    return pEntry != nullptr ? pEntry->m_sId : CRntString("");
}

CRntString CMenuEntryDataSet::GetText(uint32_t uIndex) const {
    const SEntry* pEntry = GetEntry(uIndex);
    return pEntry != nullptr ? pEntry->m_sText : CRntString("");
}

bool CMenuEntryDataSet::IsEnabled(uint32_t uIndex) const {
    const SEntry* pEntry = GetEntry(uIndex);
    return pEntry != nullptr && pEntry->m_bEnabled;
}

bool CMenuEntryDataSet::IsNew(uint32_t uIndex) const {
    const SEntry* pEntry = GetEntry(uIndex);
    return pEntry != nullptr && pEntry->m_bNew;
}

bool CMenuEntryDataSet::IsUpdated(uint32_t uIndex) const {
    const SEntry* pEntry = GetEntry(uIndex);
    return pEntry != nullptr && pEntry->m_bUpdated;
}

// Appends, so the indices of earlier entries stay valid. Ids are not checked for duplicates; a
// repeated one can be reached by index but not by id.
bool CMenuEntryDataSet::AddEntry(const CRntString& sId, const CRntString& sText, bool bEnabled, bool bNew,
                                 bool bUpdated) {
    auto* pEntry = base::mem::New<SEntry>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pEntry != nullptr, "gui", false);
    pEntry->m_sId = sId;
    pEntry->m_sText = sText;
    pEntry->m_bEnabled = bEnabled;
    pEntry->m_bNew = bNew;
    pEntry->m_bUpdated = bUpdated;
    if (!m_entries.PushBack(pEntry)) {
        // The vector did not take the entry, so it is still owned here.
        base::mem::Delete(pEntry);
        return false;
    }
    return true;
}

// Pointers handed out by GetEntry or FindEntry are dead after this.
void CMenuEntryDataSet::Clear() {
    for (uint32_t i = 0; i < m_entries.GetCount(); ++i) base::mem::Delete(m_entries[i]);
    // Drops the deleted pointers, so a later Clear, such as the destructor's, does not delete them
    // again.
    m_entries.Resize(0);
}

// The entry stays owned by the set; null when no id matches.
CMenuEntryDataSet::SEntry* CMenuEntryDataSet::FindEntry(const CRntString& sId) const {
    const int32_t iIndex = IndexOf(sId);
    return iIndex >= 0 ? m_entries[static_cast<uint32_t>(iIndex)] : nullptr;
}

}  // namespace GUI
