// CGameManager: the entity registry (creation under unique names, filing,
// lookup, deferred destruction, pools, player and camera, class queries, AI).
#include <strings.h>
#include <cstdio>
#include <cstring>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;
using base::global::CWeakPtr;

namespace {

// Keys and classes of the components the registry looks at.
constexpr auto kInputKey = &CGlobalRntStringsMng::m_sINPUT;
constexpr const char* kInputClass = "CInputComponent";
constexpr auto kCameraKey = &CGlobalRntStringsMng::m_sCAMERA;
constexpr const char* kCameraClass = "CCameraComponent";
constexpr auto kAIKey = &CGlobalRntStringsMng::m_sAI;
constexpr const char* kAIClass = "CAIComponent";
constexpr auto kAnimationKey = &CGlobalRntStringsMng::m_sANIMATION;
constexpr const char* kAnimationClass = "CAnimationComponent";
constexpr auto kModelUpdaterKey = &CGlobalRntStringsMng::m_sMODELUPDATER;
constexpr const char* kModelUpdaterClass = "CModelUpdaterComponent";

constexpr const char* kMainCameraName = "MainCamera";
constexpr const char* kMapSoundName = "MapSound";

// The component under the key when it is of the named class or derives from
// it; null when no class of that name is registered.
CComponent* FindComponentOfClass(const CEntity* pEntity, const CRntString CGlobalRntStringsMng::*pKey,
                                 const char* szClass) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    return pKeys != nullptr ? pEntity->GetComponentOfClass(pKeys->*pKey, szClass) : nullptr;
}

bool HasInput(const CEntity* pEntity) { return FindComponentOfClass(pEntity, kInputKey, kInputClass) != nullptr; }
bool HasCamera(const CEntity* pEntity) { return FindComponentOfClass(pEntity, kCameraKey, kCameraClass) != nullptr; }

// True while the entity's character class lives.
bool HasCharClass(const CEntity* pEntity) { return pEntity->GetCharClass<CTypedObject>() != nullptr; }

// A bool property of the entity's live class; any other type or a missing property counts as false.
bool CharClassBool(const CEntity* pEntity, const char* szProperty) {
    CTypedObject* pClass = pEntity->GetCharClass<CTypedObject>();
    return CTypedObject::IsA(pClass, CCharClass::GetStaticType()) &&
           static_cast<const CCharClass*>(pClass)->GetBoolProperty(szProperty, false);
}

bool IsOfCharClass(const CEntity* pEntity, const CRntString& sClassName) {
    const CRntString* pName = pEntity->GetCharClassName();
    return pName != nullptr && *pName == sClassName;
}

bool IsAlive(const CEntity* pEntity) { return CLifeComponent::IsEntityAlive(pEntity); }

// The game manager's current scenario, or null.
CScenario* CurrentScenario() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetScenario() : nullptr;
}

const CRntList<CEntity*>* ScenarioEntities() {
    CScenario* pScenario = CurrentScenario();
    return pScenario != nullptr ? &pScenario->GetEntities() : nullptr;
}

void RemoveFromScenario(CEntity* pEntity) {
    if (CScenario* pScenario = CurrentScenario()) pScenario->RemoveEntity(pEntity);
}

void RemoveFromScenarioPushables(CEntity* pEntity) {
    if (CScenario* pScenario = CurrentScenario()) pScenario->RemovePushable(pEntity);
}

void RemoveFromTeams(CEntity* pEntity) {
    // Entities die during shut-down too, after the team manager is gone.
    if (CTeamManager* pTeams = CTeamManager::GetInstancePtr()) pTeams->RemoveEntity(pEntity);
}

void RedistributeAttackers() { CTeamManager::GetInstance()->DistributeAttackers(); }

void RemoveFromCutscenePlayer(CEntity* pEntity) {
    if (CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr()) pPlayer->RemoveEntity(pEntity);
}

// Whether the name holds "MapSound" (letter case counts).
bool IsMapSoundName(const CRntString& sName) { return std::strstr(sName.CStr(), kMapSoundName) != nullptr; }

// Freezes the entity on its way out, once the entity offers freezing; until
// then the destroy queue alone marks it.
template <class TEntity>
void FreezeEntity(TEntity* pEntity) {
    if constexpr (requires { pEntity->Freeze(); }) pEntity->Freeze();
}

