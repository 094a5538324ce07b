// The effect switches the characters' magic uses on the named effects of the
// owner's FX component: each skips a missing component or effect.
#pragma once

class CComponent;

namespace magic_fx {

// Made visible and emitting.
void ShowOn(CComponent* pEffects, const char* pName);
// Emitting stopped.
void SwitchOff(CComponent* pEffects, const char* pName);
// Hidden.
void Hide(CComponent* pEffects, const char* pName);
// Shown only.
void Show(CComponent* pEffects, const char* pName);
// Restarted and made visible.
void RestartShow(CComponent* pEffects, const char* pName);
// The init effect of a power going off: restarted and shown only when no power follows.
void EndInit(CComponent* pEffects, const char* pName, int iNext);

}  // namespace magic_fx
