// CMovementComponent: the animation events that reach the movement.
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The local starts at the default and the outcome of GetFloat is ignored, so a key that is absent
// gives the default as long as the call leaves the local untouched.
float FloatOr(CProps& params, const char* szName, float fDefault) {
    float f = fDefault;
    params.GetFloat(CRntString(szName), f, false);
    return f;
}
bool BoolOr(CProps& params, const char* szName, bool bDefault) {
    bool b = bDefault;
    params.GetBool(CRntString(szName), b, false);
    return b;
}
// One default serves all three axes: 0 where the event sets an impulse, 1 where it scales one, so
// that an omitted axis is left unscaled.
CVector3D Impulse(CProps& params, float fDefault) {
    return CVector3D(FloatOr(params, "ImpulseX", fDefault), FloatOr(params, "ImpulseY", fDefault),
                     FloatOr(params, "ImpulseZ", fDefault));
}

}  // namespace

void CMovementComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pEntity = m_pOwner;
    switch (iCallbackId) {
        // The whole impulse is replaced: an axis the event omits becomes 0 instead of keeping its
        // old value.
        case 3: SetImpulseVelocity(Impulse(params, 0.0f)); break;
        case 5: {
            // The move direction is taken from the old facing before that is flipped, so both end
            // equal: (1, 0, 0) turns both to (-1, 0, 0). In the other order the entity would move
            // backwards.
            m_vMoveDirection = -m_vFacingDirection;
            m_vFacingDirection = -m_vFacingDirection;
            if (BoolOr(params, "Immediate Interpolation", false)) {
                const CVector3D& vAngles = pEntity->GetDirection();
                // A copy, written back after SetDirection, so the new facing stands even if
                // turning the entity changes the member. For (-1, 0, 0) the yaw is atan2(-1, 0),
                // about -1.571.
                const CVector3D vFacing = m_vFacingDirection;
                pEntity->SetDirection(CVector3D(base::math::WrapAngle(vAngles.x), std::atan2(vFacing.x, vFacing.z),
                                                base::math::WrapAngle(vAngles.z)));
                m_vFacingDirection = vFacing;
            }
            break;
        }
        case 9: {
            const float fMaxDist = FloatOr(params, "MaxDist", 0.0f);
            CEntity* pTarget = nullptr;
            if (pEntity == IEntityRegistry::Get().GetPlayer()) {
                // The enemy nearest the player on the team manager's lines.
                pTarget = CTeamManager::GetInstance()->FindNearestCandidate();
            } else {
                pTarget = pEntity->GetCurrentTarget();
            }
            if (pTarget == nullptr) break;
            // Squared lengths avoid a root: a MaxDist of 300 rejects beyond 90000. A missing or
            // zero MaxDist means no range limit.
            if (fMaxDist > 0.0f && pTarget->GetPosition().SquaredDistance(pEntity->GetPosition()) > fMaxDist * fMaxDist)
                break;
            auto* pTargetAnim = static_cast<CAnimationComponent*>(pTarget->GetCachedComponent(E_CACHED_ANIMATION));
            // A target playing this event is not turned to, and both directions stay as they were.
            // A target without an animation component passes.
            if (pTargetAnim != nullptr &&
                pTargetAnim->HasEventAt(CRntString("Ignore Dodge Rules"), pTargetAnim->GetCurrentFrame())) {
                break;
            }
            CComponent* pTargetMove = pTarget->GetCachedComponent(E_CACHED_MOVEMENT);
            // A target shifted off the rail by an extra depth is not faced either. The type test
            // guards the cast; a target with no such movement skips this check.
            if (CTypedObject::IsA(pTargetMove, CMovementComponent::GetStaticType()) &&
                static_cast<CMovementComponent*>(pTargetMove)->GetExtraDepth() != 0.0f) {
                break;
            }
            // Only the side along X matters, and equal X counts as the -1 side.
            const CVector3D vSide(pTarget->GetPosition().x > pEntity->GetPosition().x ? 1.0f : -1.0f, 0.0f, 0.0f);
            m_vMoveDirection = vSide;
            m_vFacingDirection = vSide;
            break;
        }
        // The facing is brought back in line with the actual yaw; a yaw of exactly 0 gives -X. The
        // move direction is not touched.
        case 10: m_vFacingDirection = CVector3D(pEntity->GetDirection().y > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f); break;
        case 16: {
            // An impulse of (100, 50, 0) with only ImpulseY 0.5 becomes (100, 25, 0), and its
            // positive Y marks the entity airborne again.
            const CVector3D vFactor = Impulse(params, 1.0f);
            SetImpulseVelocity(CVector3D(m_vImpulseVelocity.x * vFactor.x, m_vImpulseVelocity.y * vFactor.y,
                                         m_vImpulseVelocity.z * vFactor.z));
            break;
        }
        case 17: {
            const CVector3D v = Impulse(params, 0.0f);
            // Only X is relative to the facing: ImpulseX 300 while facing -1 gives -300.
            SetImpulseVelocity(CVector3D(m_vFacingDirection.x * v.x, v.y, v.z));
            break;
        }
        // Written straight to the member, so Y and Z are kept and the airborne state does not
        // change, whatever Y holds.
        case 34: m_vImpulseVelocity.x = m_vFacingDirection.x * FloatOr(params, "ImpulseX", 0.0f); break;
        case 40: {
            CVector3D v(base::math::RandomRange(-1.0f, 1.0f), 0.0f, base::math::RandomRange(-1.0f, 1.0f));
            const float fLength = std::sqrt(v.x * v.x + v.z * v.z);
            // Scales the draw to unit length in the horizontal plane; the test prevents a division
            // by zero.
            if (fLength > 0.0f) v = v * (1.0f / fLength);
            m_vFacingDirection = v;
            break;
        }
        case 118: SnapToFloor(BoolOr(params, "Raw", false), FloatOr(params, "Offset", 0.0f)); break;
        case 137: {
            auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
            // Only an entity with a model has nodes to stand on.
            if (pModel == nullptr) break;
            const char* pBone = nullptr;
            params.GetStringPtr(CRntString("Bone"), pBone, false);
            // A node the model does not have leaves the entity where it is.
            CVector3D vPosition;
            // The null test comes first so that no CStrId is built from a missing name.
            if (pBone == nullptr || !pModel->GetNodePosition(vPosition, base::global::CStrId(pBone))) break;
            vPosition = vPosition + CVector3D(FloatOr(params, "Offset X", 0.0f), FloatOr(params, "Offset Y", 0.0f),
                                              FloatOr(params, "Offset Z", 0.0f));
            // The rail is applied after the offsets, so it has the last word on the depth.
            if (BoolOr(params, "Snap Pos To Rail", false)) ConstrainToRail(vPosition);
            if (BoolOr(params, "Raw", false)) {
                pEntity->SetPosition(false, vPosition);
            } else {
                pEntity->StorePosition(vPosition);
            }
            break;
        }
        case 154: m_bAirborne = true; break;
        case 225: DetachFromPlatform(BoolOr(params, "ApplyPlatformImpulse", true)); break;
        default: break;
    }
}
