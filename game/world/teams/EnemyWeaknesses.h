// CEnemyWeaknesses: how an enemy reacts to each secondary-weapon action, as
// seven one-byte flags per action ("bDamage_x2", "bHard", "bKill", "bStun",
// "bGuardBreaker", "bDamage", "bImmune"). Zero-filled when created.
#pragma once

#include <cstdint>

class CEnemyWeaknesses {
public:
    static constexpr int32_t kNumActions = 12;
    static constexpr int32_t kNumFlags = 7;

    // The block of an action name (its index in WeaponUseNames), compared exactly; -1 for any other.
    static int32_t GetActionIndex(const char* szAction);

    // The seven flags of an action's block; null outside 0..11.
    uint8_t* GetFlags(int32_t iAction);
    const uint8_t* GetFlags(int32_t iAction) const;

private:
    uint8_t m_aFlags[kNumActions][kNumFlags] = {};
};
