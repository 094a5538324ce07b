// The executioner's classes, linked at start-up.
#include "game/components/enemies/executioner/ExecutionerStartup.h"

#include "game/components/enemies/executioner/EnemyDef_Executioner.h"
#include "game/components/enemies/executioner/ExecutionerAIComponent.h"

void LinkExecutionerClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Executioner::GetStaticType(), CExecutionerAIComponent::GetStaticType()})
        s_pLinked = pType;
}
