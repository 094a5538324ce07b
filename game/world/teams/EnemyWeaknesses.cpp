// Per-enemy weakness flags of the secondary-weapon actions.
#include "game/world/teams/EnemyWeaknesses.h"

#include <cstring>

#include "game/world/teams/WeaponUseNames.h"

// Finds an action's flags in two steps: GetActionIndex turns the name into a block index, and
// GetFlags turns the index into a pointer, so the -1 of an unknown name comes out as null.
static_assert(CEnemyWeaknesses::kNumActions == kWeaponUseCount);

int32_t CEnemyWeaknesses::GetActionIndex(const char* szAction) {
    if (szAction == nullptr) return -1;  // no action named: no flags
    for (int32_t i = 0; i < kNumActions; ++i) {
        if (std::strcmp(WeaponUseNames[i].CStr(), szAction) == 0) return i;
    }
    return -1;
}

// Points into the object's own array: writing through it changes the flags, and it must not
// outlive the object.
uint8_t* CEnemyWeaknesses::GetFlags(int32_t iAction) {
    return iAction >= 0 && iAction < kNumActions ? m_aFlags[iAction] : nullptr;
}

const uint8_t* CEnemyWeaknesses::GetFlags(int32_t iAction) const {
    return iAction >= 0 && iAction < kNumActions ? m_aFlags[iAction] : nullptr;
}
