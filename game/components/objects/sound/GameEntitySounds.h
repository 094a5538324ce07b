// CGameEntitySounds: the game's answer to how an entity's positional sounds
// reach the positional-sound component of their children. InitGame installs
// it; without it the entity's sounds play nothing.
#pragma once

#include "game/core/entity/IEntitySounds.h"

class CGameEntitySounds final : public IEntitySounds {
public:
    // The component takes the set-up's values (nothing for another class).
    void SetupPositionalSound(CComponent* pSound, const SPositionalSoundSetup& setup) override;
    // CPositionalSoundComponent::Stop.
    void StopPositionalSound(CComponent* pSound, float fFade) override;
    // Its first sound name; null for another class.
    const base::global::CRntString* GetPositionalSoundName(CComponent* pSound) override;
    // Its stop fade time.
    float GetPositionalSoundFadeOut(CComponent* pSound) override;
};
