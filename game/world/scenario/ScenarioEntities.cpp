// The scenario's entities: registration, the role lists and the searches over
// them (triggers, combat zones, quick-hang points, smart objects, start points,
// grip points, pushables, spawn points).
#include "game/world/scenario/Scenario.h"

#include "base/log/Assert.h"
#include "base/math/Intersection.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Keeps the list of entities that belong to a scenario, with shorter lists by role, and answers
// questions about them. AddEntity and RemoveEntity keep the main list and an entity's scenario
// pointer in step, and adding also files pushable entities. An entity marked as returned stays
// registered until UnregisterReturnedEntities removes it, unless AddEntity takes it back first.
// The searches walk a role list or the whole entity list, filter by component, and settle on the
// first match, the nearest or the best scored.
constexpr float kFarDistanceSquared = 1.7446744e19f;

// Unlinks the first node holding the value; false when none does.
bool RemoveFirstEntity(CRntList<CEntity*>& list, CEntity* pEntity) {
    for (auto* pNode = list.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pEntity) {
            // The function returns straight after the unlinking, so the loop never steps on from a
            // removed node.
            list.RemoveNode(pNode);
            return true;
        }
    }
    return false;
}

// A bool property of the entity's live class; false when absent or not a bool.
bool ClassBool(const CEntity& entity, const char* szName) {
    const CCharClass* pClass = CCharClass::From(entity.GetCharClass<CTypedObject>());
    if (pClass == nullptr) return false;  // an entity made without a class
    CProps* pProps = pClass->GetProps();
    const CRntString sName(szName);
    bool bValue = false;
    // The order matters: the type is checked before the read, and bValue is looked at last, once
    // GetBool has filled it.
    return pProps != nullptr && pProps->GetType(sName) == 'b' && pProps->GetBool(sName, bValue, false) && bValue;
}

// The entity's component under the key when its class bears the name, or null.
CComponent* ComponentOf(const CEntity* pEntity, const char* szKey, const char* szClass) {
    return pEntity != nullptr ? pEntity->GetComponentOfClass(CRntString(szKey), szClass) : nullptr;
}

// Comparing squares gives the same order as comparing distances and saves the root: points 3 and 4
// apart on two axes give 25, not 5.
float DistanceSquared(const CVector3D& a, const CVector3D& b) {
    const CVector3D d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Adds one to the class's count (a new class enters with 1).
void CountClass(base::global::CRntHash<int32_t>& counts, const CRntString& sClass) {
    if (auto* pElement = counts.Find(sClass)) {
        ++pElement->GetValue();
        return;
    }
    counts.Insert(sClass, 1);
}

}  // namespace

void CScenario::AddEntity(CEntity* pEntity) {
    if (pEntity == nullptr) return;  // the level load brings in a player that may not exist yet
    // Done before the early return below, so that an entity still registered here loses its
    // returned mark and UnregisterReturnedEntities will not remove it.
    RemoveFirstEntity(m_ReturnedEntities, pEntity);
    // An entity that already has a scenario, this one or another, is left where it is; it must go
    // through RemoveEntity before it can be added again.
    if (pEntity->GetScenario() != nullptr || m_Entities.Contains(pEntity)) return;
    PROJECT_GUARD(m_Entities.PushBack(pEntity) != nullptr, "world");  // no memory
    pEntity->SetScenario(this);
    if (ClassBool(*pEntity, "Can Be Pushed") && !m_Pushables.Contains(pEntity)) m_Pushables.PushBack(pEntity);
}

// Also works for an entity that is in only some of the lists, since removing an absent value does
// nothing. Clearing the scenario pointer at the end is what lets AddEntity accept the entity
// again.
void CScenario::RemoveEntity(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    RemoveFirstEntity(m_Entities, pEntity);
    RemoveFirstEntity(m_Pushables, pEntity);
    RemoveFirstEntity(m_OwnedEntities, pEntity);
    RemoveFirstEntity(m_ReturnedEntities, pEntity);
    pEntity->SetScenario(nullptr);
}

void CScenario::RemovePushable(CEntity* pEntity) { RemoveFirstEntity(m_Pushables, pEntity); }

void CScenario::AddOwnedEntity(CEntity* pEntity) {
    if (pEntity != nullptr && !m_OwnedEntities.Contains(pEntity)) m_OwnedEntities.PushBack(pEntity);
}

void CScenario::AddReturnedEntity(CEntity* pEntity) {
    if (pEntity != nullptr && !m_ReturnedEntities.Contains(pEntity)) m_ReturnedEntities.PushBack(pEntity);
}

