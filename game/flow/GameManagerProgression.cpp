// CGameManager: the progression definitions and the level for an experience.
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressionDefinition.h"

using base::global::CRntString;

// Keeps an ordered list of progression definitions and turns an experience total into a level by
// walking that list. A definition loaded from a script table goes to the end and starts where the
// one before it ends, so the order of the load calls fixes the order of the levels. The list owns
// its definitions: one that cannot join it is deleted at once, the others when the list is
// cleared.
bool CGameManager::LoadProgressionDef(CProps* pTable, const CRntString& sClassName) {
    if (pTable == nullptr) return true;  // no table: nothing to add
    // The data may name a class that is missing or no progression definition.
    CProgressionDefinition* pDefinition =
        CreateTypedObjectByName<CProgressionDefinition>(sClassName, base::mem::E_ALLOC_LOGIC);
    PROJECT_GUARD(pDefinition != nullptr, "game", true);
    pDefinition->SetVariablesFromProps(*pTable);

    for (CProgressionDefinition* pListed : m_ProgressionDefs) {
        if (CRntString::Compare(pListed->m_sItemID.CStr(), pDefinition->m_sItemID.CStr()) == 0) {
            base::mem::Delete(pDefinition);
            return false;
        }
    }

    const uint32_t uCount = m_ProgressionDefs.GetCount();
    const float fStart = uCount > 0 ? m_ProgressionDefs[uCount - 1]->GetRunningEnd() : 0.0f;
    pDefinition->SetListPlace(fStart, static_cast<int32_t>(uCount));
    if (!m_ProgressionDefs.PushBack(pDefinition)) {
        base::mem::Delete(pDefinition);
        return false;
    }
    return true;
}

int32_t CGameManager::GetLevelForExperience(int32_t iExperience) const {
    const float fExperience = static_cast<float>(iExperience);
    int32_t iLevel = 1;
    float fTotal = 0.0f;
    for (const CProgressionDefinition* pDefinition : m_ProgressionDefs) {
        fTotal += pDefinition->m_fPX;
        // m_fPX is the step from one level to the next, not a running total. With steps of 100 and
        // 200, 99 gives level 1, 100 gives level 2 and 300 gives level 3.
        if (fTotal <= fExperience) ++iLevel;
    }
    return iLevel;
}

void CGameManager::SetLevelUpDefinition(CTypedObject* pDefinition) {
    m_wpLevelUpDefinition.Assign(pDefinition != nullptr ? pDefinition->GetWeakRefTarget() : nullptr);
}

void CGameManager::ClearProgressionDefs() {
    for (CProgressionDefinition* pDefinition : m_ProgressionDefs) base::mem::Delete(pDefinition);
    m_ProgressionDefs.Resize(0);
}
