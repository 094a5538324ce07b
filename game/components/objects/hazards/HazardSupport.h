// What the enemy projectiles and boss hazards share: the "SetDamageParams"
// reader of the hazards, the host look-up of the followers, the "explode"
// effect that plays on after its entity, and the lamps' floor explosion.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CEntity;
class CThrowingWeaponMovement;
namespace base::file {
class CRntFile;
}

// Reads "i" Strength, "f" Damage, "b" Unbreakable, "b" Guardbreaker, "i" Guardbreaker Blocked
// Strength, "b" Dodgeable On Air, "b" Dodgeable On Floor, "b" the zero-amount flag, each only
// while data remains.
void ReadHazardDamageParams(base::file::CRntFile& params, CLifeComponent::SDamageInfo& info);

// The entity named sHost, else the first entity of the class (whose name is then stored in sHost).
CEntity* FindHost(base::global::CRntString& sHost, const char* szClass);

// The named effect of the entity's FX component restarted and let go, so that it plays on
// after the entity; nothing without the component or the effect.
void PlayEffectOnAfter(CEntity& entity, const char* szEffect);

// The faction bits a lamp's explosion hurts: Players 1 gives Enemies 4, Enemies 4 gives Players 1.
int32_t LampHostileFaction(int32_t iOwnFaction);

// A lamp's explosion: the entity is destroyed, the floor point within 1000 below it found by
// its movement, a floor shock wave of the lamp's damage record spawned there for the lamp
// (source the instigator, the hostile faction of the lamp's own), "HunchbackLamp.OnExplosion".
void ExplodeLamp(CThrowingWeaponMovement& lamp, float fRadius, float fGrowTime, const char* szEffect);
