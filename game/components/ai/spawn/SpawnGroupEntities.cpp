// The spawn group's spawned entities: deaths, hits, adoption, and the walks that
// delete, kill and switch them.
#include "base/log/Assert.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/items/PickableRewards.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;

// Keeps the group's alive count and adopted list in step with deaths, and walks the spawned
// entities to delete, kill or switch them. The group stores no list of what it spawned:
// ForEachSpawnedEntity scans the game manager's entities and matches each one, through its spawn
// point, to the owner's name. The other walks hand it a function and a context pointer. Adopted
// entities stand apart in a weak-reference list: their deaths and hits change no count, run no
// entity hook and give no reward here, yet while they live they hold back the all-dead event.
void CSpawnGroupComponent::OnEntityDead(CEntity* pEntity, const CRntString& sSpawnPoint) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    bool bAdopted = false;
    for (auto* pNode = m_Adopted.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value.Get() == pEntity) {
            m_Adopted.RemoveNode(pNode);
            bAdopted = true;
            break;
        }
    }
    if (!bAdopted) {
        // A Reset may have cleared alive while entities lived: it never goes below 0.
        if (m_iAlive > 0) --m_iAlive;
        if (MayCallHook(m_sOnEntityDead)) {
            CallLuaFunctionByName(m_sOnEntityDead.CStr(), "sss", m_pOwner->GetName().CStr(), sSpawnPoint.CStr(),
                                  pEntity->GetName().CStr());
        }
        RunActions(E_EVENT_ENTITY_DEAD, pEntity);
    }
    // References to vanished entities must go before the count is tested, or one of them would
    // hold the all-dead event back.
    DropDeadAdopted();
    // The last adopted entity's death can raise this too. An active generator stays quiet while it
    // still has entities to make: with 4 of 10 generated and none alive nothing is raised, with 10
    // of 10 it is.
    if (m_iAlive == 0 && m_Adopted.GetCount() == 0 &&
        !(m_bIsGenerator && m_bActive && m_iNumGenerated != m_iMaxToGenerate))
        RaiseGroupEvent(m_sOnAllEntitiesDead, E_EVENT_ALL_ENTITIES_DEAD);
    if (!bAdopted) DropReward(m_sAmmoClass, kDefaultAmmoDropProbability, m_fAmmoDropProbability, pEntity, true);
}

void CSpawnGroupComponent::OnEntityDamaged(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    if (IsAdopted(pEntity)) return;
    if (MayCallHook(m_sOnEntityDamaged))
        CallLuaFunctionByName(m_sOnEntityDamaged.CStr(), "s", pEntity->GetName().CStr());
    RunActions(E_EVENT_ENTITY_DAMAGED, pEntity);
}

void CSpawnGroupComponent::DropDeadAdopted() {
    for (auto* pNode = m_Adopted.GetHead(); pNode != nullptr;) {
        // The next node is fetched first because pNode may be removed in this step.
        auto* pNext = pNode->m_pNext;
        if (pNode->m_value.Get() == nullptr) m_Adopted.RemoveNode(pNode);
        pNode = pNext;
    }
}

bool CSpawnGroupComponent::IsAdopted(const CEntity* pEntity) {
    DropDeadAdopted();
    for (const auto& wpAdopted : m_Adopted) {
        if (wpAdopted.Get() == pEntity) return true;
    }
    return false;
}

void CSpawnGroupComponent::AdoptEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    // The test keeps an entity from being listed twice. OnEntityDead removes a single node, so a
    // second one could keep the adopted count above 0 after the death.
    if (!IsAdopted(pEntity)) m_Adopted.PushBack(base::global::CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

void CSpawnGroupComponent::ForEachSpawnedEntity(TEntityFn fn, void* pContext) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CGameManager& manager = CGameManager::Get();
    // The walk runs over a local list, so a callback that destroys entities does not change the
    // list being iterated.
    CGameManager::TEntityList entities;
    manager.GetAllEntities(entities);
    for (CEntity* pEntity : entities) {
        // An entity on its way out is no longer one of the group's.
        if (pEntity->IsFrozen() || pEntity->GetSpawnPointId().IsEmpty()) continue;
        // An entity whose spawn point can no longer be found belongs to no group here and is
        // passed over.
        const CSpawnPointComponent* pPoint = CSpawnPointComponent::Of(world::FindEntity(pEntity->GetSpawnPointId()));
        if (pPoint != nullptr && pPoint->GetSpawnGroup() == m_pOwner->GetName()) fn(*pEntity, pContext);
    }
}

