// The harpies' definitions, linked at start-up.
#include "game/components/enemies/harpy/HarpyStartup.h"

#include "game/components/enemies/harpy/EnemyDef_Harpy.h"
#include "game/components/enemies/harpy/EnemyDef_HarpyBoss.h"
#include "game/components/enemies/harpy/EnemyDef_MineHarpy.h"

void LinkHarpyClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CEnemyDef_Harpy::GetStaticType(), CEnemyDef_HarpyBoss::GetStaticType(), CEnemyDef_MineHarpy::GetStaticType()})
        s_pLinked = pType;
}
