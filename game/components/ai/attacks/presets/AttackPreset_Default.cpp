// CAttackPreset_Default: Decide, the distance classes and the weights.
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

#include <algorithm>

#include "base/global/GameTime.h"
#include "base/math/Matrix4x4.h"
#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// The defaults repeat the header's member initialisers, so change both together to keep a
// registered preset and a plainly constructed one alike.
DEFINE_TYPE(CAttackPreset_Default) {
    TYPE_VAR(m_bRun, 'b', true);
    TYPE_VAR(m_bCheckViewDirection, 'b', true);
    TYPE_VAR(m_bCheckNotViewDirection, 'b', true);
    TYPE_VAR(m_fMinNextAttackTime, 'f', 2.5f);
    TYPE_VAR(m_fMaxNextAttackTime, 'f', 5.0f);
    TYPE_VAR(m_fRepeatAttackTime, 'f', 0.0f);
    TYPE_VAR(m_fShortDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fMediumDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fLongDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fAbuseShortDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fAbuseMediumDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fAbuseLongDistanceProb, 'f', 0.0f);
    TYPE_VAR(m_fAbuseTime, 'f', -1.0f);
    TYPE_VAR(m_iMaxPosition, 'i', -1);
    TYPE_VAR(m_iMinPosition, 'i', -1);
}

// Gathers the refusals in bOk, which can only fall from true to false. fNear and fFar already hold
// the target's radius, or -1 for an open end.
bool CAttackPreset_Default::DecideCheapTests(SAttackQuery& query, CEntity* pOwner, CEntity* pTarget, float fNear,
                                             float fFar) const {
    bool bOk = query.m_bIgnoreEnabled || m_bEnabled;
    // Attack orders.
    if (query.m_bAttackOrder) {
        // An ordered query needs a preset that allows or demands orders; a query without an order
        // is refused only by m_bOnlyOnOrder.
        bOk = bOk && (m_bAllowOnOrder || m_bOnlyOnOrder);
    } else {
        bOk = bOk && !m_bOnlyOnOrder;
    }
    // Line position, unless the owner's AI attack component exempts it (or it has none).
    const int32_t iPosition = query.m_iLinePosition;
    const CAIAttackComponent* pAIAttack = CAIAttackComponent::Of(pOwner);
    if (iPosition > 0 && pAIAttack != nullptr && !pAIAttack->m_bPositionExempt) {
        // Each limit counts only when above 0, and both ends are included: with a minimum of 2 and
        // a maximum of 3, positions 2 and 3 pass while 1 and 4 are refused.
        if (m_iMinPosition > 0) bOk = bOk && iPosition >= m_iMinPosition;
        if (m_iMaxPosition > 0) bOk = bOk && iPosition <= m_iMaxPosition;
    }
    // The walk stops at the first entry of this attack, so it relies on a history ordered newest
    // first. With a repeat time of 4 and a launch at 10, a query at 13 is refused and one at 14
    // passes.
    if (bOk && m_fRepeatAttackTime > 0.0f && query.m_pHistory != nullptr) {
        for (const SAttackInfo& info : *query.m_pHistory) {
            if (info.m_pAttack != m_pAttack) continue;
            if (base::global::GetGameTime() - info.m_fLaunchTime < m_fRepeatAttackTime) bOk = false;
            break;  // the newest entry of the attack decides
        }
    }
    if (bOk) {
        // The band and the query's interval overlap (a negative end is open).
        const float fQueryNear = query.m_fNearDistance;
        const float fQueryFar = query.m_fFarDistance;
        // Touching ends count as overlap. For a band of 100 to 300, a query of 250 to 500 passes,
        // while 350 to 500 fails because its near end lies beyond 300.
        bOk = (fFar < 0.0f || fQueryNear < 0.0f || fQueryNear <= fFar) &&
              (fNear < 0.0f || fQueryFar < 0.0f || fQueryFar >= fNear);
        // The scenario is searched for a slime only when the tests above have passed, which spares
        // the lookup for presets already refused.
        if (bOk && m_bNotWithSlime) {
            const CScenario* pScenario = attack_context::CurrentScenario();
            if (pScenario != nullptr && pScenario->HasEntityOfCharClass(CRntString("slime"))) bOk = false;
        }
    }
    // The target's state, for a target with a player movement.
    if (const CPlayerMovement* pPlayerMovement = attack_context::PlayerMovementOf(pTarget)) {
        // The bits add up as conditions that must all hold, so flags of 6 want a target that is
        // both airborne and in a magnetic field. A target without a player movement skips them
        // all.
        if ((m_iTargetStateFlags & kTargetStands) != 0) bOk = bOk && !pPlayerMovement->IsAirborne();
        if ((m_iTargetStateFlags & kTargetAirborne) != 0) bOk = bOk && pPlayerMovement->IsAirborne();
        if ((m_iTargetStateFlags & kTargetInMagneticField) != 0) bOk = bOk && pPlayerMovement->IsAnimInMagneticField();
    }
    return bOk;
}

