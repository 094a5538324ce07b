// SGameQuerySeams: the game state that conditions read from subsystems not
// built yet (player statistics, boss rush, team manager, inventory). Each
// subsystem fills its entries when it starts and clears them when it stops. An
// empty entry gives the answer noted beside it, that of a game without the
// subsystem.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CComponent;

// The five sample lists of the player statistics.
enum EPlayerStatSamples : int32_t {
    E_STAT_WIDE_ATTACK = 0,
    E_STAT_DIRECT_ATTACK = 1,
    E_STAT_DODGE = 2,
    E_STAT_ON_AIR = 3,
    E_STAT_BLOCK = 4,
    E_NUM_STAT_SAMPLES = 5
};

struct SGameQuerySeams {
    // Player statistics: game time of the player's last grab. Empty: 0.
    float (*GetLastGrabTime)() = nullptr;
    // Player statistics: the damage time held under the name; false when the
    // table has no such name. Empty: false.
    bool (*GetDamageTime)(const base::global::CRntString& sName, float& fTime) = nullptr;
    // Player statistics: the later of the two combat time stamps. Empty: 0.
    float (*GetLastCombatTime)() = nullptr;
    // Player statistics: the average of the newest iCount samples of a list
    // (EPlayerStatSamples). Empty: 0.
    float (*GetSampleAverage)(int32_t iList, int32_t iCount) = nullptr;

    // Boss rush: whether a boss rush is running. Empty: false.
    bool (*IsBossRushActive)() = nullptr;

    // Team manager: the number of active combatants. Empty: 0.
    int32_t (*GetNumInCombat)() = nullptr;

    // Inventory: the amount of the named item that the inventory component
    // holds; 0 for an item it does not hold. Empty: 0.
    float (*GetItemAmount)(CComponent* pInventory, const base::global::CRntString& sItem) = nullptr;
};

// The condition language's seams; every entry starts empty.
extern SGameQuerySeams g_GameQuerySeams;