// Removes the first node holding the value; false when none does.
bool RemoveValue(CRntList<CEntity*>& list, CEntity* pEntity) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pEntity) {
            list.RemoveNode(pNode);
            return true;
        }
    }
    return false;
}

// The orphan test of the deferred scan: an entity with components, without a
// live character class, that has an AI or an animation component.
bool IsOrphaned(const CEntity* pEntity) {
    if (pEntity->GetComponents().IsEmpty() || HasCharClass(pEntity)) return false;
    return FindComponentOfClass(pEntity, kAIKey, kAIClass) != nullptr ||
           FindComponentOfClass(pEntity, kAnimationKey, kAnimationClass) != nullptr;
}

// Whether the AI switch may touch the entity: no model updater, or an enabled one.
bool ModelUpdaterAllowsAI(const CEntity* pEntity) {
    CComponent* pUpdater = FindComponentOfClass(pEntity, kModelUpdaterKey, kModelUpdaterClass);
    return pUpdater == nullptr || pUpdater->IsEnabled();
}

}  // namespace

// --- Creation and names ---

bool CGameManager::IsEntityNameTaken(const char* szName) const {
    if (m_Entities.FindByName(szName) != nullptr || m_ItemEntities.FindByName(szName) != nullptr) return true;
    for (CEntity* pEntity : m_LooseEntities) {
        if (std::strcmp(pEntity->GetName().CStr(), szName) == 0) return true;
    }
    return false;
}

CRntString CGameManager::MakeUniqueEntityName(const char* szBaseName) const {
    CRntString sCandidate(szBaseName != nullptr ? szBaseName : "");
    int32_t iCounter = 0;
    while (IsEntityNameTaken(sCandidate.CStr())) {
        const char* szText = sCandidate.CStr();
        const char* szUnderscore = std::strrchr(szText, '_');
        CRntString sStem =
            szUnderscore != nullptr ? sCandidate.SubString(0, static_cast<int32_t>(szUnderscore - szText)) : sCandidate;
        char szNumber[16];
        std::snprintf(szNumber, sizeof(szNumber), "_%i", ++iCounter);
        sStem += szNumber;
        sCandidate = sStem;
    }
    return sCandidate;
}

CEntity* CGameManager::CreateEntity(const char* szBaseName, bool bRegister) {
    CRntString sName = MakeUniqueEntityName(szBaseName);
    CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, sName);
    if (pEntity == nullptr) return nullptr;  // out of memory
    if (bRegister && m_LooseEntities.PushBack(pEntity) == nullptr) {
        // No room to register it: the caller gets nothing rather than an entity nobody frees.
        base::mem::Delete(pEntity);
        return nullptr;
    }
    return pEntity;
}

// --- Lookup ---

bool CGameManager::IsBeingDestroyed(const CEntity* pEntity) const {
    return pEntity->IsFrozen() || m_PendingDestroy.Contains(const_cast<CEntity*>(pEntity));
}

CEntity* CGameManager::FindEntity(const CRntString& sName) const {
    if (sName.IsEmpty()) return nullptr;
    const char* szName = sName.GetText();
    CEntity* pFallback = nullptr;

    if (auto* pElement = m_Entities.FindByName(szName)) {
        CEntity* pEntity = pElement->GetValue();
        if (!IsBeingDestroyed(pEntity)) return pEntity;
        pFallback = pEntity;
    }
    if (auto* pElement = m_ItemEntities.FindByName(szName)) {
        CEntity* pEntity = pElement->GetValue();
        if (!IsBeingDestroyed(pEntity) || pFallback != nullptr) return pEntity;
        pFallback = pEntity;
    }
    for (CEntity* pEntity : m_LooseEntities) {
        if (std::strcmp(pEntity->GetName().CStr(), szName) == 0) return pEntity;
    }
    return pFallback;
}

bool CGameManager::HashHolds(const TEntityHash& hash, const CEntity* pEntity) {
    auto* pElement = hash.FindByName(pEntity->GetName().CStr());
    if (pElement != nullptr && pElement->GetValue() == pEntity) return true;
    for (auto* pEl = hash.GetHead(); pEl != nullptr; pEl = pEl->GetNext()) {
        if (pEl->GetValue() == pEntity) return true;
    }
    return false;
}