// Every found marker of m_FrontOfMarkers must accept the test point; after that one accepting
// marker of m_AnyMarkers is enough. Empty or unknown names are skipped, so a front list of unknown
// names passes, while an any list of unknown names ends in false.
bool CAttackPreset_Default::PassesMarkers(CEntity& owner, const CEntity& target, float fNear, float fFar) const {
    const CScenario* pScenario = attack_context::CurrentScenario();
    if (pScenario == nullptr || (m_FrontOfMarkers.IsEmpty() && m_AnyMarkers.IsEmpty())) return true;
    // The test point: the owner's position moved into the band on its side of the target.
    CVector3D vPoint = owner.GetPosition();
    const float fTargetX = target.GetPosition().x;
    // With the target at x 1000 and a band of 100 to 300, an owner at 500 is tested at 700, one at
    // 950 at 900, and one at 800 where it stands. An end of 0 or less moves nothing. The near end
    // is applied last, so it has the final word.
    if (vPoint.x < fTargetX) {
        if (fFar > 0.0f) vPoint.x = std::max(vPoint.x, fTargetX - fFar);
        if (fNear > 0.0f) vPoint.x = std::min(vPoint.x, fTargetX - fNear);
    } else {
        if (fFar > 0.0f) vPoint.x = std::min(vPoint.x, fTargetX + fFar);
        if (fNear > 0.0f) vPoint.x = std::max(vPoint.x, fTargetX + fNear);
    }
    for (const CRntString& sName : m_FrontOfMarkers) {
        const SLandmark* pMarker = sName.IsEmpty() ? nullptr : pScenario->FindLandmark(sName);
        if (pMarker == nullptr) continue;
        base::math::CMatrix4x4 rotation;
        rotation.MakeRotation(pMarker->m_vRotation);
        // The marker's local z axis, turned by its rotation, is its front. A negative dot product
        // with the offset puts the point behind the marker; a point exactly on its plane gives 0
        // and passes.
        const CVector3D vAxis = rotation.TransformPoint(CVector3D(0.0f, 0.0f, 1.0f));
        const CVector3D vOffset = vPoint - pMarker->m_vPosition;
        if (vOffset.x * vAxis.x + vOffset.y * vAxis.y + vOffset.z * vAxis.z < 0.0f) return false;
    }
    if (m_AnyMarkers.IsEmpty()) return true;
    const CMovementComponent* pMovement = attack_context::MovementOf(&owner);
    const float fMoveX = pMovement != nullptr ? pMovement->GetMoveDirection().x : 0.0f;
    const float fYaw = attack_context::Yaw(&owner);
    for (const CRntString& sName : m_AnyMarkers) {
        const SLandmark* pMarker = sName.IsEmpty() ? nullptr : pScenario->FindLandmark(sName);
        if (pMarker == nullptr) continue;
        // Accepts a marker still ahead of the test point on the side to which the owner both moves
        // and faces. Without a movement component fMoveX is 0, so no marker can accept.
        if ((fMoveX > 0.0f && fYaw > 0.0f && vPoint.x < pMarker->m_vPosition.x) ||
            (fMoveX < 0.0f && fYaw < 0.0f && vPoint.x > pMarker->m_vPosition.x))
            return true;
    }
    return false;
}

