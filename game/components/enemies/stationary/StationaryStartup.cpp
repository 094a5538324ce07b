// The standing enemies' definitions, linked at start-up.
#include "game/components/enemies/stationary/StationaryStartup.h"

#include "game/components/enemies/stationary/EnemyDef_StaticHarpy.h"
#include "game/components/enemies/stationary/EnemyDef_StaticHunchback.h"
#include "game/components/enemies/stationary/EnemyDef_StaticSkeletonLight.h"

void LinkStationaryClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_StaticSkeletonLight::GetStaticType(),
                               CEnemyDef_StaticHunchback::GetStaticType(), CEnemyDef_StaticHarpy::GetStaticType()})
        s_pLinked = pType;
}
