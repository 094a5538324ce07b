// The friendly knight's and its beasts' classes, linked at start-up.
#include "game/components/enemies/knight/KnightStartup.h"

#include "game/components/enemies/knight/AICreatureChaseState.h"
#include "game/components/enemies/knight/CreatureAIComponent.h"
#include "game/components/enemies/knight/EnemyDef_Creature.h"
#include "game/components/enemies/knight/EnemyDef_FriendlyKnight.h"
#include "game/components/enemies/knight/EnemyDef_Werewolf.h"
#include "game/components/enemies/knight/FriendlyKnightChaseState.h"

void LinkKnightClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_FriendlyKnight::GetStaticType(), CFriendlyKnightChaseState::GetStaticType(),
                               CEnemyDef_Werewolf::GetStaticType(), CEnemyDef_Creature::GetStaticType(),
                               CCreatureAIComponent::GetStaticType(), CAICreatureChaseState::GetStaticType()})
        s_pLinked = pType;
}
