// The rope skeleton's definition, linked at start-up.
#include "game/components/enemies/ropeskeleton/RopeSkeletonStartup.h"

#include "game/components/enemies/ropeskeleton/EnemyDef_RopeSkeletonLight.h"

void LinkRopeSkeletonClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_RopeSkeletonLight::GetStaticType()}) s_pLinked = pType;
}
