/*
 * Holds the shared weapon numbers, constant-initialised from the defaults in the struct.
 */
#include "game/components/combat/WeaponTuning.h"

SWeaponTuning g_WeaponTuning;