bool CGameManager::RemoveFromHash(TEntityHash& hash, CEntity* pEntity) {
    // By name first; by value when another entity holds the name now.
    auto* pElement = hash.FindByName(pEntity->GetName().CStr());
    if (pElement == nullptr || pElement->GetValue() != pEntity) {
        pElement = nullptr;
        for (auto* pEl = hash.GetHead(); pEl != nullptr; pEl = pEl->GetNext()) {
            if (pEl->GetValue() == pEntity) {
                pElement = pEl;
                break;
            }
        }
    }
    return pElement != nullptr && hash.RemoveElement(pElement);
}

// --- Filing ---

void CGameManager::FileLooseEntities() {
    // Walk a copy: the calls below may create or destroy entities.
    TEntityList loose(m_LooseEntities);
    TEntityList filed;
    for (CEntity* pEntity : loose) {
        if (m_PendingDestroy.Contains(pEntity)) continue;  // destroyed meanwhile
        bool bItem = false;
        if (HasCharClass(pEntity)) {
            if (CharClassBool(pEntity, "Update In Cutscene")) {
                CCutscenePlayer::GetInstance()->AddEntityToUpdate(pEntity);
            }
            bItem = CharClassBool(pEntity, "Add As Item Entity");
            if (bItem) {
                CComponent* pUpdater = FindComponentOfClass(pEntity, kModelUpdaterKey, kModelUpdaterClass);
                if (pUpdater != nullptr) pUpdater->Update(0.0f);
            }
        } else if (IsMapSoundName(pEntity->GetName())) {
            if (m_iMapSoundCount < kMaxMapSoundEntities) ++m_iMapSoundCount;
            else bItem = true;
        }
        TEntityHash& hash = bItem ? m_ItemEntities : m_Entities;
        if (hash.Insert(pEntity->GetName(), pEntity) == nullptr) {
            // Out of memory: the entity stays loose and is filed at a later pass.
            continue;
        }
        filed.PushBack(pEntity);
    }
    // Entities created meanwhile, or by the begin-play calls below, wait for the next pass.
    for (CEntity* pEntity : filed) RemoveValue(m_LooseEntities, pEntity);

    for (CEntity* pEntity : filed) {
        for (CComponent* pComponent : pEntity->GetComponents()) pComponent->BeginPlay();
    }
}

// --- Destruction ---

void CGameManager::PoolOrDelete(CEntity* pEntity) {
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr();
    if (pPools != nullptr && pPools->ReturnEntity(pEntity)) return;
    base::mem::Delete(pEntity);
}

void CGameManager::DestroyEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (m_PendingDestroy.Contains(pEntity)) return;
    FreezeEntity(pEntity);
    m_PendingDestroy.PushBack(pEntity);
    RemoveValue(m_LooseEntities, pEntity);
    RemoveFromTeams(pEntity);
    // The effect component's effects go before the entity does.
    if (auto* pEffects = pEntity->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS)) pEffects->ClearEffects();
}

void CGameManager::DestroyPendingEntities() {
    // The head stays queued until its entity is gone, so a destroy reaching it
    // from inside its own deletion does nothing; entities queued meanwhile
    // (children of a deleted entity) are handled in this same pass.
    while (!m_PendingDestroy.IsEmpty()) {
        CEntity* pEntity = m_PendingDestroy.GetHead()->m_value;
        RemoveFromHash(m_ItemEntities, pEntity);
        RemoveFromHash(m_Entities, pEntity);
        RemoveFromCutscenePlayer(pEntity);
        RemoveFromScenario(pEntity);
        RemoveFromTeams(pEntity);
        PoolOrDelete(pEntity);
        m_PendingDestroy.PopFront();
    }
}

