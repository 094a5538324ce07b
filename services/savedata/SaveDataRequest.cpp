// Building a save-data request.
#include "services/savedata/SaveDataRequest.h"

#include "base/mem/AllocTag.h"

// Refills one reusable request in place: Build replaces kind, callback and slots, then raises
// m_bPending once the rest is set.
CSaveDataRequest::CSaveDataRequest() : m_Slots(0, 2) {}

void CSaveDataRequest::Build(int32_t iKind, bool bForce, TCallback pfnCallback, const char* szName,
                             const char* szFolder, const TBlackboardList& blackboards, const char* szText) {
    m_iKind = iKind;
    m_iForce = bForce ? 1 : 0;
    m_pfnCallback = pfnCallback;
    // Also drops the slots an earlier enumeration appended, leaving slot 0 alone.
    m_Slots.Resize(0);
    SSlot* pSlot = m_Slots.GrowToIndex(0);
    if (pSlot != nullptr) {
        *pSlot = SSlot();
        pSlot->m_sName = szName != nullptr ? szName : "";
        pSlot->m_sFolder = szFolder != nullptr ? szFolder : "";
        pSlot->m_Blackboards = blackboards;
        pSlot->m_sText = szText != nullptr ? szText : "";
    }
    m_bPending = true;
}
