// The enemy attacks' launch record applied to a thrown-weapon movement.
#pragma once

#include "game/components/objects/SWorldObjectSeams.h"

class CThrowingWeaponMovement;

// Sets the movement up from the record (owner, instigator, target without approach, factions,
// damage when asked, flight members, velocity, direction) and enables it.
void LaunchThrownProjectile(CThrowingWeaponMovement& movement, const SProjectileLaunch& launch);
