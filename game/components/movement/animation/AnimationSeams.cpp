// The animation component's fills of the lower layers' seams.
#include "game/components/movement/animation/AnimationSeams.h"

#include "base/global/RntString.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

namespace {

// The component as an animation component, or null.
CAnimationComponent* AsAnimation(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

CAnimationComponent* AnimationOf(CEntity* pEntity) {
    return pEntity != nullptr ? AsAnimation(pEntity->GetCachedComponent(E_CACHED_ANIMATION)) : nullptr;
}

}  // namespace

void InstallAnimationSeams() {
}

void RemoveAnimationSeams() {
}
