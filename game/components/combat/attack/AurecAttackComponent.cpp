// CAurecAttackComponent: the fixed progression.
#include "game/components/combat/attack/AurecAttackComponent.h"

#include "game/flow/GameManager.h"
#include "game/flow/ProgressionDefinition.h"

// Rates every progression definition against one fixed amount, so the outcome depends on the
// definition list alone and repeated calls give the same table.
DEFINE_TYPE(CAurecAttackComponent) {}

void CAurecAttackComponent::AddPX(float /*fAmount*/, const char* /*pSource*/, CEntity* /*pFrom*/) {}

void CAurecAttackComponent::UpdateNextProgressionItem() {
    ClearUnlockTable();
    SetNextProgressionItem(nullptr);
    m_iLevelIndex = 0;
    const CGameManager* pGame = CGameManager::GetInstancePtr();
    const int32_t iCount = pGame != nullptr ? int32_t(pGame->GetProgressionDefs().GetCount()) : 0;
    bool bFound = false;
    for (int32_t i = 0; i < iCount; ++i) {
        CProgressionDefinition* pDefinition = pGame->GetProgressionDefs()[uint32_t(i)];
        const bool bUnlocked = pDefinition->GetRunningEnd() <= kFixedPX;
        // Only the first locked definition becomes the next item. Running ends of 10000, 22750 and
        // 30000 unlock indices 0 and 1, as equality counts, and the level index becomes 2.
        if (!bUnlocked && !bFound) {
            SetNextProgressionItem(pDefinition);
            m_iLevelIndex = i;
            bFound = true;
        }
        SetUnlocked(pDefinition->m_sItemID, bUnlocked);
    }
    if (!bFound) m_iLevelIndex = iCount;
}
