// The game's answers to what an entity meets around it.
#include "game/world/scenario/GameEntityWorld.h"

#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::math::CVector3D;

// Passes questions about an entity's surroundings on to the objects that hold the answers: the
// scenario, the team manager, the engine and the entity's components. It keeps no state of its
// own, so an answer is as current as the object asked. The calls that take a scenario assert that
// it is not null, while a component that is not of the needed type gives false or null. Lists are
// returned as pointers to the owner's list, not as copies.
CScenarioPoly* CGameEntityWorld::SegmentTest(CScenario* pScenario, const CVector3D& vStart, int32_t iMask,
                                             const CVector3D& vEnd, CVector3D* pHit, CVector3D* pSecond,
                                             bool bNearest) {
    PROJECT_ASSERT(pScenario != nullptr);
    // The mask sits between the two points in this interface but after both in the scenario's. The
    // points share a type, so swapping them would still compile.
    return pScenario->SegmentTest(vStart, vEnd, iMask, bNearest, pHit, pSecond);
}

CScenarioPoly* CGameEntityWorld::SegmentTestFloor(CScenario* pScenario, const CVector3D& vStart, int32_t iMask,
                                                  const CVector3D& vEnd, float fThreshold, CVector3D* pHit,
                                                  CVector3D* pSecond) {
    PROJECT_ASSERT(pScenario != nullptr);
    return pScenario->SegmentTestFloor(vStart, vEnd, iMask, fThreshold, pHit, pSecond);
}

CScenarioPoly* CGameEntityWorld::SegmentTestFloorAny(CScenario* pScenario, const CVector3D& vStart,
                                                     const CVector3D& vEnd, float fThreshold, CVector3D* pHit,
                                                     CVector3D* pSecond) {
    PROJECT_ASSERT(pScenario != nullptr);
    return pScenario->SegmentTestFloorAny(vStart, vEnd, fThreshold, pHit, pSecond);
}

void CGameEntityWorld::AddEntityToScenario(CScenario* pScenario, CEntity* pEntity) {
    PROJECT_ASSERT(pScenario != nullptr);
    pScenario->AddEntity(pEntity);
}

const base::global::CRntList<CEntity*>* CGameEntityWorld::GetScenarioEntities(CScenario* pScenario) {
    PROJECT_ASSERT(pScenario != nullptr);
    // The pointer is good only as long as the scenario, and later additions and removals show
    // through it.
    return &pScenario->GetEntities();
}

void CGameEntityWorld::AddTriggerLauncher(CScenario* pScenario, CEntity* pEntity) {
    PROJECT_ASSERT(pScenario != nullptr);
    // The check keeps an entity listed once however often it is added, which is why
    // RemoveTriggerLauncher can stop at its first match.
    if (!pScenario->GetTriggerLaunchers().Contains(pEntity)) pScenario->GetTriggerLaunchers().PushBack(pEntity);
}

void CGameEntityWorld::RemoveTriggerLauncher(CScenario* pScenario, CEntity* pEntity) {
    PROJECT_ASSERT(pScenario != nullptr);
    auto& launchers = pScenario->GetTriggerLaunchers();
    for (auto* pNode = launchers.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == pEntity) {
            launchers.RemoveNode(pNode);
            // Leaves at once because the loop's step would read m_pNext from the node just
            // removed. An entity that is not listed changes nothing.
            return;
        }
    }
}

bool CGameEntityWorld::OverlapsOtherEntities(CComponent* pEntityCollision) {
    CEntityCollisionComponent* pCollision = CEntityCollisionComponent::From(pEntityCollision);
    // The null test has to come first, since the overlap test takes a reference.
    return pCollision != nullptr && CEntityCollisionComponent::IsOverlappingAnyEntity(*pCollision);
}

bool CGameEntityWorld::IsCollidingWithAnyEntity(CEntity* pEntity, float fX, float fY, float fZ) {
    PROJECT_ASSERT(pEntity != nullptr);
    // The leading :: picks the free function. Without it the member of the same name would hide
    // it, and these arguments would not fit.
    return ::IsCollidingWithAnyEntity(*pEntity, CVector3D(fX, fY, fZ));
}

const base::global::CRntList<base::global::CWeakPtr<CEntity>>* CGameEntityWorld::GetTeamMembers() {
    CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    // Null means that there is no team manager, which a caller has to tell apart from an empty
    // list.
    return pTeams != nullptr ? &pTeams->GetMembers() : nullptr;
}

void CGameEntityWorld::DistributeAttackers() { CTeamManager::GetInstance()->DistributeAttackers(); }

bool CGameEntityWorld::IsAlive(const CEntity* pEntity) { return CLifeComponent::IsEntityAlive(pEntity); }

CEntity* CGameEntityWorld::GetTargetEntity(CComponent* pTarget) {
    const CTargetComponent* p = CTargetComponent::From(pTarget);
    // Null covers two cases: pTarget is no target component, or the component has no target at
    // present.
    return p != nullptr ? p->GetTarget() : nullptr;
}

void CGameEntityWorld::WorldToScreen(const CVector3D& vPoint, int& iX, int& iY) {
    // Without an engine iX and iY keep the values passed in, so a caller should set them
    // beforehand.
    if (const CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->WorldToScreen(vPoint, iX, iY);
}
