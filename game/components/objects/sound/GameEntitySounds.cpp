// The entity's positional sounds answered by the positional-sound component.
#include "game/components/objects/sound/GameEntitySounds.h"

#include "game/components/objects/sound/PositionalSoundComponent.h"

// Each call narrows the plain component to a positional sound with From and passes the request on,
// so null or another class falls through to a harmless default.
void CGameEntitySounds::SetupPositionalSound(CComponent* pSound, const SPositionalSoundSetup& setup) {
    if (CPositionalSoundComponent* p = CPositionalSoundComponent::From(pSound)) p->ApplySetup(setup);
}

void CGameEntitySounds::StopPositionalSound(CComponent* pSound, float fFade) {
    if (CPositionalSoundComponent* p = CPositionalSoundComponent::From(pSound)) p->Stop(fFade);
}

const base::global::CRntString* CGameEntitySounds::GetPositionalSoundName(CComponent* pSound) {
    const CPositionalSoundComponent* p = CPositionalSoundComponent::From(pSound);
    // This points at the component's own first name, so it must not be used after the component is
    // gone.
    return p != nullptr ? &p->GetSound(0) : nullptr;
}

float CGameEntitySounds::GetPositionalSoundFadeOut(CComponent* pSound) {
    const CPositionalSoundComponent* p = CPositionalSoundComponent::From(pSound);
    return p != nullptr ? p->GetStopFadeTime() : 0.0f;
}
