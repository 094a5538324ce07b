// IExpressionWorld: what conditions look up in the game that owns the entities
// and the blackboards (the game manager, which installs its world at start-up):
// entities, blackboards, the player statistics, the boss rush, the team
// manager and the inventory. Until one is installed, the null world answers: no
// such entity, no blackboard, no statistics (0, false), no boss rush, nobody in
// combat, no items.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CBlackboard;
class CComponent;
class CEntity;

// The five sample lists of the player statistics.
enum EPlayerStatSamples : int32_t {
    E_STAT_WIDE_ATTACK = 0,
    E_STAT_DIRECT_ATTACK = 1,
    E_STAT_DODGE = 2,
    E_STAT_ON_AIR = 3,
    E_STAT_BLOCK = 4,
    E_NUM_STAT_SAMPLES = 5
};

class IExpressionWorld {
public:
    virtual ~IExpressionWorld() = default;

    // The entity of that exact name, or null.
    virtual CEntity* FindEntity(const base::global::CRntString& sName) = 0;
    // The player entity, or null.
    virtual CEntity* GetPlayer() = 0;
    // The first entity built from the character class of that name, or null.
    virtual CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) = 0;
    // The game blackboard (the one the script library "Blackboard" serves), or null.
    virtual CBlackboard* GetBlackboard() = 0;
    // The volatile blackboard, or null.
    virtual CBlackboard* GetVolatileBlackboard() = 0;

    // Player statistics: game time of the player's last grab.
    virtual float GetLastGrabTime() { return 0.0f; }
    // Player statistics: the damage time held under the name; false when there is no such name.
    virtual bool GetDamageTime(const base::global::CRntString& /*sName*/, float& /*fTime*/) { return false; }
    // Player statistics: the later of the two combat time stamps.
    virtual float GetLastCombatTime() { return 0.0f; }
    // Player statistics: the average of the newest iCount samples of a list (EPlayerStatSamples).
    virtual float GetSampleAverage(int32_t /*iList*/, int32_t /*iCount*/) { return 0.0f; }
    // Whether a boss rush is running.
    virtual bool IsBossRushActive() { return false; }
    // Team manager: the number of active combatants.
    virtual int32_t GetNumInCombat() { return 0; }
    // Inventory: the amount of the named item the inventory component holds; 0 for one it does not hold.
    virtual float GetItemAmount(CComponent* /*pInventory*/, const base::global::CRntString& /*sItem*/) { return 0.0f; }
};

// The installed world; the null world when none is installed (never null).
IExpressionWorld& GetExpressionWorld();
// Installs a world; null puts the null world back.
void SetExpressionWorld(IExpressionWorld* pWorld);
