// The vampires' definitions, linked at start-up.
#include "game/components/enemies/vampire/VampireStartup.h"

#include "game/components/enemies/vampire/EnemyDef_AirVampire.h"
#include "game/components/enemies/vampire/EnemyDef_FlyingScaven.h"
#include "game/components/enemies/vampire/EnemyDef_HighVampire.h"
#include "game/components/enemies/vampire/EnemyDef_Vampire.h"

void LinkVampireClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Vampire::GetStaticType(), CEnemyDef_FlyingScaven::GetStaticType(),
                               CEnemyDef_HighVampire::GetStaticType(), CEnemyDef_AirVampire::GetStaticType()})
        s_pLinked = pType;
}