// Takes the head anew each time because RemoveEntity unlinks that node from this same list. That
// removal is also what ends the loop.
void CScenario::UnregisterReturnedEntities() {
    while (!m_ReturnedEntities.IsEmpty()) RemoveEntity(m_ReturnedEntities.GetHead()->m_value);
}

bool CScenario::HasEntityOfCharClass(const CRntString& sClassName) const {
    for (const CEntity* pEntity : m_Entities) {
        const CRntString* pName = pEntity->GetCharClassName();
        if (pName != nullptr && *pName == sClassName) return true;
    }
    return false;
}

// Water volumes: enabled triggers with either water flag.
bool CScenario::IsPointInsideTrigger(const CVector3D& vPoint, float fRadius) const {
    for (const CEntity* pEntity : m_Entities) {
        const CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pEntity);
        if (pTrigger != nullptr && pTrigger->IsTriggerEnabled() && pTrigger->IsWater() &&
            pTrigger->ContainsPoint(vPoint, fRadius))
            return true;
    }
    return false;
}

// Where zones overlap, the one earliest in the list wins.
CEntity* CScenario::FindCombatZoneAt(CEntity* pEntity) const {
    PROJECT_ASSERT(pEntity != nullptr);
    for (CEntity* pZone : m_CombatZones) {
        const CCombatZoneComponent* pComponent = CCombatZoneComponent::Of(pZone);
        if (pComponent != nullptr && pComponent->IsInZoneBox(pEntity)) return pZone;
    }
    return nullptr;
}

CEntity* CScenario::FindCombatZone(const char* szName) const {
    PROJECT_ASSERT(szName != nullptr);
    for (CEntity* pZone : m_CombatZones) {
        // A zone entity of the right name but without the component does not end the search; a
        // later one of the same name can still be found.
        if (pZone->GetName() == szName && ComponentOf(pZone, "COMBATZONE", "CCombatZoneComponent") != nullptr) {
            return pZone;
        }
    }
    return nullptr;
}

// The component decides whether the point is in range, while the choice between several candidates
// goes by the distance to the holder's position. Null when no enabled one is in range.
CEntity* CScenario::FindQuickHangAt(const CVector3D& vPoint, float fRadius) const {
    CEntity* pBest = nullptr;
    float fBest = kFarDistanceSquared;
    for (CEntity* pHolder : m_QuickHangHolders) {
        const CQuickHangComponent* pQuickHang = CQuickHangComponent::Of(pHolder);
        if (pQuickHang == nullptr || !pQuickHang->IsEnabled() || !pQuickHang->IsInRange(vPoint, fRadius)) {
            continue;
        }
        const float fDistance = DistanceSquared(pHolder->GetPosition(), vPoint);
        // Strictly less, so of two holders equally far away the earlier one in the list stays.
        if (fDistance < fBest) {
            fBest = fDistance;
            pBest = pHolder;
        }
    }
    return pBest;
}

CEntity* CScenario::FindSmartObjectFor(CEntity* pUser) const {
    PROJECT_ASSERT(pUser != nullptr);
    CEntity* pBest = nullptr;
    // Together with the far start distance this makes 1 the lowest score that can win: a first
    // object scoring 1 gets in through the tie rule, and one scoring 0 never does.
    int32_t iBestScore = 1;
    float fBestDistance = kFarDistanceSquared;
    for (CEntity* pObject : m_SmartObjects) {
        const CSmartObjectComponent* pSmart = CSmartObjectComponent::Of(pObject);
        if (pSmart == nullptr) continue;
        if (pSmart->NeedsFaceToFace()) {
            const float s = pUser->GetDirection().y;
            const float e = pUser->GetPosition().x < pObject->GetPosition().x ? 1.0f : -1.0f;
            // Skips the object when the sign of the direction's y disagrees with the side the
            // object is on. With the user at x 0 and the object at x 5, e is 1, so a y of -0.5 is
            // refused and 0.5 passes. A y of exactly 0 passes on both sides.
            if ((s < 0.0f && e > 0.0f) || (s > 0.0f && e < 0.0f)) continue;
        }
        const int32_t iScore = pSmart->Score(pUser);
        const float fDistance = DistanceSquared(pUser->GetPosition(), pObject->GetPosition());
        // The score goes first and distance only breaks ties. Score 1 at squared distance 9 gives
        // way to score 1 at 4, which gives way to score 2 at 100.
        if (iScore > iBestScore || (iScore == iBestScore && fDistance < fBestDistance)) {
            iBestScore = iScore;
            fBestDistance = fDistance;
            pBest = pObject;
        }
    }
    return pBest;
}

