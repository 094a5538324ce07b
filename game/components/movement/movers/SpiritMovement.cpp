// CSpiritMovement: the follow and the loop choice.
#include "game/components/movement/movers/SpiritMovement.h"

#include <algorithm>
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// Keeps a spirit beside another entity and its looping animation in step with that entity. Each
// update saves the old transform, eases a new position from it, stores that with a fixed yaw, then
// passes the old X gap to ChooseLoop. The loop chosen becomes the animation component's default,
// which is requested again at the end of the update. While the weak reference is empty the player
// is followed.
DEFINE_TYPE(CSpiritMovement) {}

CSpiritMovement::CSpiritMovement() = default;

CSpiritMovement::~CSpiritMovement() { m_Owner.Reset(); }

void CSpiritMovement::SetLocomotion(const CVector3D* /*pMoveDirection*/, const CVector3D* /*pFacing*/,
                                    const float* /*pSpeed*/) {}

void CSpiritMovement::Update(float fStep) {
    const bool bWasUpdated = IsUpdated();
    // This calls the root component update directly, so CMovementComponent's own update does not
    // run. IsUpdated has to be read before it to tell the first update from later ones.
    CComponent::Update(fStep);
    // The first update after creation only records the step.
    if (!bWasUpdated) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CEntity* pFollowed = m_Owner.Get();
    if (pFollowed == nullptr) pFollowed = IEntityRegistry::Get().GetPlayer();
    float fTargetX = 0.0f;
    float fTargetZ = 0.0f;
    CVector3D vPosition = m_vPreviousPosition;
    if (pFollowed != nullptr) {
        const CVector3D vTarget = pFollowed->GetVisualPosition();
        fTargetX = vTarget.x;
        fTargetZ = vTarget.z;
        const base::global::CStrId& s_idNode = NodeNames.varenBone;
        const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pFollowed);
        CVector3D vNode;
        if (pModel != nullptr && pModel->GetNodePosition(vNode, s_idNode)) {
            // The cap at 1 keeps a long step from overshooting. With a step of 0.025, t is 0.2 and
            // X goes from 100 to 112 toward a target at 160; from a step of 0.125 up the whole gap
            // closes at once. Z is copied, not eased.
            const float t = std::min(kFollowRate * fStep, 1.0f);
            vPosition = CVector3D(m_vPreviousPosition.x + (fTargetX - m_vPreviousPosition.x) * t,
                                  m_vPreviousPosition.y + (vNode.y - m_vPreviousPosition.y) * t, fTargetZ);
        }
    }
    // Without a model or the node the position stays as it was, but the yaw is still written.
    entity.StoreTransform(vPosition, CVector3D(0.0f, kYaw, 0.0f));

    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return;  // the class may not give the entity this component
    bool bTestAction = true;
    if (const char* pLoop = ChooseLoop(pFollowed, m_vPreviousPosition.x - fTargetX, bTestAction)) {
        const CRntString sLoop(pLoop);
        // A null choice leaves the earlier default loop in place. Walk and fall loops are set only
        // if the animation has them; the relax loops skip that test.
        if (!bTestAction || pAnim->HasAction(sLoop)) pAnim->SetDefaultLoop(sLoop);
    }
    if (!pAnim->GetDefaultLoop().IsEmpty()) pAnim->SetAction(pAnim->GetDefaultLoop(), false, false, true);
}

// The first match wins: a running attack, then the X gap, then standing still. With the spirit at
// 130 and the target at 100 the gap is 30, which gives "walkright", or "fallright" while the
// followed entity is airborne.
const char* CSpiritMovement::ChooseLoop(const CEntity* pFollowed, float fGap, bool& bTestAction) const {
    const CMovementComponent* pMovement =
        pFollowed != nullptr ? CMovementComponent::From(pFollowed->GetCachedComponent(E_CACHED_MOVEMENT)) : nullptr;
    CComponent* pAttack = pFollowed != nullptr ? pFollowed->GetCachedComponent(E_CACHED_ATTACK) : nullptr;
    bTestAction = true;
    const bool bAttacking = pAttack != nullptr && CAttackComponent::From(pAttack) != nullptr &&
                            CAttackComponent::From(pAttack)->IsAttackRunning();
    if (pMovement != nullptr && bAttacking) {
        return pMovement->GetFacingDirection().x >= 0.0f ? "walkleft" : "walkright";
    }
    if (std::fabs(fGap) >= kStillGap) {
        if (pMovement != nullptr && pMovement->IsAirborne()) return fGap >= 0.0f ? "fallright" : "fallleft";
        return fGap >= 0.0f ? "walkright" : "walkleft";
    }
    if (pMovement == nullptr) return nullptr;  // the class may not give the entity this component
    const bool bFacingLeft = pMovement->GetFacingDirection().x < 0.0f;
    if (pMovement->IsAirborne()) return bFacingLeft ? "fallright" : "fallleft";
    bTestAction = false;
    return bFacingLeft ? "relaxright" : "relaxleft";
}
