// The vampire lord's classes, linked at start-up.
#include "game/components/enemies/morvane/MorvaneStartup.h"

#include "game/components/enemies/morvane/EnemyDef_Morvane.h"
#include "game/components/enemies/morvane/MorvaneAIComponent.h"
#include "game/components/enemies/morvane/MorvaneLifeComponent.h"
#include "game/components/enemies/morvane/MorvaneReaction.h"
#include "game/components/enemies/morvane/MorvaneTauntComponent.h"

// Touches the static type of the five Morvane classes, so the linker has a reason to keep the
// object files that define and register them. A class added to the family needs its own entry in
// the list to get the same guarantee.
void LinkMorvaneClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Morvane::GetStaticType(), CMorvaneAIComponent::GetStaticType(),
                               CMorvaneLifeComponent::GetStaticType(), CMorvaneReaction::GetStaticType(),
                               CMorvaneTauntComponent::GetStaticType()})
        s_pLinked = pType;
}
