// The abyssal creatures' definitions, linked at start-up.
#include "game/components/enemies/abyssal/AbyssalStartup.h"

#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreature.h"
#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreatureElectric.h"
#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreaturePoison.h"

void LinkAbyssalClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CEnemyDef_AbyssalCreature::GetStaticType(), CEnemyDef_AbyssalCreatureElectric::GetStaticType(),
          CEnemyDef_AbyssalCreaturePoison::GetStaticType()})
        s_pLinked = pType;
}
