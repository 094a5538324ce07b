// The entity pools: filling them for a scenario or a list of classes, taking
// and returning pooled entities, and the classes' discardable packages.
#include "game/world/charclass/EntityPoolManager.h"

#include <cstdio>
#include <cstring>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

// The file cacher's group of the discardable packages.
constexpr int32_t kDiscardableGroup = 0;
// The part of a boss-rush variant's name that pooled entity names leave out.
constexpr const char* kBossRushMark = "_br_";
// Room for a pooled entity name: two texts of the class file and a number.
constexpr size_t kMaxPooledName = 2 * 128 + 32;

// The entity's weak-reference target is its own protected field; cutting it is a pool's step.
struct SEntityWeakAccess : CEntity {
    // The pointer to member is formed through the derived struct, which is what opens the
    // protected field; it applies to any CEntity without a cast. The result is a reference, so
    // CutWeakReferences can clear the entity's own field through it.
    static TWeakRefTarget*& TargetOf(CEntity& entity) { return entity.*(&SEntityWeakAccess::m_pWeakRefTarget); }
};

// Null between levels; returns to the pools also run while the game manager dies.
CScenario* CurrentScenario() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetScenario() : nullptr;
}

// The text before the first boss-rush mark.
CRntString CutAtBossRushMark(const CRntString& sName) {
    // Only the name's front part is kept: "wolf_br_2" becomes "wolf", and a name without the mark
    // comes back whole.
    const char* szFound = std::strstr(sName.CStr(), kBossRushMark);
    return szFound != nullptr ? sName.SubString(0, int32_t(szFound - sName.CStr())) : sName;
}

// Holders of the entity read null from now on; a new target is made when somebody asks again.
void CutWeakReferences(CEntity& entity) {
    CEntity::TWeakRefTarget*& pTarget = SEntityWeakAccess::TargetOf(entity);
    if (pTarget == nullptr) return;  // nobody asked for one yet
    CEntity::TWeakRefTarget* pOld = pTarget;
    // The entity's field is emptied before the reference is dropped, so the entity never points at
    // a target that the drop may have destroyed.
    pTarget = nullptr;
    pOld->ClearObject();
    pOld->DropRef();
}

// The spawn points' need of the class; -1 when they need none.
int32_t NeedOf(const base::global::CRntHash<int32_t>& counts, const CRntString& sClassName) {
    auto* pElement = counts.Find(sClassName);
    return pElement != nullptr ? pElement->GetValue() : -1;
}

}  // namespace

