// The sound instances of an entity's sound components.
#include "game/components/objects/sound/EntitySoundActors.h"

#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"

// Looks up each kind of sound component on the entity, puts its instances in a fixed table whose
// unused slots stay null, then packs the live ones into the caller's array.
int32_t CollectEntitySoundActors(const CEntity& entity, sound::ISoundActor** apOut, int32_t iMax) {
    sound::ISoundActor* apFound[4] = {};
    if (const CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(&entity)) {
        apFound[0] = pSound->GetLoopActor();
        apFound[1] = pSound->GetOneShotActor();
    }
    if (const CAreaSoundComponent* pArea = CAreaSoundComponent::GetOf(&entity)) apFound[2] = pArea->GetLoopActor();
    if (const CThrowerTrapComponent* pTrap = CThrowerTrapComponent::Of(&entity))
        apFound[3] = pTrap->GetActivationSound();
    int32_t iCount = 0;
    for (sound::ISoundActor* pActor : apFound) {
        // The result counts what was written, not what was found: with three live instances and
        // iMax 2, the first two are stored and 2 is returned.
        if (pActor != nullptr && iCount < iMax) apOut[iCount++] = pActor;
    }
    return iCount;
}
