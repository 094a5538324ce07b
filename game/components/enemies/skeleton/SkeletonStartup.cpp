// The skeletons' classes, linked at start-up.
#include "game/components/enemies/skeleton/SkeletonStartup.h"

#include "game/components/enemies/skeleton/EnemyDef_ArmouredSkeleton.h"
#include "game/components/enemies/skeleton/EnemyDef_SkeletonLight.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"

void LinkSkeletonClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_SkeletonLight::GetStaticType(), CEnemyDef_ArmouredSkeleton::GetStaticType(),
                               CNonDeadAIComponent::GetStaticType()})
        s_pLinked = pType;
}
