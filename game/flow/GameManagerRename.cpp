// CGameManager: renaming a registered entity.
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

namespace {

// Replaces the entity's name. The entity offers no setter of its name (only
// the game manager renames), so the field is reached as a derived class may.
struct CEntityNameStore : CEntity {
    static void Store(CEntity& entity, const CRntString& sName) { entity.*(&CEntityNameStore::m_sName) = sName; }
};

// The element of the hash that holds the entity: under its name, else by value.
CGameManager::TEntityHash::SElement* FindElement(const CGameManager::TEntityHash& hash, const CEntity* pEntity) {
    auto* pElement = hash.FindByName(pEntity->GetName().CStr());
    if (pElement != nullptr && pElement->GetValue() == pEntity) return pElement;
    for (auto* pEl = hash.GetHead(); pEl != nullptr; pEl = pEl->GetNext()) {
        if (pEl->GetValue() == pEntity) return pEl;
    }
    return nullptr;
}

}  // namespace

bool CGameManager::RenameEntity(CEntity* pEntity, const CRntString& sNewName) {
    if (pEntity == nullptr || sNewName.IsEmpty()) return false;
    if (pEntity->GetName() == sNewName) return true;
    // The new element first, so that running out of memory leaves the old one in place.
    for (TEntityHash* pHash : {&m_Entities, &m_ItemEntities}) {
        auto* pOld = FindElement(*pHash, pEntity);
        if (pOld == nullptr) continue;
        if (pHash->Insert(sNewName, pEntity) == nullptr) return false;  // out of memory
        pHash->RemoveElement(pOld);
        break;
    }
    CEntityNameStore::Store(*pEntity, sNewName);
    return true;
}
