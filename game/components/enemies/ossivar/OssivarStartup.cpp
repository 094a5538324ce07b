// Ossivar's classes created by name, linked at start-up.
#include "game/components/enemies/ossivar/OssivarStartup.h"

#include "game/components/enemies/ossivar/AIOssivarCallState.h"
#include "game/components/enemies/ossivar/AIOssivarChaseState.h"
#include "game/components/enemies/ossivar/AIOssivarDancingLightState.h"
#include "game/components/enemies/ossivar/AIOssivarGrabState.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/enemies/ossivar/OssivarTauntComponent.h"

// Refers to the static type of each of Ossivar's by-name classes, so that the linker keeps their
// object files and they can register. The stored pointer is never read; a repeated call merely
// stores the same types again.
void LinkOssivarClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // A new class that scripts create by name needs an entry here, or a static-library link may
    // drop it.
    for (const CType* pType : {CEnemyDef_Ossivar::GetStaticType(), COssivarAIComponent::GetStaticType(),
                               COssivarTauntComponent::GetStaticType(), CAIOssivarChaseState::GetStaticType(),
                               CAIOssivarCallState::GetStaticType(), CAIOssivarDancingLightState::GetStaticType(),
                               CAIOssivarGrabState::GetStaticType()})
        s_pLinked = pType;
}
