// The necromancer's classes created by name, linked at start-up.
#include "game/components/enemies/necromancer/NecromancerStartup.h"

#include "game/components/enemies/necromancer/AINecromancerChaseState.h"
#include "game/components/enemies/necromancer/AINecromancerDeadFingerState.h"
#include "game/components/enemies/necromancer/AINecromancerSealRingState.h"
#include "game/components/enemies/necromancer/EnemyDef_Necromancer.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/enemies/necromancer/NecromancerTauntComponent.h"

// Refers to the static type of seven necromancer classes, so that the program keeps their code and
// they can be created by name. It creates no objects; it only walks the list and stores each
// pointer in turn.
void LinkNecromancerClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // A new necromancer class that is reached only by its name belongs in this list. The order has
    // no meaning, as the stored pointer is not read here.
    for (const CType* pType :
         {CEnemyDef_Necromancer::GetStaticType(), CNecromancerAIComponent::GetStaticType(),
          CNecromancerSealRingComponent::GetStaticType(), CNecromancerTauntComponent::GetStaticType(),
          CAINecromancerChaseState::GetStaticType(), CAINecromancerDeadFingerState::GetStaticType(),
          CAINecromancerSealRingState::GetStaticType()})
        s_pLinked = pType;
}
