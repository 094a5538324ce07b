// The gargoyles' classes, linked at start-up.
#include "game/components/enemies/gargoyle/GargoyleStartup.h"

#include "game/components/enemies/gargoyle/AIGargoyleFireThrowerState.h"
#include "game/components/enemies/gargoyle/AIGargoylePuzzleLiftState.h"
#include "game/components/enemies/gargoyle/AIGargoyleRappelState.h"
#include "game/components/enemies/gargoyle/EnemyDef_Gargoyle.h"
#include "game/components/enemies/gargoyle/EnemyDef_GargoyleFireThrower.h"
#include "game/components/enemies/gargoyle/EnemyDef_GargoylePuzzleLift.h"
#include "game/components/enemies/gargoyle/EnemyDef_GargoyleRappel.h"

// Stores the static type of each gargoyle definition and statue state in one volatile pointer. The
// references make the linker bring in the classes' object files, which lets them register for
// creation by name. Each store replaces the one before; the references matter, not the value left
// at the end.
void LinkGargoyleClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // A gargoyle class that is created by name alone belongs in this list too.
    for (const CType* pType : {CEnemyDef_Gargoyle::GetStaticType(), CEnemyDef_GargoyleFireThrower::GetStaticType(),
                               CEnemyDef_GargoylePuzzleLift::GetStaticType(), CEnemyDef_GargoyleRappel::GetStaticType(),
                               CAIGargoyleFireThrowerState::GetStaticType(),
                               CAIGargoylePuzzleLiftState::GetStaticType(), CAIGargoyleRappelState::GetStaticType()})
        s_pLinked = pType;
}
