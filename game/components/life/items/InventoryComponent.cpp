// CInventoryComponent: the items, their blackboard mirror and the two queries.
#include "game/components/life/items/InventoryComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;

// Keeps named float amounts for an entity and copies changes into a section of the game
// blackboard, from which SetParams can fill them again. Writes go through SetItemAmount or
// GetItemAmountOrAdd, which create a missing item and mirror its value. LoadFromBlackboard fills
// the items directly, so loading neither writes back nor notifies. The table owns the items, and
// pointers to them end with Clear.
DEFINE_TYPE(CInventoryComponent) {}

CInventoryComponent::CInventoryComponent() = default;

CInventoryComponent::~CInventoryComponent() { Clear(); }

CInventoryComponent* CInventoryComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CInventoryComponent*>(pComponent) : nullptr;
}

CInventoryComponent* CInventoryComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName(kKey)) : nullptr;
}

// Empty parameters leave the section name as it was. An existing section replaces all present
// items; a missing one leaves them alone.
void CInventoryComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    if (params.GetCursor() >= params.GetSize()) return;
    char acName[CRntFile::kTextFieldSize] = {};
    params.ReadString(acName);
    m_sSectionName = acName;
    if (m_sSectionName.IsEmpty()) return;
    // Without a game running there is no game blackboard to load from.
    CBlackboard* pBlackboard = IEntityRegistry::Get().GetCurrentGameBlackboard();
    CBlackboard::CSection* pSection = pBlackboard != nullptr ? pBlackboard->GetSection(m_sSectionName) : nullptr;
    if (pSection != nullptr && pSection->GetProps() != nullptr) LoadFromBlackboard(*pSection->GetProps());
}

int32_t CInventoryComponent::OnMessage(SComponentMessage& message) {
    const bool bHas = std::strcmp(message.m_sName.CStr(), "HasItem") == 0;
    const bool bAmount = !bHas && std::strcmp(message.m_sName.CStr(), "GetItemAmount") == 0;
    if (!bHas && !bAmount) return CComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    params.Seek(0, 0);
    char acName[CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() >= params.GetSize() || params.ReadString(acName) == 0) return E_MESSAGE_FAILED;
    const CRntString sName(acName);
    // The reply overwrites the question in the same buffer, so the name has to be copied out
    // first.
    params.Seek(0, 0);
    if (bHas) {
        params.WriteFormat("b", HasItem(sName) ? 1 : 0);
    } else {
        params.WriteFormat("f", GetItemAmount(sName));
    }
    return E_MESSAGE_HANDLED;
}

CInventoryComponent::SItem* CInventoryComponent::FindItem(const CRntString& sName) const {
    TItems::SElement* pElement = m_Items.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Null means that the item could not be created, so callers test the result before writing an
// amount.
CInventoryComponent::SItem* CInventoryComponent::FindOrAddItem(const CRntString& sName) {
    if (SItem* pItem = FindItem(sName)) return pItem;
    SItem* pItem = base::mem::New<SItem>(base::mem::E_ALLOC_LOGIC);
    PROJECT_GUARD(pItem != nullptr, "life", nullptr);
    if (m_Items.Insert(sName, pItem) == nullptr) {
        base::mem::Delete(pItem);
        PROJECT_GUARD(false, "life", nullptr);
    }
    return pItem;
}

float CInventoryComponent::GetItemAmount(const CRntString& sName) const {
    const SItem* pItem = FindItem(sName);
    return pItem != nullptr ? pItem->m_fAmount : 0.0f;
}

// Tells a missing item from one with amount 0, which GetItemAmount answers alike; fOut stays
// untouched when there is none.
bool CInventoryComponent::FindItemAmount(const CRntString& sName, float& fOut) const {
    const SItem* pItem = FindItem(sName);
    if (pItem == nullptr) return false;  // no item of that name
    fOut = pItem->m_fAmount;
    return true;
}

// An item that is present with an amount of 0 or less counts as not held.
bool CInventoryComponent::HasItem(const CRntString& sName) const {
    const SItem* pItem = FindItem(sName);
    return pItem != nullptr && pItem->m_fAmount > 0.0f;
}

// The default is stored and mirrored, but neither the attack component nor the script hears of it.
// It is returned even when the item could not be created.
float CInventoryComponent::GetItemAmountOrAdd(const CRntString& sName, float fDefault) {
    if (const SItem* pItem = FindItem(sName)) return pItem->m_fAmount;
    if (SItem* pItem = FindOrAddItem(sName)) {
        pItem->m_fAmount = fDefault;
        MirrorToBlackboard(sName, fDefault);
    }
    return fDefault;
}

void CInventoryComponent::SetItemAmount(const CRntString& sName, float fValue, bool bNotify) {
    SItem* pItem = FindOrAddItem(sName);
    if (pItem == nullptr) return;  // no item of that name
    // Stored before the notifications, so that a handler asking for the amount gets the new one.
    // The script call comes last, when the blackboard has been written as well.
    pItem->m_fAmount = fValue;
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(m_pOwner);
    if (bNotify && pAttack != nullptr) pAttack->OnInventoryItemChanged(sName);
    MirrorToBlackboard(sName, fValue);
    // The script hears only of the current player's items, while the attack component is told for
    // any owner that has one.
    if (bNotify && m_pOwner != nullptr && m_pOwner == IEntityRegistry::Get().GetPlayer()) {
        CallLuaFunction("guicallbacks.OnPlayerInventoryChanged", "ssf", m_pOwner->GetName().CStr(), sName.CStr(),
                        fValue);
    }
}

// A missing item starts from 0, and nothing is clamped: 3 with a delta of -5 stores -2, for which
// HasItem answers false.
void CInventoryComponent::AddItemAmount(const CRntString& sName, float fDelta) {
    SetItemAmount(sName, GetItemAmount(sName) + fDelta, true);
}

void CInventoryComponent::MirrorToBlackboard(const CRntString& sName, float fValue) {
    // LoadFromBlackboard skips the same key, so that entry is neither overwritten here nor read
    // back as an item.
    if (m_sSectionName.IsEmpty() || sName == kSectionIdKey) return;
    // Without a game running there is no game blackboard to mirror into.
    if (CBlackboard* pBlackboard = IEntityRegistry::Get().GetCurrentGameBlackboard())
        pBlackboard->SetFloat(m_sSectionName, sName, fValue);
}

void CInventoryComponent::LoadFromBlackboard(CProps& section) {
    Clear();
    for (auto* pElement = section.GetNameTable().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CRntString& sName = pElement->GetKey();
        if (pElement->GetValue().m_iType != 'f' || sName == kSectionIdKey) continue;
        float fValue = 0.0f;
        if (!section.GetFloat(sName, fValue, false)) continue;
        // Written directly because SetItemAmount would mirror each value into the blackboard while
        // its section is being walked.
        if (SItem* pItem = FindOrAddItem(sName)) pItem->m_fAmount = fValue;
    }
}

void CInventoryComponent::Clear() {
    for (uint32_t i = 0; i < uint32_t(m_Items.GetCount()); ++i) base::mem::Delete(m_Items.GetElementAt(i)->GetValue());
    m_Items.Clear();
}