void CGameManager::DestroyAllEntities(bool bIncludePlayer) {
    CEntity* pPlayer = bIncludePlayer ? nullptr : GetPlayer();

    // Queued entities that left the loose list are in no hash; nothing else would free them.
    TEntityList unfiled;
    for (CEntity* pEntity : m_PendingDestroy) {
        if (pEntity != pPlayer && !HashHolds(m_Entities, pEntity) && !HashHolds(m_ItemEntities, pEntity)) {
            unfiled.PushBack(pEntity);
        }
    }

    auto release = [this](CEntity* pEntity) {
        RemoveFromScenario(pEntity);
        RemoveFromScenarioPushables(pEntity);
        RemoveFromTeams(pEntity);
        RemoveFromCutscenePlayer(pEntity);
        PoolOrDelete(pEntity);
    };
    // Each entity leaves its hash before it is deleted, so lookups made while
    // it dies never meet an entity already freed.
    for (TEntityHash* pHash : {&m_Entities, &m_ItemEntities}) {
        for (;;) {
            auto* pElement = pHash->GetHead();
            while (pElement != nullptr && pElement->GetValue() == pPlayer) pElement = pElement->GetNext();
            if (pElement == nullptr) break;
            CEntity* pEntity = pElement->GetValue();
            pHash->RemoveElement(pElement);
            release(pEntity);
        }
    }
    for (CEntity* pEntity : unfiled) release(pEntity);

    m_Entities.Clear();
    m_ItemEntities.Clear();
    m_PendingDestroy.Clear();
    m_LooseEntities.Clear();
    if (pPlayer != nullptr) m_Entities.Insert(pPlayer->GetName(), pPlayer);
}

void CGameManager::DestroyLooseEntitiesExceptCamera() {
    for (;;) {
        CEntity* pVictim = nullptr;
        for (CEntity* pEntity : m_LooseEntities) {
            if (strncasecmp(pEntity->GetName().CStr(), kMainCameraName, 10) != 0) {
                pVictim = pEntity;
                break;
            }
        }
        if (pVictim == nullptr) return;  // only cameras are left
        RemoveValue(m_LooseEntities, pVictim);
        RemoveFromScenario(pVictim);
        PoolOrDelete(pVictim);
    }
}

void CGameManager::ProcessDeferredDestroys() {
    if (!m_bCheckDeferredDestroys) return;
    m_bCheckDeferredDestroys = false;

    for (;;) {
        CEntity* pOrphan = nullptr;
        for (CEntity* pEntity : m_LooseEntities) {
            if (IsOrphaned(pEntity)) {
                pOrphan = pEntity;
                break;
            }
        }
        if (pOrphan == nullptr) break;
        RemoveValue(m_LooseEntities, pOrphan);
        base::mem::Delete(pOrphan);
    }
    for (TEntityHash* pHash : {&m_Entities, &m_ItemEntities}) {
        for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            if (IsOrphaned(pElement->GetValue())) DestroyEntity(pElement->GetValue());
        }
    }
    DestroyPendingEntities();
}

// --- Pools ---

void CGameManager::NoteReturnedToPool(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    CWeakPtr<CEntity> wpEntity(pEntity->GetWeakRefTarget());
    if (m_ReturnedToPool.Contains(wpEntity)) return;
    m_ReturnedToPool.PushBack(wpEntity);
}

void CGameManager::AddLooseEntity(CEntity* pEntity) {
    if (pEntity == nullptr || m_LooseEntities.Contains(pEntity)) return;
    m_LooseEntities.PushBack(pEntity);
}

void CGameManager::DropReturnedPooledEntities() {
    for (const CWeakPtr<CEntity>& wpEntity : m_ReturnedToPool) {
        CEntity* pEntity = wpEntity.Get();
        if (pEntity == nullptr) continue;
        RemoveFromHash(m_Entities, pEntity);
        RemoveFromHash(m_ItemEntities, pEntity);
    }
    m_ReturnedToPool.Clear();
}

// --- Player and camera ---

CEntity* CGameManager::GetPlayer() {
    if (CEntity* pPlayer = m_wpPlayer.Get()) return pPlayer;
    bool bFound = false;
    // Every match is cached in turn: the last one met wins.
    for (auto* pElement = m_Entities.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        if (HasInput(pElement->GetValue())) {
            m_wpPlayer.Assign(pElement->GetValue()->GetWeakRefTarget());
            bFound = true;
        }
    }
    if (!bFound) {
        for (CEntity* pEntity : m_LooseEntities) {
            if (HasInput(pEntity)) m_wpPlayer.Assign(pEntity->GetWeakRefTarget());
        }
    }
    return m_wpPlayer.Get();
}

CEntity* CGameManager::GetCamera() {
    if (CEntity* pCamera = m_wpCamera.Get()) return pCamera;
    bool bFound = false;
    for (auto* pElement = m_Entities.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        if (HasCamera(pElement->GetValue())) {
            m_wpCamera.Assign(pElement->GetValue()->GetWeakRefTarget());
            bFound = true;
        }
    }
    if (!bFound) {
        for (CEntity* pEntity : m_LooseEntities) {
            if (HasCamera(pEntity)) m_wpCamera.Assign(pEntity->GetWeakRefTarget());
        }
    }
    return m_wpCamera.Get();
}

