// The names of the secondary-weapon uses.
#include "game/world/teams/WeaponUseNames.h"

const base::global::CStrId WeaponUseNames[kWeaponUseCount] = {
    "Axe",   "AxeHold",   "Bottle", "BottleHold", "Bats",         "BatsHold",
    "Clock", "ClockHold", "Glaive", "GlaiveHold", "ElectricBomb", "ElectricBombHold",
};
