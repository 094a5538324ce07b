// The armour's definition, linked at start-up.
#include "game/components/enemies/armour/ArmourStartup.h"

#include "game/components/enemies/armour/EnemyDef_Armour.h"

void LinkArmourClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Armour::GetStaticType()}) s_pLinked = pType;
}