// --- Class queries ---

CEntity* CGameManager::GetFirstInstanceOfCharClass(const CRntString& sClassName) const {
    for (const TEntityHash* pHash : {&m_Entities, &m_ItemEntities}) {
        for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            if (IsOfCharClass(pElement->GetValue(), sClassName)) return pElement->GetValue();
        }
    }
    return nullptr;
}

// Without a loaded level there are no scenario entities to count.
int32_t CGameManager::CountInstancesOfCharClass(const CRntString& sClassName) const {
    const CRntList<CEntity*>* pEntities = ScenarioEntities();
    if (pEntities == nullptr) return 0;  // between levels there is no scenario
    int32_t iCount = 0;
    for (CEntity* pEntity : *pEntities) {
        if (IsOfCharClass(pEntity, sClassName)) ++iCount;
    }
    return iCount;
}

int32_t CGameManager::CountAliveInstancesOfCharClass(const CRntString& sClassName) const {
    const CRntList<CEntity*>* pEntities = ScenarioEntities();
    if (pEntities == nullptr) return 0;  // between levels there is no scenario
    int32_t iCount = 0;
    for (CEntity* pEntity : *pEntities) {
        if (IsOfCharClass(pEntity, sClassName) && IsAlive(pEntity)) ++iCount;
    }
    return iCount;
}

CEntity* CGameManager::GetFirstAliveInstanceOfCharClass(const CRntString& sClassName) const {
    const CRntList<CEntity*>* pEntities = ScenarioEntities();
    if (pEntities == nullptr) return nullptr;  // between levels there is no scenario
    for (CEntity* pEntity : *pEntities) {
        if (IsOfCharClass(pEntity, sClassName) && IsAlive(pEntity)) return pEntity;
    }
    return nullptr;
}

int32_t CGameManager::CountAliveEntitiesInCombatZone(const CRntString& sZoneName, const CRntString& sClassName) const {
    const CRntList<CEntity*>* pEntities = ScenarioEntities();
    // No level: no zone.
    if (pEntities == nullptr) return 0;
    const CCombatZoneComponent* pZone = CCombatZoneComponent::Of(CurrentScenario()->FindCombatZone(sZoneName.CStr()));
    if (pZone == nullptr) return 0;  // scripts may name a zone the level lacks
    int32_t iCount = 0;
    for (CEntity* pEntity : *pEntities) {
        if (IsOfCharClass(pEntity, sClassName) && IsAlive(pEntity) && pZone->IsInZoneBox(pEntity)) {
            ++iCount;
        }
    }
    return iCount;
}

void CGameManager::GetAllEntities(TEntityList& out) const {
    for (const TEntityHash* pHash : {&m_Entities, &m_ItemEntities}) {
        for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            out.PushBack(pElement->GetValue());
        }
    }
    for (CEntity* pEntity : m_LooseEntities) out.PushBack(pEntity);
}

// --- AI switching ---

void CGameManager::SetAIEnabled(bool bEnabled) {
    m_bAIEnabled = bEnabled;
    for (auto* pElement = m_Entities.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        CEntity* pEntity = pElement->GetValue();
        if (!ModelUpdaterAllowsAI(pEntity)) continue;
        CComponent* pAI = FindComponentOfClass(pEntity, kAIKey, kAIClass);
        if (pAI != nullptr && pAI->IsEnabled() != bEnabled) pAI->SetEnabled(bEnabled);
    }
    RedistributeAttackers();
}

void CGameManager::SetAIEnabledExcept(bool bEnabled, int32_t iCount, const char* const* pszNames) {
    m_bAIEnabled = bEnabled;
    CRntList<CRntString> except;
    for (int32_t i = 0; pszNames != nullptr && i < iCount; ++i) except.PushBack(CRntString(pszNames[i]));
    for (auto* pElement = m_Entities.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        CEntity* pEntity = pElement->GetValue();
        if (!ModelUpdaterAllowsAI(pEntity) || except.FindString(pEntity->GetName()) != nullptr) continue;
        CComponent* pAI = FindComponentOfClass(pEntity, kAIKey, kAIClass);
        if (pAI != nullptr) pAI->SetEnabled(bEnabled);
    }
    RedistributeAttackers();
}
