// CEnemyDef_Flyer: the airborne start of a flyer.
#include "game/components/ai/definitions/EnemyDef_Flyer.h"

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

DEFINE_TYPE_NO_FACTORY(CEnemyDef_Flyer) {}

void CEnemyDef_Flyer::OnEntityPlaced(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    const base::math::CVector3D vPosition = pEntity->GetPosition();
    base::math::CVector3D vFloor;
    // Works from a copy of the position and puts the floor point into vFloor, which the height
    // test below depends on.
    pEntity->SnapToFloor(&vPosition, vFloor);
    // Lower points have a smaller y. With the entity at 350 and the floor at 100 the difference is
    // -250, below -200, so it starts airborne; a gap of exactly 200 does not count.
    if (pEntity->GetComponent<CMovementComponent>(base::global::CRntString("MOVEMENT")) == nullptr ||
        !(vFloor.y - vPosition.y < -kAirborneHeight))
        return;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    pAnimation->m_sPrefix = "air";
    const base::global::CRntString sAction = pAnimation->GetCurrentActionName();
    // The same action is set again after the prefix has changed, so that it is taken from the
    // airborne set.
    pAnimation->SetAction(sAction, false, true, true);
}