// Takes the cheap tests first and leaves the geometry for the presets that survive them. Without a
// target the facing and marker tests are skipped, but the wall test still runs.
bool CAttackPreset_Default::Decide(SAttackQuery& query) {
    CEntity* pOwner = query.GetOwner();
    CEntity* pTarget = attack_context::TargetOf(pOwner);
    const float fRadius = pTarget != nullptr ? pTarget->GetRadius() : 0.0f;
    // The limits are measured from the target's edge: a radius of 50 and a minimum of 100 give a
    // near end of 150. A negative limit stays -1, which the tests read as open.
    const float fNear = m_fMinDistance >= 0.0f ? fRadius + m_fMinDistance : -1.0f;
    const float fFar = m_fMaxDistance >= 0.0f ? fRadius + m_fMaxDistance : -1.0f;
    if (!DecideCheapTests(query, pOwner, pTarget, fNear, fFar)) return false;
    const CMovementComponent* pMovement = attack_context::MovementOf(pOwner);
    if (pMovement == nullptr) return true;  // the facing, marker and wall tests need it
    const CVector3D& vMove = pMovement->GetMoveDirection();
    if (pTarget != nullptr) {
        // Facing: the yaw's window is open only while no timed turn runs.
        const float fYaw = attack_context::Yaw(pOwner);
        // Between -1.5 and 1.5 a settled owner counts as facing both ways, so either check below
        // refuses a target on either side. During a timed turn the window is 0, and a yaw of 1
        // faces right only. Movement can add the other side: a yaw of 2 with a move to the left
        // sets both flags.
        const float fWindow = pMovement->GetTurnTime() == 0.0f ? kFacingWindow : 0.0f;
        const bool bFacesRight = fYaw > -fWindow || vMove.x > 0.0f;
        const bool bFacesLeft = fYaw < fWindow || vMove.x < 0.0f;
        const float fOwnerX = pOwner->GetPosition().x;
        const float fTargetX = pTarget->GetPosition().x;
        // The first check wants the target in front, the second wants it behind and is read only
        // when the first is off. Both default to true, so the first normally rules. A target at
        // the same x passes either one.
        if (m_bCheckViewDirection) {
            if ((bFacesRight && fTargetX < fOwnerX) || (bFacesLeft && fTargetX > fOwnerX)) return false;
        } else if (m_bCheckNotViewDirection) {
            if ((bFacesRight && fTargetX > fOwnerX) || (bFacesLeft && fTargetX < fOwnerX)) return false;
        }
        if (!PassesMarkers(*pOwner, *pTarget, fNear, fFar)) return false;
    }
    if (m_fWallCheckDistance > 0.0f) {
        const CScenario* pScenario = attack_context::CurrentScenario();
        const CVector3D& vFrom = pOwner->GetPosition();
        const float fRadiusOwner = pOwner->GetRadius();
        // The segment ends behind the owner, against its move direction, shifted by its radius on
        // each axis. From (0, 0, 0) with radius 50, move (1, 0, 0) and distance 200 it ends at
        // (-150, 50, 50), so a wall at the owner's back refuses the attack.
        const CVector3D vEnd =
            vFrom + CVector3D(fRadiusOwner, fRadiusOwner, fRadiusOwner) - vMove * m_fWallCheckDistance;
        if (pScenario != nullptr &&
            pScenario->SegmentTestWall(vFrom, vEnd, pOwner->GetScenarioMask(), attack_context::kWallThreshold, nullptr,
                                       nullptr) != nullptr)
            return false;
    }
    return true;
}

int32_t CAttackPreset_Default::GetDistanceClass(CEntity* pOwner) const {
    const CAIComponent* pAI = attack_context::AIOf(pOwner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr) return E_CLASS_NONE;  // the data may name none
    int32_t iSide = 0;
    int32_t iLevel = 0;
    float fDistance = 0.0f;
    CTeamManager::GetInstance()->FindMember(pOwner, iSide, iLevel, fDistance);
    const float fShort = pDefinition->m_fShortDistance;
    const float fLong = pDefinition->m_fLongDistance;
    // With limits of 200 and 600, a distance of 200 is short, 400 medium and 600 long. A limit of
    // 0 or less is off: with only the short one set, all beyond it is medium; with neither, there
    // is no class.
    if (fShort > 0.0f && fDistance <= fShort) return E_CLASS_SHORT;
    if (fLong > 0.0f && fDistance >= fLong) return E_CLASS_LONG;
    if (fShort > 0.0f || fLong > 0.0f) return E_CLASS_MEDIUM;
    return E_CLASS_NONE;
}

// The probabilities default to 0, so an attack whose data sets none for the owner's class weighs
// nothing even when Decide accepts it. An owner without a distance class gets 0 as well.
float CAttackPreset_Default::GetWeight(SAttackQuery& query) {
    switch (GetDistanceClass(query.GetOwner())) {
        case E_CLASS_SHORT: return query.m_bAbuse ? m_fAbuseShortDistanceProb : m_fShortDistanceProb;
        case E_CLASS_MEDIUM: return query.m_bAbuse ? m_fAbuseMediumDistanceProb : m_fMediumDistanceProb;
        case E_CLASS_LONG: return query.m_bAbuse ? m_fAbuseLongDistanceProb : m_fLongDistanceProb;
        default: return 0.0f;
    }
}
