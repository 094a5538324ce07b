// SEntityRegistrySeams: what the game manager's entity registry asks of
// subsystems not built yet (the combat zones, life). An empty entry is
// skipped; a query then gives the answer noted beside it, that of a game
// without the subsystem.
#pragma once

class CEntity;

struct SEntityRegistrySeams {
    // Combat zones: whether the entity's position and radius lie inside the zone's volume. Empty: false.
    bool (*IsInsideCombatZone)(CEntity* pZone, CEntity* pEntity) = nullptr;

    // Life: whether the entity has a life component whose life state is not dead. Empty: false.
    bool (*IsAlive)(const CEntity* pEntity) = nullptr;
};

// The registry's seams; every entry starts empty.
extern SEntityRegistrySeams g_EntityRegistrySeams;
