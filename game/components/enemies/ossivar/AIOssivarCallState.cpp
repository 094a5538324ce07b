// CAIOssivarCallState: the call for creatures and the blend into the grab.
#include "game/components/enemies/ossivar/AIOssivarCallState.h"

#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/enemies/ossivar/OssivarStateSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Takes the entity out of the team while its called creatures fight, then blends into the grab.
// Enter removes it from the team lists, turns its collision off and forces it into the combat
// camera; Exit undoes this. Update follows the target until the called creatures are gone, then
// starts the blend by making m_fBlendTime positive. When that time runs out it sets m_bDone, which
// CheckTransitions turns into the change of state.
DEFINE_TYPE(CAIOssivarCallState) {}

void CAIOssivarCallState::SetDefaultName() { m_sName = "CALL"; }

void CAIOssivarCallState::BindComponents() {
    CAIState::BindComponents();
    Rebind(m_EntityCollision, "ENTITYCOLLISION", CEntityCollisionComponent::GetStaticType());
}

CEntityCollisionComponent* CAIOssivarCallState::GetEntityCollision() const {
    return static_cast<CEntityCollisionComponent*>(m_EntityCollision.Get());
}

void CAIOssivarCallState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_bJoinsTeam = false;
    CTeamManager& team = *CTeamManager::GetInstance();
    team.RemoveMember(m_pOwner);
    team.RemoveCombatant(m_pOwner);
    team.RemoveFromAttackSlots(m_pOwner);
    if (CEntityCollisionComponent* pCollision = GetEntityCollision()) pCollision->SetEnabled(false);
    if (CCombatCameraCtrl* pCamera = ossivar_states::CombatCamera()) pCamera->AddForcedEntity(m_pOwner);
    ossivar_states::CallScenarioHook("OnAttackCallEnter", *m_pOwner);
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->m_sPrefix = "attackcall";
    // The flag and both times outlive a visit. A flag left set from the last one would end the new
    // call at the first transition check.
    m_bDone = false;
    m_fWaitTime = 0.0f;
    m_fBlendTime = 0.0f;
    if (CAIComponent* pAI = GetAI())
        ossivar_states::RaiseNamedFlag(pAI->GetBlackboard(), CEnemyDef_Ossivar::kCallSection,
                                       CEnemyDef_Ossivar::kCallFlagName);
}

void CAIOssivarCallState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A positive time marks the blend phase, which holds the direction at zero and returns before
    // any of the steering below.
    if (m_fBlendTime > 0.0f) {
        m_fBlendTime -= fElapsed;
        m_pOwner->SetDirection(CVector3D(0.0f, 0.0f, 0.0f));
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(CRntString("blendcalltograb"), true, false, true);
        if (!(m_fBlendTime > 0.0f)) m_bDone = true;
        return;
    }
    CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    const CVector3D vTarget = pTarget->GetPosition();
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vFacing = (vTarget - vOwn).GetNormalized();
    // Without a floor below, the target's own point is the goal and the entity stays.
    CVector3D vGoal = vTarget;
    if (CMovementComponent* pMovement = GetMovement()) {
        bool bFound = false;
        CVector3D vFloor;
        pMovement->ProjectToFloor(vFloor, vTarget, kFloorReach, bFound);
        if (bFound) vGoal = vFloor;
        // Cleared so that a floor found under the target cannot pass for one found under the
        // entity.
        bFound = false;
        pMovement->ProjectToFloor(vFloor, CVector3D(vOwn.x, vOwn.y, vTarget.z), kFloorReach, bFound);
        // The floor is looked up at the target's z, but the entity keeps its own z and takes only
        // x and y.
        if (bFound) m_pOwner->StorePosition(CVector3D(vFloor.x, vFloor.y, vOwn.z));
    }
    const float fDistance = std::fabs(vTarget.x - vOwn.x);
    // Within the walk distance the speed is zero, yet GoTo is still called so that navigation
    // receives the new goal and facing.
    const float fSpeed = fDistance > kWalkDistance ? kWalkSpeed : 0.0f;
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation()))
        pNavigation->GoTo(vGoal, &vFacing, &fSpeed);
    const COssivarAIComponent* pOssivar = COssivarAIComponent::From(GetAI());
    // An empty list means nothing has been called yet, so the state goes on waiting. The wait time
    // therefore starts only after creatures were called and none is left alive.
    if (pOssivar == nullptr || pOssivar->GetCalledCreatures().IsEmpty() || pOssivar->HasLiveCalledCreature()) return;
    m_fWaitTime += fElapsed;
    const auto* pTargetMovement = pTarget->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
    // The blend needs a target on the ground, and then either a long enough wait or a short
    // distance. A target without a movement component does not start it.
    if (pTargetMovement != nullptr && !pTargetMovement->IsAirborne() &&
        (m_fWaitTime > kMaxWait || fDistance < kNearDistance))
        m_fBlendTime = kBlendTime;
}

void CAIOssivarCallState::Exit(CBaseState* pNext) {
    CAIState::Exit(pNext);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->m_sPrefix = "";
    m_bJoinsTeam = true;
    CTeamManager& team = *CTeamManager::GetInstance();
    team.AddMember(m_pOwner);
    team.DistributeAttackers();
    if (COssivarAIComponent* pOssivar = COssivarAIComponent::From(GetAI())) pOssivar->ClearCalledCreatures();
    CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    ossivar_states::RecordAndEndAttack(GetAI(), pAttack);
    if (CEntityCollisionComponent* pCollision = GetEntityCollision()) pCollision->SetEnabled(true);
    if (CCombatCameraCtrl* pCamera = ossivar_states::CombatCamera()) pCamera->RemoveForcedEntity(m_pOwner);
    ossivar_states::CallScenarioHook("OnAttackCallExit", *m_pOwner);
    // Comes after the call attack is recorded and ended and the collision is on again. It does not
    // look at pNext, so leaving for any state launches the grab.
    ossivar_states::LaunchGrab(*m_pOwner, pAttack);
    m_fBlendTime = 0.0f;
}

void CAIOssivarCallState::CheckTransitions() {
    CAIState::CheckTransitions();
    if (m_bDone) SetNextState(m_GrabState);
}

bool CAIOssivarCallState::SetStateLink(const char* pLink, CBaseState* pState) {
    // The text must match the link name used by whoever sets up the states; other names go to the
    // base.
    if (std::strcmp(pLink, "m_GrabState") == 0) {
        m_GrabState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
