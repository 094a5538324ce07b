// The statistics table.
#include "base/stats/StatsRegistry.h"

#include "base/global/StringAllocCountPause.h"

namespace base::stats {

using base::global::CRntString;

// The registry's own strings are not the program's: they stay out of "NUM_ALLOCS".

float CStatsRegistry::GetStat(const CRntString& sName) const {
    const auto* pElement = m_Values.Find(sName);
    // A caller cannot tell a missing name from a stored 0.0.
    return pElement != nullptr ? pElement->GetValue() : 0.0f;
}

void CStatsRegistry::SetStat(const CRntString& sName, float fValue) {
    // An existing entry is overwritten in place, so no string is made and the pause is not needed
    // on this path.
    if (auto* pElement = m_Values.Find(sName)) {
        pElement->GetValue() = fValue;
        return;
    }
    // The pause lasts until the method returns, so it covers the key string stored by Insert.
    base::global::CStringAllocCountPause pause;
    m_Values.Insert(sName, fValue);
}

void CStatsRegistry::SetStat(const char* szName, float fValue) {
    if (szName == nullptr) return;  // no name: nothing kept
    // The lookup works on the plain characters; a string is made only when the name is new.
    if (auto* pElement = m_Values.FindByName(szName)) {
        pElement->GetValue() = fValue;
        return;
    }
    base::global::CStringAllocCountPause pause;
    m_Values.Insert(szName, fValue);
}

float CStatsRegistry::GetStat(const char* szName) const {
    const auto* pElement = szName != nullptr ? m_Values.FindByName(szName) : nullptr;
    return pElement != nullptr ? pElement->GetValue() : 0.0f;
}

void SetStat(const char* szName, float fValue) {
    if (szName == nullptr) return;  // no name: nothing kept
    CStatsRegistry::GetInstance()->SetStat(szName, fValue);
}

float GetStat(const char* szName) {
    // Reading must not create the registry, hence the pointer that may be null. A null name is
    // passed on and reads as 0.0.
    const CStatsRegistry* pRegistry = CStatsRegistry::GetInstancePtr();
    return pRegistry != nullptr ? pRegistry->GetStat(szName) : 0.0f;
}

}  // namespace base::stats