CEntityPoolManager::CEntityPoolManager() : m_Pools(kPoolBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CEntityPoolManager::~CEntityPoolManager() { ClearAll(); }

CRntString CEntityPoolManager::GetDiscardablePack(const CRntString& sClassName) {
    CRntString sPack("packs/discardables/characters/");
    sPack += sClassName;
    sPack += "_dsc.pkg";
    return sPack;
}

// The size and bPooled answer different questions: a spawneable class that no spawn point needs
// gives 0 with bPooled true, so no entity is built but its discardable package is still
// registered. With the default maximum of 8, a need of 3 gives 3, a need of 12 gives 8 and a need
// of -1 gives 0.
int32_t CEntityPoolManager::PoolSizeOf(const CRntString& sClassName, int32_t iNeeded, bool& bPooled) {
    bPooled = false;
    CCharClass* pClass = CCharClassManager::GetInstance()->FindCharClass(sClassName);
    if (pClass == nullptr) return 0;  // an unknown class is not pooled
    const bool bSpawneable = pClass->GetBoolProperty("Spawneable", false);
    const bool bPooleable = pClass->GetBoolProperty("Pooleable", false);
    const int32_t iMax = pClass->GetIntProperty("MaxInPool", kDefaultMaxInPool);
    // A maximum below 1 leaves the class unpooled whatever its flags say, so its package is not
    // registered by the fill either.
    if ((!bSpawneable && !bPooleable) || iMax < 1) return 0;
    bPooled = true;
    // Only Pooleable is set here: the spawn points' count is ignored and the full maximum is
    // built. A class with both flags follows the spawn points instead.
    if (!bSpawneable) return iMax;
    return iNeeded < 0 ? 0 : (iNeeded < iMax ? iNeeded : iMax);
}

void CEntityPoolManager::RegisterDiscardable(const CRntString& sClassName) {
    CFileCacher* pCacher = CFileCacher::GetInstance();
    // The package is added and prepared only by the call that registers the id. The commit is left
    // to the caller, which does it once for the whole batch.
    if (!pCacher->RegisterId(sClassName, kDiscardableGroup)) return;
    if (pCacher->AddPack(sClassName, GetDiscardablePack(sClassName))) pCacher->Prepare(sClassName);
}

void CEntityPoolManager::LoadDiscardableNow(const CRntString& sClassName) {
    CFileCacher* pCacher = CFileCacher::GetInstance();
    // A false result does not end the step here, because the id may already be known from filling
    // the pools; the lookup below decides whether to go on.
    if (pCacher->RegisterId(sClassName, kDiscardableGroup))
        pCacher->AddPack(sClassName, GetDiscardablePack(sClassName));
    const CFileCacher::TIdInfo* pInfo = pCacher->FindId(sClassName);
    if (pInfo == nullptr || pInfo->m_iGroup < 0) return;
    const int32_t iGroup = pInfo->m_iGroup;
    // The group's state is remembered so that the switch can be put back at the end: a group that
    // was already on stays on, and one that was off is on only for this load.
    const bool bWasEnabled = iGroup < CFileCacher::kNumGroups && pCacher->IsGroupEnabled(iGroup);
    pCacher->SetGroupEnabled(iGroup, true);
    if (pCacher->Prepare(sClassName)) pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    if (!bWasEnabled) pCacher->SetGroupEnabled(iGroup, false);
}

// Expects empty pools: unlike FillPools it does not look for a filled one, so a second run would
// add its entities on top of the first run's.
void CEntityPoolManager::FillScenarioPools() {
    CScenario* pScenario = CurrentScenario();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    if (pScenario == nullptr) return;  // no level loaded
    base::global::CRntHash<int32_t> counts(37, true, base::mem::E_ALLOC_RNTHASH);
    pScenario->CountSpawnPointClasses(counts);
    for (auto* pElement = pClasses->GetRegistry().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        // An aborted load leaves at once, keeping the pools filled so far and skipping the commit
        // at the end.
        if (CGameManager::IsLoadAborted()) return;
        const CRntString& sName = pElement->GetKey();
        // An excluded class gets neither pooled entities nor a registered package.
        if (pScenario->GetPoolExclusions().Contains(sName)) continue;
        bool bPooled = false;
        const int32_t iSize = PoolSizeOf(sName, NeedOf(counts, sName), bPooled);
        if (!bPooled) continue;
        if (iSize > 0) {
            pElement->GetValue()->PreloadEffects(iSize, true);
            // The class name doubles as the pool name, which is what lets TakeEntity find the pool
            // by class.
            for (int32_t i = 0; i < iSize; ++i) AddPooledEntity(sName, sName);
        }
        RegisterDiscardable(sName);
    }
    // One commit after the loop covers the packages that RegisterDiscardable prepared for all the
    // classes.
    CFileCacher::GetInstance()->Commit(CFileCacher::E_COMMIT_HERE);
}

void CEntityPoolManager::FillPools(const base::global::CRntList<CRntString>& classes) {
    CScenario* pScenario = CurrentScenario();
    if (pScenario == nullptr) return;  // no level loaded
    base::global::CRntHash<int32_t> counts(37, true, base::mem::E_ALLOC_RNTHASH);
    pScenario->CountSpawnPointClasses(counts);
    for (const CRntString& sName : classes) {
        TPool* pPool = FindPool(sName);
        // Taken entities stay listed in their pool, so a pool whose entities are all in use still
        // counts as filled and is not topped up. This also keeps a class listed twice from being
        // filled twice.
        if (pPool != nullptr && !pPool->IsEmpty()) continue;
        bool bPooled = false;
        const int32_t iSize = PoolSizeOf(sName, NeedOf(counts, sName), bPooled);
        if (!bPooled) continue;
        for (int32_t i = 0; i < iSize; ++i) AddPooledEntity(sName, sName);
        RegisterDiscardable(sName);
    }
    if (CFileCacher* pCacher = CFileCacher::GetInstance()) pCacher->Commit(CFileCacher::E_COMMIT_HERE);
}

CEntityPoolManager::TPool* CEntityPoolManager::FindPool(const CRntString& sPoolName) const {
    auto* pElement = m_Pools.Find(sPoolName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CEntityPoolManager::AddPooledEntity(const CRntString& sClassName, const CRntString& sPoolName) {
    TPool* pPool = FindPool(sPoolName);
    if (pPool == nullptr) {
        pPool = base::mem::New<TPool>(base::mem::E_ALLOC_LOGIC);
        PROJECT_GUARD(pPool != nullptr, "world");
        // A pool that did not get into the table could never be found again, so it is deleted here
        // and no entity is built.
        if (m_Pools.Insert(sPoolName, pPool) == nullptr) {
            base::mem::Delete(pPool);
            return;
        }
    }
    CRntString sPoolPart = sPoolName, sClassPart = sClassName;
    // Only the entity's visible name is shortened, and only when both names carry the mark; the
    // pool and the class are still looked up by their full names.
    if (CBossRush::IsRunning() && std::strstr(sPoolName.CStr(), kBossRushMark) != nullptr &&
        std::strstr(sClassName.CStr(), kBossRushMark) != nullptr) {
        sPoolPart = CutAtBossRushMark(sPoolName);
        sClassPart = CutAtBossRushMark(sClassName);
    }
    char szName[kMaxPooledName];
    // The number is the pool's count before this entity joins, so the third entity of class "wolf"
    // in its own pool is named "pool#wolf@wolf2". A name too long for the buffer is cut, not
    // written past its end.
    std::snprintf(szName, sizeof(szName), "pool#%s@%s%d", sPoolPart.CStr(), sClassPart.CStr(), pPool->GetCount());

    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(sClassName);
    // The pool argument is false because this call fills the pool: with true, the creation could
    // hand back an entity that is already pooled.
    CEntity* pEntity = pClass != nullptr
                           ? pClasses->CreateEntityFromClass(false, CRntString(szName), pClass, true, false, false)
                           : nullptr;
    if (pEntity != nullptr) {
        // A free entity is neither simulated nor drawn until it is taken.
        for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetEnabled(false);
        for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetVisible(false);
        SPooledEntity element;
        element.m_pEntity = pEntity;
        // When the list cannot take the element, nothing would own the new entity, so it is
        // deleted at once.
        if (pPool->PushBack(element) == nullptr) base::mem::Delete(pEntity);
    }
    // Empty pools are not kept, so a class whose first entity could not be built has no pool at
    // all. A pool that already held entities survives a later failure.
    if (pPool->IsEmpty()) {
        m_Pools.Remove(sPoolName);
        base::mem::Delete(pPool);
    }
}

CEntity* CEntityPoolManager::TakeEntity(const CRntString& sClassName) {
    // No pool of the class, or none of its entities free: the caller makes a new one.
    TPool* pPool = FindPool(sClassName);
    if (pPool == nullptr) return nullptr;
    SPooledEntity* pElement = nullptr;
    // The first free element in list order wins, not the one that has rested longest.
    for (SPooledEntity& element : *pPool) {
        if (element.m_bFree) {
            pElement = &element;
            break;
        }
    }
    if (pElement == nullptr) return nullptr;
    CEntity* pEntity = pElement->m_pEntity;
    // Components switched off by hand stay off.
    for (CComponent* pComponent : pEntity->GetComponents()) {
        if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
    }
    // Visibility follows in a second pass, so every component that may run is enabled before the
    // first one is shown.
    for (CComponent* pComponent : pEntity->GetComponents()) {
        if (!pComponent->IsEnabledManually()) pComponent->SetVisible(true);
    }
    // FindOldestTakenEntity measures an entity's time in use from this stamp.
    pElement->m_fTakenTime = base::global::GetGameTime();
    pEntity->ResetForReuse();
    // The element is marked as taken only after the reset, so IsInPool still answers true for the
    // entity while ResetForReuse runs.
    pElement->m_bFree = false;
    CGameManager::Get().AddLooseEntity(pEntity);
    if (CScenario* pScenario = CurrentScenario()) pScenario->AddOwnedEntity(pEntity);
    // The package is chosen by the entity's own class name, not by the name asked for; an entity
    // without one loads nothing.
    if (const CRntString* pClassName = pEntity->GetCharClassName()) LoadDiscardableNow(*pClassName);
    return pEntity;
}

void CEntityPoolManager::ReturnElement(SPooledEntity& element) {
    CEntity* pEntity = element.m_pEntity;
    // The element counts as free from here on, before its components are cleaned up, so IsInPool
    // already answers true during the steps below.
    element.m_bFree = true;
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetEnabled(false);
    // Back in the pool the entity is no longer drawn, and each component lets go of
    // what it held for its use (effects, model links).
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetVisible(false);
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->OnReturnToPool();
    element.m_fTakenTime = 0.0f;
    // The defaults come after every component has let go of its holdings, in a pass of their own,
    // so the entity waits in the pool with default values.
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->ApplyDefaults();
    // Without this cut, whoever held a weak reference from this use would find the same entity
    // again, alive, in its next use.
    CutWeakReferences(*pEntity);
    // Both the manager and the scenario may be gone when an entity comes back late; the return
    // itself is complete without them.
    if (CGameManager* pManager = CGameManager::GetInstancePtr()) pManager->NoteReturnedToPool(pEntity);
    if (CScenario* pScenario = CurrentScenario()) pScenario->AddReturnedEntity(pEntity);
}

bool CEntityPoolManager::ReturnEntityToPool(CEntity* pEntity, const CRntString& sPoolName) {
    TPool* pPool = FindPool(sPoolName);
    // An entity that may have died, or a pool name from data that names none.
    if (pEntity == nullptr || pPool == nullptr) return false;
    for (SPooledEntity& element : *pPool) {
        // Only a taken element matches, so returning the same entity twice gives false the second
        // time and does not repeat the clean-up.
        if (element.m_pEntity == pEntity && !element.m_bFree) {
            ReturnElement(element);
            return true;
        }
    }
    return false;
}

bool CEntityPoolManager::ReturnEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    // The caller need not know the pool's name, at the price of walking the pools until the entity
    // turns up.
    for (auto* pPoolElement = m_Pools.GetHead(); pPoolElement != nullptr; pPoolElement = pPoolElement->GetNext()) {
        for (SPooledEntity& element : *pPoolElement->GetValue()) {
            if (element.m_pEntity == pEntity && !element.m_bFree) {
                ReturnElement(element);
                return true;
            }
        }
    }
    return false;
}

bool CEntityPoolManager::IsInPool(const CEntity* pEntity) const {
    for (auto* pPoolElement = m_Pools.GetHead(); pPoolElement != nullptr; pPoolElement = pPoolElement->GetNext()) {
        for (const SPooledEntity& element : *pPoolElement->GetValue()) {
            // A taken entity is still listed in its pool but gives false here.
            if (element.m_pEntity == pEntity && element.m_bFree) return true;
        }
    }
    return false;
}

CEntity* CEntityPoolManager::FindOldestTakenEntity(const CRntString& sPoolName, const CEntity* pExcluded) const {
    TPool* pPool = FindPool(sPoolName);
    if (pPool == nullptr) return nullptr;  // no pool of that name
    const float fNow = base::global::GetGameTime();
    CEntity* pOldest = nullptr;
    float fLongest = 0.0f;
    for (const SPooledEntity& element : *pPool) {
        if (element.m_bFree || element.m_pEntity == pExcluded) continue;
        const float fAge = fNow - element.m_fTakenTime;
        // The first candidate is accepted whatever its age, even 0. At time 50, entities taken at
        // 10 and 30 have ages 40 and 20, so the first is returned; on equal ages the earlier in
        // the list stays.
        if (pOldest == nullptr || fAge > fLongest) {
            pOldest = element.m_pEntity;
            fLongest = fAge;
        }
    }
    return pOldest;
}

bool CEntityPoolManager::ReleasePools(const CRntString& sClassName) {
    auto* pPoolElement = m_Pools.Find(sClassName);
    if (pPoolElement == nullptr) return false;  // the class was never pooled
    TPool* pPool = pPoolElement->GetValue();
    CGameManager* pManager = CGameManager::GetInstancePtr();
    for (SPooledEntity& element : *pPool) {
        // Taken entities live on, but their elements go with the pool, so a later ReturnEntity for
        // one of them finds nothing and gives false.
        if (!element.m_bFree) continue;
        if (pManager != nullptr) pManager->DestroyEntity(element.m_pEntity);
        else base::mem::Delete(element.m_pEntity);
    }
    // The pool pointer was read before this removal, so the list can still be deleted once its
    // table entry is gone.
    m_Pools.RemoveElement(pPoolElement);
    base::mem::Delete(pPool);
    return true;
}

void CEntityPoolManager::ClearAll() {
    // The table is only walked here and emptied after the loop, because removing entries on the
    // way would break the step to the next one.
    for (auto* pPoolElement = m_Pools.GetHead(); pPoolElement != nullptr; pPoolElement = pPoolElement->GetNext()) {
        TPool* pPool = pPoolElement->GetValue();
        for (SPooledEntity& element : *pPool) {
            if (element.m_bFree) base::mem::Delete(element.m_pEntity);
        }
        base::mem::Delete(pPool);
    }
    m_Pools.Clear();
}
