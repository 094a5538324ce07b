// A cell of a scenario's map and the logic entities in it.
#include "gui/minimap/MinimapCellDef.h"

#include <cstring>

#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "gui/minimap/MinimapScenarioDef.h"

using base::global::CRntString;

namespace {

bool BeginsWith(const CRntString& sText, const char* szPrefix) {
    return std::strncmp(sText.CStr(), szPrefix, std::strlen(szPrefix)) == 0;
}

bool IsExactly(const CRntString& sText, const char* szText) { return std::strcmp(sText.CStr(), szText) == 0; }

}  // namespace

bool IsSecretLogicEntityClass(const CRntString& sClass) {
    return BeginsWith(sClass, "coffer") || IsExactly(sClass, "card") || IsExactly(sClass, "underwaterknight") ||
           BeginsWith(sClass, "knight");
}

SMinimapCellDef::~SMinimapCellDef() {
    for (SLogicEntityInfo* pInfo : m_LogicEntities) base::mem::Delete(pInfo);
    m_LogicEntities.Clear();
}

void SMinimapCellDef::SLogicEntityInfo::AssignSecretCategory() {
    // A card in any letter case; the other two tests count the case.
    if (m_sClass == "card") {
        m_sSecretSection = "BESTIARY";
        m_sSecretKey = "";
        m_Properties.GetString(CRntString("s_IDToUnlock"), m_sSecretKey, false);
        return;
    }
    const char* szSection = nullptr;
    if (BeginsWith(m_sClass, "coffer")) {
        szSection = "COFFERS";
    } else if (IsExactly(m_sClass, "underwaterknight") || BeginsWith(m_sClass, "knight")) {
        szSection = "KNIGHTS";
    } else {
        return;
    }
    m_sSecretSection = szSection;
    m_sSecretKey = m_pOwner->m_sName;
    m_sSecretKey += "_";
    m_sSecretKey += m_sName;
    m_sSecretKey += "_Used";
}

bool SMinimapCellDef::SLogicEntityInfo::IsUsed(CBlackboard* pBlackboard) const {
    if (pBlackboard == nullptr || m_sSecretSection.IsEmpty() || m_sSecretKey.IsEmpty()) return false;
    // Looked up, not made: a query leaves the blackboard as it is.
    const CBlackboard::TSectionTable::SElement* pElement = pBlackboard->GetSections().Find(m_sSecretSection);
    if (pElement == nullptr || pElement->m_value == nullptr) return false;  // the section was never written
    CBlackboard::CSection* pSection = pElement->m_value;
    bool bUsed = false;
    if (pSection->GetBool(m_sSecretKey, bUsed)) return bUsed;
    int32_t iCount = 0;
    return pSection->GetInt(m_sSecretKey, iCount) && iCount > 0;
}
