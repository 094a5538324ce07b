// The game's answers to what an entity reads from its character class.
#include "game/world/charclass/GameEntityClassData.h"

#include "game/components/life/items/InventoryComponent.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"

CProps* CGameEntityClassData::GetCharClassProps(CTypedObject* pCharClass) {
    // An object that is no character class gives null here, and the getters then answer with null,
    // zero or false.
    CCharClass* pClass = CCharClass::From(pCharClass);
    return pClass != nullptr ? pClass->GetProps() : nullptr;
}

int32_t CGameEntityClassData::GetCharClassMessageCount(CTypedObject* pCharClass) {
    CCharClass* pClass = CCharClass::From(pCharClass);
    return pClass != nullptr ? pClass->CountStartupMessages() : 0;
}

// On success, out receives pointers into the class's own data, not copies, so they hold only as
// long as the class and its messages do. On false, out is left untouched.
bool CGameEntityClassData::GetCharClassMessage(CTypedObject* pCharClass, int32_t iIndex, SCharClassMessage& out) {
    CCharClass* pClass = CCharClass::From(pCharClass);
    const CCharClassComponent* pDefinition = nullptr;
    CCharClassCompStartup* pMessage = pClass != nullptr ? pClass->GetStartupMessage(iIndex, &pDefinition) : nullptr;
    if (pMessage == nullptr || pDefinition == nullptr) return false;  // no message at that index
    out.m_pComponentKey = &pDefinition->m_sKey;
    out.m_pName = &pMessage->m_sMessageName;
    // A message without parameters is valid: it gives a null stream and still returns true.
    out.m_pParameters = pMessage->m_pParameters != nullptr ? &pMessage->m_pParameters->GetStream() : nullptr;
    out.m_bOnceOnly = pMessage->m_bOnce != 0;
    out.m_bDeferred = pMessage->m_bDeferred != 0;
    return true;
}

const base::global::CRntString* CGameEntityClassData::GetInventorySectionName(CComponent* pInventory) {
    const CInventoryComponent* pItems = CInventoryComponent::From(pInventory);
    // The pointer leads to the inventory's own name, so it must not outlive the component; null
    // means the component is no inventory.
    return pItems != nullptr ? &pItems->GetSectionName() : nullptr;
}

void CGameEntityClassData::LoadInventoryItems(CComponent* pInventory, CProps& items) {
    // A component that is no inventory is passed over and the items stay unread.
    if (CInventoryComponent* pItems = CInventoryComponent::From(pInventory)) pItems->LoadFromBlackboard(items);
}
