// CSortedMenuEntryList: the ordered insertion and the hand-over to a data set.
#include "gui/widgets/SortedMenuEntryList.h"

#include "gui/widgets/MenuEntryDataSet.h"

using base::global::CRntString;

namespace GUI {

namespace {

// Below 0, 0 or above 0 as a is before, equal to or after b, without regard
// to case; no text comes first.
int CompareText(const CRntString& a, const CRntString& b) {
    const char* pA = a.CStr();
    const char* pB = b.CStr();
    if (pA == nullptr || pB == nullptr) return pA == pB ? 0 : (pA == nullptr ? -1 : 1);  // empty strings sort first
    return CRntString::Compare(pA, pB);
}

}  // namespace

bool CSortedMenuEntryList::IsBeforeByDefault(const SRecord& a, const SRecord& b) {
    if (const int iId = CompareText(a.m_sId, b.m_sId); iId != 0) return iId < 0;
    if (const int iText = CompareText(a.m_sText, b.m_sText); iText != 0) return iText < 0;
    return !a.m_bEnabled && b.m_bEnabled;
}

bool CSortedMenuEntryList::Insert(const CRntString& sId, const CRntString& sText, bool bEnabled) {
    SRecord record;
    record.m_sId = sId;
    record.m_sText = sText;
    record.m_bEnabled = bEnabled;
    auto* pNext = m_records.GetHead();
    while (pNext != nullptr && (m_pComparison != nullptr ? m_pComparison->IsBefore(pNext->m_value, record)
                                                         : IsBeforeByDefault(pNext->m_value, record)))
        pNext = pNext->m_pNext;
    return m_records.InsertBefore(record, pNext) != nullptr;
}

bool CSortedMenuEntryList::FillDataSet(CMenuEntryDataSet& dataSet) const {
    for (const SRecord& record : m_records)
        if (!dataSet.AddEntry(record.m_sId, record.m_sText, record.m_bEnabled, false, false)) return false;
    return true;
}

}  // namespace GUI
