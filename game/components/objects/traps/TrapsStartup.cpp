// The thrower traps' classes created by name, linked at start-up.
#include "game/components/objects/traps/TrapsStartup.h"

#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapGroupComponent.h"
#include "game/components/objects/traps/ThrowerTrapProjectile.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"

void LinkTrapClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CThrowerTrapComponent::GetStaticType(), CThrowerTrapGroupComponent::GetStaticType(),
                               CThrowerTrapProjectile::GetStaticType(), CThrowerTrapStream::GetStaticType()})
        s_pLinked = pType;
}
