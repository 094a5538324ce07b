// CSuccubusShieldMovement: the shield's place on the succubus.
#include "game/components/objects/hazards/SuccubusShieldMovement.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Copies the host's place and facing onto the shield at every step. Update looks the host up,
// chooses snapping or easing from the blackboard, writes the transform in the way that goes with
// that choice, and moves the collision last. Reset does no placing; it just starts the looping
// action.
DEFINE_TYPE(CSuccubusShieldMovement) {}

CSuccubusShieldMovement::~CSuccubusShieldMovement() = default;

void CSuccubusShieldMovement::Reset() {
    CDummyMovement::Reset();
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner))
        pAnimation->SetAction(CRntString("loop"), true, false, true);
}

void CSuccubusShieldMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fStep);
    CEntity& entity = *m_pOwner;
    // The host is looked up anew at each step, so no pointer to her is kept from one step to the
    // next.
    CEntity* pHost = FindHost(m_sHostName, "succubus");
    const CMovementComponent* pHostMovement =
        pHost != nullptr ? CMovementComponent::From(pHost->GetCachedComponent(E_CACHED_MOVEMENT)) : nullptr;
    if (pHostMovement == nullptr) return;  // the host is gone, or has no movement
    // Stays false when the blackboard has no such section, so easing is the default.
    bool bMultiply = false;
    if (CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString("SUCCUBUS")))
        pSection->GetBool(CRntString("InMultiply"), bMultiply);
    // The mode is chosen before the new transform is written below, from the same flag, so the two
    // agree within a step.
    if (auto* pInterpolation = CInterpolationComponent::From(entity.GetCachedComponent(E_CACHED_INTERPOLATION))) {
        if (bMultiply) pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_SNAP, 0.0f, 1.0f);
        else pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, 0.0f, 10.0f);
    }
    // The movement's previous position is the fallback for a host without a model updater or
    // without the pelvis node.
    CVector3D vAt = pHostMovement->GetPreviousPosition();
    CVector3D vNode;
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pHost);
    if (pModel != nullptr && pModel->GetNodePosition(vNode, NodeNames.succubusPelvis)) vAt = vNode;
    if (bMultiply) {
        entity.SetPosition(false, vAt);
        entity.SetDirection(pHost->GetDirection());
    } else {
        // The eased branch writes the same place and angles into the movement's previous fields
        // and the entity's stored transform, so the two don't drift apart.
        m_vPreviousPosition = vAt;
        m_vPreviousDirection = pHost->GetDirection();
        entity.StoreTransform(vAt, pHost->GetDirection());
    }
    // Must follow the placing, because it reads the position back from the entity.
    if (CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(&entity))
        pCollision->SetPosition(entity.GetPosition(), false);
}
