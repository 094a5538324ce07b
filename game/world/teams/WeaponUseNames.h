// WeaponUseNames: the twelve uses of the secondary weapons, each weapon and
// its held use, in the order of the slots of an enemy's weakness record.
// Interned before main, compared by identity.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

constexpr int32_t kWeaponUseCount = 12;
extern const base::global::CStrId WeaponUseNames[kWeaponUseCount];
