// The sound-object classes created by name, linked at start-up.
#include "game/components/objects/sound/SoundObjectsStartup.h"

#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"

void LinkSoundObjectClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CPositionalSoundComponent::GetStaticType(), CAreaSoundComponent::GetStaticType()})
        s_pLinked = pType;
}
