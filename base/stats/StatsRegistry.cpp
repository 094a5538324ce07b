// The statistics table.
#include "base/stats/StatsRegistry.h"

namespace base::stats {

using base::global::CRntString;

float CStatsRegistry::GetStat(const CRntString& sName) const {
    const auto* pElement = m_Values.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : 0.0f;
}

void CStatsRegistry::SetStat(const CRntString& sName, float fValue) {
    if (auto* pElement = m_Values.Find(sName)) {
        pElement->GetValue() = fValue;
        return;
    }
    m_Values.Insert(sName, fValue);
}

void SetStat(const char* szName, float fValue) {
    if (szName == nullptr) return;
    if (CStatsRegistry* pRegistry = CStatsRegistry::GetInstance()) pRegistry->SetStat(CRntString(szName), fValue);
}

float GetStat(const char* szName) {
    const CStatsRegistry* pRegistry = CStatsRegistry::GetInstancePtr();
    return pRegistry != nullptr && szName != nullptr ? pRegistry->GetStat(CRntString(szName)) : 0.0f;
}

}  // namespace base::stats
