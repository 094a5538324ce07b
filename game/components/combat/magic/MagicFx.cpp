// The named-effect switches of the characters' magic.
#include "game/components/combat/magic/MagicFx.h"

#include "engine/items/effects/IEffect.h"
#include "game/world/fx/FXComponent.h"

namespace magic_fx {

namespace {

// Finds a named effect on the FX component a caller hands in and changes its visible or emitting
// state. Each switch goes through Find, whose null result, for a component of another type or a
// failed lookup, makes the call do nothing. Visibility and emission are set separately, so
// SwitchOff leaves the effect's visible state alone and Hide leaves its emission alone.
engine::items::effect::IEffect* Find(CComponent* pEffects, const char* pName) {
    if (!CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) return nullptr;
    return static_cast<CFXComponent*>(pEffects)->FindEffect(pName);
}

}  // namespace

void ShowOn(CComponent* pEffects, const char* pName) {
    if (engine::items::effect::IEffect* p = Find(pEffects, pName)) {
        p->SetVisible(true);
        p->SetEmitting(true);
    }
}

void SwitchOff(CComponent* pEffects, const char* pName) {
    if (engine::items::effect::IEffect* p = Find(pEffects, pName)) p->SetEmitting(false);
}

void Hide(CComponent* pEffects, const char* pName) {
    if (engine::items::effect::IEffect* p = Find(pEffects, pName)) p->SetVisible(false);
}

void Show(CComponent* pEffects, const char* pName) {
    if (engine::items::effect::IEffect* p = Find(pEffects, pName)) p->SetVisible(true);
}

void RestartShow(CComponent* pEffects, const char* pName) {
    if (engine::items::effect::IEffect* p = Find(pEffects, pName)) {
        p->Restart();
        p->SetVisible(true);
    }
}

void EndInit(CComponent* pEffects, const char* pName, int iNext) {
    // With iNext 2, for instance, the effect is left as it is.
    if (iNext == 0) RestartShow(pEffects, pName);
}

}  // namespace magic_fx
