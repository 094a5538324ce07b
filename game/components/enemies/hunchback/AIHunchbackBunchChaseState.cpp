// CAIHunchbackBunchChaseState: the blocking walk at mid-band.
#include "game/components/enemies/hunchback/AIHunchbackBunchChaseState.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

using base::math::CVector3D;

// Runs the normal chase until the animation reports blocking, then takes over the whole update for
// that frame. The takeover refreshes rank, side and distance band from the team manager, chooses
// between approaching and holding, and sends one request to the navigation. It writes the same
// mode, band and movement members that the base chase uses, so either path can pick up where the
// other stopped.
DEFINE_TYPE(CAIHunchbackBunchChaseState) {}

void CAIHunchbackBunchChaseState::Update(float fElapsed) {
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    CEntity* pTarget = GetTarget();
    if (GetAnimation() == nullptr || pAI == nullptr || pNavigation == nullptr || pAI->IsIgnored() || pTarget == nullptr)
        return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A locked order wins over blocking, so an attack already committed to is left to the base
    // chase.
    if (!LogicInfo("Is Blocking") || (pAI->GetAttackOrder() != nullptr && pAI->m_bOrderLocked)) {
        CAIChaseState::Update(fElapsed);
        return;
    }

    // Blocking: no attack, the band of the rank without an order.
    m_fTimeInState += fElapsed;
    CTeamManager& team = *CTeamManager::GetInstance();
    // The slots go back before the place in the line is looked up.
    if (pAI->GetAttackOrder() != nullptr) team.ReleaseAttackSlots(m_pOwner);
    int32_t iSide = -1;
    int32_t iListIndex = -1;
    float fValue = 0.0f;
    const int32_t iRank = team.FindMember(m_pOwner, iSide, iListIndex, fValue);
    // A changed rank or side ends the running block; the rest of this update still walks by the
    // new place.
    if (iRank != m_iRank || iSide != m_iSide) {
        if (CReactionComponent* pReaction = GetChaseReaction()) pReaction->EndBlock();
    }
    m_iRank = iRank;
    m_iSide = iSide;
    m_iListIndex = iListIndex;
    // The mode time runs on.
    if (m_eMode != E_MODE_APPROACH && m_eMode != E_MODE_HOLD) m_eMode = E_MODE_HOLD;
    UpdateDistanceBand(nullptr, iRank, iSide, iListIndex, pAI->GetBehaviorPresetIndex());

    const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
    const float fP = std::fabs(fDx);
    const CVector3D vToward(fDx > 0.0f ? 1.0f : (fDx < 0.0f ? -1.0f : 0.0f), 0.0f, 0.0f);
    // A band from 200 to 400 has its middle at 300.
    const float fMiddle = m_fBandNear + (m_fBandFar - m_fBandNear) * 0.5f;
    // With the middle at 300, a distance of 360 moves toward the target, 240 moves away and 320
    // switches to holding.
    if (m_eMode == E_MODE_APPROACH) {
        m_fSpeedFactor = kWalk;
        if (fMiddle + kMidBandWindow < fP) m_vMoveDirection = vToward;
        else if (fP < fMiddle - kMidBandWindow) m_vMoveDirection = -vToward;
        else SetMode(E_MODE_HOLD);
    } else if ((m_fBandFar >= 0.0f && fP > m_fBandFar) || (m_fBandNear >= 0.0f && fP < m_fBandNear)) {
        // Holding tolerates the whole band, while an approach ends only near the middle, which
        // keeps the mode from flickering at the band's edge. A negative end is not tested.
        SetMode(E_MODE_APPROACH);
    } else {
        m_vMoveDirection = CVector3D();
        m_fSpeedFactor = 0.0f;
    }

    m_vFacing = vToward;
    if (m_vMoveDirection.SquaredLength() > 0.0f &&
        pNavigation->IsEntityBlockedInDirection(m_pOwner, m_vMoveDirection, fElapsed, kBlockedLookAhead))
        m_fSpeedFactor = 0.0f;
    // The goal lies the middle distance short of the target: an owner at x 0, a target at 500 and
    // a middle of 300 give x 200.
    pNavigation->GoTo(pTarget->GetPosition() - vToward * fMiddle, &m_vFacing, &m_fSpeedFactor);
}
