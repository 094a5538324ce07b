// CHighVampireReaction: the teleport dodge.
#include "game/components/life/reactions/HighVampireReaction.h"

#include "base/math/Random.h"
#include "game/components/enemies/morvane/MorvaneTeleport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

// Gives the AI reaction a dodge that teleports. CanDodge adds a random roll and a check for a
// running dodge to the base rule. Dodge asks FindDestination for a point ahead and, failing that,
// behind, moves the owner there, then sets up the position blend and the "dodge" action.
// FindDestination shortens the way step by step until morvane_teleport::IsPathClear accepts a
// point. The action name is what marks a running dodge: Dodge sets it and IsDodging reads it back.
DEFINE_TYPE(CHighVampireReaction) { TYPE_VAR(m_fDodgeProbability, 'f', 0.8f); }

namespace {

constexpr float kFloorProbeDepth = 10000.0f;
constexpr float kMissDrop = 500.0f;
constexpr float kRadiusStep = 0.6f;
constexpr float kTeleportBlend = 0.5f;
constexpr float kTeleportSpeed = 9.0f;

}  // namespace

bool CHighVampireReaction::BindSiblings() {
    // The result is the base's alone: a missing sibling leaves a null reference and does not make
    // the binding fail, so users of the reference must check it.
    const bool bResult = CAIReactionComponent::BindSiblings();
    CComponent* pFound = m_pOwner->GetComponentByName("INTERPOLATION");
    m_Interpolation.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
    pFound = m_pOwner->GetComponentByName("ENTITYCOLLISION");
    m_EntityCollision.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
    return bResult;
}

bool CHighVampireReaction::CanDodge(bool bForward) {
    if (!CAIReactionComponent::CanDodge(bForward)) return false;
    // The roll is drawn anew at each call, so two calls in a row may answer differently. With 0.8
    // a roll of 0.5 passes and one of 0.9 refuses.
    if (!(m_fDodgeProbability > base::math::RandomRange(0.0f, 1.0f))) return false;
    return !IsDodging();
}

bool CHighVampireReaction::IsDodging() {
    const CAnimationComponent* pAnimation = GetAnimation();
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains("dodge");
}

bool CHighVampireReaction::FindDestination(bool bForward, CVector3D& vOut) {
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    const CMovementComponent* pMovement = GetMovement();
    const CAnimationComponent* pAnimation = GetAnimation();
    if (pPlayer == nullptr || pMovement == nullptr) return false;  // no player, or a component the class does not give
    const bool bInAir = pMovement->IsAirborne();
    float fDistance = bInAir ? (bForward ? kAirForward : kAirBackward) : (bForward ? kGroundForward : kGroundBackward);
    const float fDirection = bForward ? 1.0f : -1.0f;
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vFacing = pMovement->GetFacingDirection();
    bool bFlying = false;
    if (pAnimation != nullptr)
        pAnimation->GetEventBool(CRntString("Anim Control"), CRntString("Is Flying"), pAnimation->GetCurrentFrame(),
                                 bFlying);
    const CScenario* pScenario = m_pOwner->GetScenario();
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    const float fRadius = m_pOwner->GetRadius();
    // A radius of 0 would never shorten the way: one try then.
    const float fStep = fRadius > 0.0f ? kRadiusStep * fRadius : fDistance;
    morvane_teleport::TPushedList pushed;
    do {
        CVector3D vCandidate = vOwn + vFacing * (fDistance * fDirection);
        if (!bFlying) {
            // The probe starts the owner's height above its present position, so ground somewhat
            // higher than the current floor is still found.
            const CVector3D vFrom(vCandidate.x, vOwn.y + m_pOwner->GetHeight(), vCandidate.z);
            const CVector3D vTo(vCandidate.x, vCandidate.y - kFloorProbeDepth, vCandidate.z);
            CVector3D vHit;
            if (pScenario != nullptr && pScenario->SegmentTestAll(vFrom, vTo, &vHit) != nullptr) {
                vCandidate.y = vHit.y + (pUpdater != nullptr ? pUpdater->GetVerticalModelOffset() : 0.0f);
            } else {
                vCandidate.y -= kMissDrop;
            }
        }
        // Shortened before the test, for the next try: with a radius of 50 the step is 30 and the
        // forward tries are 800, 770, 740 and so on.
        fDistance -= fStep;
        pushed.clear();
        if (morvane_teleport::IsPathClear(*m_pOwner, vCandidate, pushed)) {
            if (bForward) {
                const float fPlayerX = pPlayer->GetPosition().x;
                const bool bBefore = fPlayerX - vOwn.x > 0.0f;
                const bool bAfter = fPlayerX - vCandidate.x > 0.0f;
                // A forward point must lie on the player's other side. From x 0 with the player at
                // 300, a point at 800 flips the sign and is taken; one at 200 does not, and since
                // later tries are shorter still, the search ends.
                if (bBefore == bAfter) return false;
            }
            vOut = vCandidate;
            return true;
        }
    } while (fDistance > 0.0f);
    return false;
}

bool CHighVampireReaction::Dodge(bool /*bForward*/, bool /*bForce*/) {
    if (IsDodging()) return false;
    CVector3D vDestination;
    if (!FindDestination(true, vDestination) && !FindDestination(false, vDestination)) return false;
    CMovementComponent* pMovement = GetMovement();
    m_pOwner->SetPosition(true, vDestination);
    // The previous position follows along, so that the leap does not show up as a difference
    // between the two positions.
    if (pMovement != nullptr) pMovement->m_vPreviousPosition = vDestination;
    m_fTimeSinceDodge = 0.0f;
    CTypedObject* pFound = m_Interpolation.Get();
    if (CInterpolationComponent* pInterpolation = CTypedObject::IsA(pFound, CInterpolationComponent::GetStaticType())
                                                      ? static_cast<CInterpolationComponent*>(pFound)
                                                      : nullptr) {
        if (pInterpolation->m_iPositionType != 0)
            pInterpolation->m_iPreviousPositionType = pInterpolation->m_iPositionType;
        pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, kTeleportBlend, kTeleportSpeed);
    }
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->SetAction(CRntString("dodge"), true, false, true);
    return true;
}
