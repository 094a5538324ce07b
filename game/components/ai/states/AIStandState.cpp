// CAIStandState: fighting without walking.
#include "game/components/ai/states/AIStandState.h"

#include <cmath>

#include "base/global/RntString.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a stationary fight as a small mode machine on top of the chase state's fields. Enter sets
// the starting mode and looks up the team place; each Update then refreshes that place, drops a
// stale order, may ask for melee, advances the mode and finally turns the entity. The attack order
// lives in the AI component, not here, so it is read again after calls that can change it. Exit
// leaves the navigation with speed 0.
DEFINE_TYPE(CAIStandState) {}

namespace {

// Null for a missing attack, a missing preset or a preset of another class. The type test must
// come before the static_cast, which checks nothing itself.
CAttackPreset_Default* DefaultPresetOf(const CAttackDefinition* pAttack, int32_t iPreset) {
    CAttackPreset* pPreset = pAttack != nullptr ? pAttack->GetPreset(iPreset) : nullptr;
    return CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())
               ? static_cast<CAttackPreset_Default*>(pPreset)
               : nullptr;
}

}  // namespace

CAIStandState::CAIStandState() = default;

CAIStandState::~CAIStandState() = default;

void CAIStandState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    // Without an AI component just the time in state is reset; the mode and the team place keep
    // their old values.
    if (GetAI() == nullptr) return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fModeTime = 0.0f;
    m_eMode = m_iInitialMode;
    float fValue = 0.0f;
    // The -1 values go in before the lookup, so an index from an earlier stay in the state is not
    // carried over.
    m_iSide = -1;
    m_iListIndex = -1;
    m_iRank = CTeamManager::GetInstance()->FindMember(m_pOwner, m_iSide, m_iListIndex, fValue);
}

void CAIStandState::Update(float fElapsed) {
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    CEntity* pTarget = GetTarget();
    // Leaving here also stops both clocks: an ignored entity, or one without a target, gains no
    // time in state or mode.
    if (pAI == nullptr || pNavigation == nullptr || GetChaseModelUpdater() == nullptr || GetAnimation() == nullptr ||
        pTarget == nullptr || pAI->IsIgnored())
        return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    m_fTimeInState += fElapsed;
    m_fModeTime += fElapsed;
    const int32_t iBehaviourPreset = pAI->GetBehaviorPresetIndex();
    CAttackDefinition* pOrder = pAI->GetAttackOrder();
    const CAttackPreset_Default* pPreset = DefaultPresetOf(pOrder, iBehaviourPreset);
    int32_t iSide = -1;
    int32_t iListIndex = -1;
    float fValue = 0.0f;
    const int32_t iRank = team.FindMember(m_pOwner, iSide, iListIndex, fValue);
    m_iListIndex = iListIndex;

    // A waiting order that can no longer be performed goes.
    if (pOrder != nullptr && pPreset != nullptr && m_eMode != E_MODE_ATTACKING) {
        // Tested only outside E_MODE_ATTACKING, so an order whose attack is already running is not
        // taken away halfway.
        SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
        query.m_bAttackOrder = pPreset->m_bOnlyOnOrder;
        query.m_bIgnoreEnabled = true;
        if (!pOrder->CanPerform(query, iBehaviourPreset)) {
            team.ReleaseAttackSlots(m_pOwner);
            // Releasing the slots can change the order, so the order and its preset are both read
            // again; the old pointers must not be used below.
            pOrder = pAI->GetAttackOrder();
            pPreset = DefaultPresetOf(pOrder, iBehaviourPreset);
        }
    }

    // The melee attack when the target comes within its reach.
    const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
    CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition();
    CAttackDefinition* pMelee = pDefinition != nullptr ? pDefinition->FindAttack(CRntString("MELEE")) : nullptr;
    const CAttackPreset_Default* pMeleePreset = DefaultPresetOf(pMelee, iBehaviourPreset);
    // Reach is measured along x only, between the edges of the two bodies. With radii 40 and 30
    // and a maximum distance of 120, the limit is 190: a gap of 189 asks for melee, 190 does not.
    // An order that has a default preset blocks the request.
    if (pMeleePreset != nullptr &&
        std::fabs(fDx) < m_pOwner->GetRadius() + pMeleePreset->m_fMaxDistance + pTarget->GetRadius() &&
        (pOrder == nullptr || pPreset == nullptr)) {
        pAI->RequestAttack(pMelee, true);
        pOrder = pAI->GetAttackOrder();
    }

    // Stored after the melee request: until here m_iRank and m_iSide hold the previous values,
    // while m_iListIndex is already the new one.
    m_iRank = iRank;
    m_iSide = iSide;
    CAIAttackComponent* pAttack = GetChaseAttack();
    // Also false without an attack component, so E_MODE_HOLD cannot lead to a launch then.
    const bool bAttackFree = pAttack != nullptr && !pAttack->IsAttackRunning();
    // An impact overrides whatever mode was set. When it ends, a waiting order goes straight to
    // launch if no attack is running, otherwise the entity holds.
    if (LogicInfo("Is Impacted")) SetMode(E_MODE_IMPACTED);
    else if (m_eMode == E_MODE_IMPACTED) SetMode(pOrder != nullptr && bAttackFree ? E_MODE_LAUNCH : E_MODE_HOLD);

    m_vFacing = pTarget->GetPosition() - m_pOwner->GetPosition();
    // Kept ahead of the launch test so that hold, launch and attacking can all pass in one Update.
    // A refused launch stays in E_MODE_LAUNCH and is tried again next time. The end of an attack
    // only reaches hold here, so the next launch waits for a later Update.
    if (m_eMode == E_MODE_HOLD && pOrder != nullptr && bAttackFree) SetMode(E_MODE_LAUNCH);
    if (m_eMode == E_MODE_LAUNCH) {
        if (pAttack != nullptr && pOrder != nullptr && pAttack->LaunchAttack(pOrder, false)) SetMode(E_MODE_ATTACKING);
    } else if (m_eMode == E_MODE_ATTACKING) {
        if (pAttack == nullptr || !pAttack->IsAttackRunning()) SetMode(E_MODE_HOLD);
    }

    // It turns to the target without moving; a flyer keeps its height above the floor.
    CVector3D vGoal = pTarget->GetPosition();
    // AdjustFlight may change the goal and wants a speed too; that speed is dropped, since the
    // factor below must be 0.
    float fUnusedSpeed = 0.0f;
    if (pNavigation->IsFlying()) AdjustFlight(vGoal, fUnusedSpeed);
    m_fSpeedFactor = 0.0f;
    // The goal is the target's position, but the zero speed factor leaves only the turn. An order
    // with m_bStayInPlace suppresses even that.
    if (pOrder == nullptr || !pOrder->m_bStayInPlace) pNavigation->GoTo(vGoal, &m_vFacing, &m_fSpeedFactor);
}

// The last request made to the navigation has speed 0, so no movement asked for earlier carries on
// into the next state.
void CAIStandState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    const CEntity* pTarget = GetTarget();
    if (pNavigation == nullptr || pTarget == nullptr) return;  // a component the class does not give, or no target
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vFacing = pTarget->GetPosition() - m_pOwner->GetPosition();
    const float fStop = 0.0f;
    pNavigation->GoTo(pTarget->GetPosition(), &vFacing, &fStop);
}