// Start points are picked out of the whole entity list by their component, so the cost grows with
// all entities. Null when the scenario has none.
CEntity* CScenario::FindNearestStartPoint(const CVector3D& vPoint) const {
    CEntity* pBest = nullptr;
    float fBest = kFarDistanceSquared;
    for (CEntity* pEntity : m_Entities) {
        if (ComponentOf(pEntity, "STARTPOINT", "CStartPointComponent") == nullptr) continue;
        const float fDistance = DistanceSquared(pEntity->GetPosition(), vPoint);
        if (fDistance < fBest) {
            fBest = fDistance;
            pBest = pEntity;
        }
    }
    return pBest;
}

// An insertion sort into the caller's list. Entities already in it are kept and take part in the
// ordering, so the result is sorted only if the list came in sorted or empty.
void CScenario::CollectGripEntitiesByDistance(const CVector3D& vPoint, CRntList<CEntity*>& out) const {
    for (CEntity* pGrip : m_GripPoints) {
        const float fDistance = DistanceSquared(pGrip->GetPosition(), vPoint);
        // Before the first listed entity that is strictly farther; rebuilt in order.
        CRntList<CEntity*> sorted;
        bool bPlaced = false;
        for (CEntity* pListed : out) {
            // With 4 and 25 listed, a grip point at 9 goes in before 25. One at 4 goes in after
            // the listed 4, so equal distances keep the order of the grip list.
            if (!bPlaced && DistanceSquared(pListed->GetPosition(), vPoint) > fDistance) {
                sorted.PushBack(pGrip);
                bPlaced = true;
            }
            sorted.PushBack(pListed);
        }
        // Nothing listed is farther, or the list is still empty, so the grip point goes last.
        if (!bPlaced) sorted.PushBack(pGrip);
        out = std::move(sorted);
    }
}

void CScenario::EnableAllGripPoints(bool bEnable) {
    for (CEntity* pGrip : m_GripPoints) {
        for (CComponent* pComponent : pGrip->GetComponents()) {
            // Applies only when enabling: components that report being enabled manually are left
            // alone then, but disabling reaches them too.
            if (bEnable && pComponent->IsEnabledManually()) continue;
            pComponent->SetEnabled(bEnable);
        }
    }
}

// Matches are appended and the list is not cleared first, so the caller decides what it starts
// with.
void CScenario::CollectPushablesOnSegment(const CVector3D& vStart, const CVector3D& vEnd,
                                          CRntList<CEntity*>& out) const {
    for (CEntity* pPushable : m_Pushables) {
        const CFactionComponent* pFaction = CFactionComponent::Of(pPushable);
        // Only pushables whose faction value has the enemies bit count; other bits may be set
        // beside it.
        if (pFaction == nullptr || (pFaction->GetFactionValue() & CFactionComponent::E_FACTION_ENEMIES) == 0) continue;
        const CVector3D vHalf = pPushable->GetDimensions() * 0.5f;
        const CVector3D& vCentre = pPushable->GetPosition();
        // The box reaches half the dimensions to each side of the position: a centre of (10, 0, 0)
        // with dimensions (4, 2, 2) spans (8, -1, -1) to (12, 1, 1).
        if (base::math::IntersectSegmentBox(vStart, vEnd, vCentre - vHalf, vCentre + vHalf, vCentre, 0.0f)) {
            out.PushBack(pPushable);
        }
    }
}

// Adds to the counts already in the hash, so several calls accumulate.
void CScenario::CountSpawnPointClasses(base::global::CRntHash<int32_t>& counts) const {
    for (const CEntity* pEntity : m_Entities) {
        const CSpawnPointComponent* pSpawnPoint = CSpawnPointComponent::Of(pEntity);
        if (pSpawnPoint == nullptr || pSpawnPoint->GetCharClass().IsEmpty()) continue;
        const CRntString& sClass = pSpawnPoint->GetCharClass();
        const CSpawnGroupComponent* pGroup =
            CSpawnGroupComponent::Of(IEntityRegistry::Get().FindEntity(pSpawnPoint->GetSpawnGroup()));
        if (pGroup != nullptr && pGroup->GetGenerateScavens()) {
            const CRntString sScaven = GetScavenSpawnClass(sClass);
            if (!sScaven.IsEmpty()) CountClass(counts, sScaven);
        }
        // The spawn point's own class is counted besides the scaven class, not instead of it. Two
        // points of one class in a group that generates scavens can add 2 to each of the two
        // names.
        CountClass(counts, sClass);
    }
}

CRntString GetScavenSpawnClass(const CRntString& sClassName) {
    bool bByAir = false;
    if (!CEnemyDefinition::FindCharClassDefinition(sClassName, bByAir)) return CRntString("");
    // The flag is filled in by the definition lookup above, so it means something only after that
    // lookup has succeeded.
    return CRntString(bByAir ? "flying_scavenspawn" : "scavenspawn");
}
