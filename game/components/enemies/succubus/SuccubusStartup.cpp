// The succubus's definition, linked at start-up.
#include "game/components/enemies/succubus/SuccubusStartup.h"

#include "game/components/enemies/succubus/EnemyDef_Succubus.h"

void LinkSuccubusClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Succubus::GetStaticType()}) s_pLinked = pType;
}
