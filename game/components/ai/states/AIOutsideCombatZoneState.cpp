// CAIOutsideCombatZoneState: the way back to the zone and the rejoin.
#include "game/components/ai/states/AIOutsideCombatZoneState.h"

#include <cmath>
#include <cstring>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::math::CVector3D;

// Walks the entity back to the waiting point of its combat zone and decides when it may take part
// again. Update renews the walk each frame and passes the request to leave on to the neighbour on
// that side. CheckTransitions measures against the same waiting point, then tests whether the
// entity may rejoin because of where it and its target stand. Both ask the AI component for the
// zone anew, so a change of zone takes effect at once.
DEFINE_TYPE(CAIOutsideCombatZoneState) {}

CAIOutsideCombatZoneState::CAIOutsideCombatZoneState() = default;

CAIOutsideCombatZoneState::~CAIOutsideCombatZoneState() = default;

void CAIOutsideCombatZoneState::SetDefaultName() { m_sName = "OUT_COMBAT_ZONE"; }

void CAIOutsideCombatZoneState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    const CAIComponent* pAI = GetAI();
    const CCombatZoneComponent* pZone = pAI != nullptr ? pAI->GetCombatZone() : nullptr;
    if (pNavigation == nullptr || pZone == nullptr) return;  // a component the class does not give, or no zone
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vPosition = m_pOwner->GetPosition();
    const CVector3D vReturn = pZone->GetWaitingPoint(m_pOwner);
    const CEntity* pTarget = GetTarget();
    // Without a target the entity faces away from the return point: at x 800 with the point at 500
    // it looks toward positive x while it walks back.
    const CVector3D vFacing =
        (pTarget != nullptr ? pTarget->GetPosition() - vPosition : vPosition - vReturn).GetNormalized();
    const float fSpeed = 1.0f;
    pNavigation->GoTo(vReturn, &vFacing, &fSpeed);
    // The neighbour on the way back leaves too.
    CEntity* pFirst = nullptr;
    CEntity* pSecond = nullptr;
    CTeamManager::GetInstance()->GetNeighbours(m_pOwner, pFirst, pSecond);
    // The direction of the walk picks the neighbour: pSecond when the return point lies at a
    // greater x, otherwise pFirst.
    if (CAIComponent* pOther = CAIComponent::Of(vReturn.x > vPosition.x ? pSecond : pFirst))
        pOther->SetMustLeaveCombatZone();
}

void CAIOutsideCombatZoneState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CAIComponent* pAI = GetAI();
    const CCombatZoneComponent* pZone = pAI != nullptr ? pAI->GetCombatZone() : nullptr;
    if (pZone == nullptr) {
        SetNextState(m_NoZoneState);
        return;
    }
    const CVector3D vPosition = m_pOwner->GetPosition();
    // No return follows, so the rejoin tests below still run and may set another next state in the
    // same pass.
    if (std::fabs(pZone->GetWaitingPoint(m_pOwner).x - vPosition.x) < kReturnPointReach)
        SetNextState(m_AtReturnPointState);
    // Rejoining requires the entity itself to be back inside the zone box.
    if (!pZone->IsInZoneBox(m_pOwner)) return;
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    if (pZone->IsInCombatBox(pTarget)) {
        SetNextState(m_RejoinState);
        return;
    }
    // Both on one side of the zone's centre, the entity the farther out.
    const float fCentre = pZone->GetOwner()->GetPosition().x;
    // Signed offsets from the centre: equal signs mean the same side. With the centre at 1000, the
    // entity at 1400 and the target at 1200 they are 400 and 200, so the entity rejoins; a target
    // at 900 gives -100 and it does not.
    const float fOwn = vPosition.x - fCentre;
    const float fTarget = pTarget->GetPosition().x - fCentre;
    if ((fOwn > 0.0f && fTarget > 0.0f && fOwn > fTarget) || (fOwn < 0.0f && fTarget < 0.0f && fOwn < fTarget))
        SetNextState(m_RejoinState);
}

bool CAIOutsideCombatZoneState::SetStateLink(const char* pLink, CBaseState* pState) {
    struct SLink {
        const char* m_pName;
        TStatePtr CAIOutsideCombatZoneState::*m_pMember;
    };
    // Each row pairs a link name with the member it fills, so a new link needs a row here as well
    // as its member.
    static constexpr SLink kLinks[] = {
        {"m_NoZoneState", &CAIOutsideCombatZoneState::m_NoZoneState},
        {"m_AtReturnPointState", &CAIOutsideCombatZoneState::m_AtReturnPointState},
        {"m_RejoinState", &CAIOutsideCombatZoneState::m_RejoinState},
    };
    for (const SLink& link : kLinks) {
        if (std::strcmp(pLink, link.m_pName) == 0) {
            this->*link.m_pMember = MakePtr(pState);
            return true;
        }
    }
    // Names not in the table go to the base, whose result tells the caller whether the link is
    // known.
    return CAIState::SetStateLink(pLink, pState);
}
