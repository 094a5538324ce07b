// IEntityRegistry: how an entity reaches the registry that owns every live
// entity (the game manager, which installs itself when it is created and
// uninstalls when it is destroyed). Without one installed the null registry
// answers: a destroyed entity only freezes, no name is found, there is no
// game blackboard, no player, no scenario, no entity can be created and no
// time freeze ends.
#pragma once

#include "base/global/RntString.h"

class CBlackboard;
class CEntity;
class CScenario;

class IEntityRegistry {
public:
    virtual ~IEntityRegistry() = default;

    // Queues the entity for deletion (frozen until then); the null registry only freezes it.
    virtual void DestroyEntity(CEntity* pEntity) = 0;
    // The entity of that exact name, or null.
    virtual CEntity* FindEntity(const base::global::CRntString& sName) const = 0;
    // The game blackboard "current", or null.
    virtual CBlackboard* GetCurrentGameBlackboard() = 0;
    // Creates an entity under a unique name made from the base name; with bRegister it
    // is kept in the loose entity list. Null when none can be made.
    virtual CEntity* CreateEntity(const char* /*szBaseName*/, bool /*bRegister*/) { return nullptr; }
    // The player entity, or null.
    virtual CEntity* GetPlayer() { return nullptr; }
    // The current scenario, or null when no level is loaded.
    virtual CScenario* GetScenario() const { return nullptr; }
    // Ends the player's time-freeze power; the null registry does nothing.
    virtual void EndFreezeClock(bool /*bFlag*/) {}

    // The installed registry, else the null one; never null.
    static IEntityRegistry& Get();
    // Installs the registry (null: the null registry again).
    static void Install(IEntityRegistry* pRegistry);
    // True while a registry other than the null one is installed.
    static bool IsInstalled();
};
