// The zombies' classes, linked at start-up.
#include "game/components/enemies/zombie/ZombieStartup.h"

#include "game/components/enemies/zombie/AIZombieChaseState.h"
#include "game/components/enemies/zombie/EnemyDef_Zombie.h"
#include "game/components/enemies/zombie/EnemyDef_ZombieCrawler.h"
#include "game/components/enemies/zombie/ZombieAIComponent.h"

void LinkZombieClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_Zombie::GetStaticType(), CEnemyDef_ZombieCrawler::GetStaticType(),
                               CAIZombieChaseState::GetStaticType(), CZombieAIComponent::GetStaticType()})
        s_pLinked = pType;
}