void CSpawnGroupComponent::GetSpawnedEntities(TEntityList& out) {
    // The lambda captures nothing, which lets it convert to the plain function pointer; the list
    // travels through the context.
    ForEachSpawnedEntity([](CEntity& entity, void* pOut) { static_cast<TEntityList*>(pOut)->PushBack(&entity); }, &out);
}

void CSpawnGroupComponent::DeleteSpawnedEntities() {
    // A player whose death the scenario controls takes the points' counts back to 0.
    bool bScenarioDeath = false;
    if (const CEntity* pPlayer = world::GetPlayer()) {
        const CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(pPlayer);
        // The flag needs a player with both an attack and a life component; otherwise the points'
        // counts drop one by one.
        bScenarioDeath = pPlayer->GetCachedComponent(E_CACHED_ATTACK) != nullptr && pLife != nullptr &&
                         pLife->IsDeadControlledByScenario();
    }
    struct SContext {
        CSpawnGroupComponent* m_pGroup;
        bool m_bScenarioDeath;
    } context{this, bScenarioDeath};
    ForEachSpawnedEntity(
        [](CEntity& entity, void* p) {
            const SContext& c = *static_cast<SContext*>(p);
            CSpawnGroupComponent& group = *c.m_pGroup;
            const CLifeComponent* pLife = CLifeComponent::Of(&entity);
            // The dead stay counted unless they may still rise again; an adopted entity was
            // never counted.
            const CNonDeadAIComponent* pUndead = CNonDeadAIComponent::Of(&entity);
            const bool bMayRise = pUndead != nullptr && pUndead->CanRiseAgain();
            // With 5 generated, 2 of them alive and 3 dead for good, deleting all takes the
            // group's count to 3 and alive to 0, so 2 more may be made under the total limit.
            const bool bGiveBack = group.m_iNumGenerated >= 1 && pLife != nullptr && (!pLife->IsDead() || bMayRise) &&
                                   !group.IsAdopted(&entity);
            if (bGiveBack) {
                CSpawnPointComponent* pPoint = CSpawnPointComponent::Of(world::FindEntity(entity.GetSpawnPointId()));
                // ForEachSpawnedEntity calls back only for entities whose point it has found, so
                // the point exists here.
                PROJECT_ASSERT(pPoint != nullptr);
                if (c.m_bScenarioDeath) pPoint->SetNumGenerated(0);
                else if (pPoint->GetNumGenerated() > 0) pPoint->SetNumGenerated(pPoint->GetNumGenerated() - 1);
                if (group.m_iNumGenerated > 0) --group.m_iNumGenerated;
                if (group.m_iAlive > 0) --group.m_iAlive;
            }
            // Destruction comes last, since the steps above still read the entity's components and
            // spawn point id.
            entity.Destroy();
        },
        &context);
}

void CSpawnGroupComponent::KillSpawnedEnemies() {
    ForEachSpawnedEntity(
        [](CEntity& entity, void*) {
            const CFactionComponent* pFaction = CFactionComponent::Of(&entity);
            CLifeComponent* pLife = CLifeComponent::Of(&entity);
            // Entities without a faction or a life component are left alone, as are those of other
            // factions.
            if (pFaction != nullptr && pFaction->GetFactionValue() == kEnemyFaction && pLife != nullptr)
                pLife->Kill(true, false);
        },
        nullptr);
}

void CSpawnGroupComponent::DisableSpawnedEntities() {
    ForEachSpawnedEntity(
        [](CEntity& entity, void*) {
            for (CComponent* pComponent : entity.GetComponents()) pComponent->SetEnabled(false);
        },
        nullptr);
}

void CSpawnGroupComponent::EnableSpawnedEntities() {
    ForEachSpawnedEntity(
        [](CEntity& entity, void*) {
            for (CComponent* pComponent : entity.GetComponents()) {
                if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
            }
        },
        nullptr);
}
