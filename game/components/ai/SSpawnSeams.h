// SSpawnSeams: what the game asks of spawn groups and spawn points, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;

struct SSpawnSeams {
    // Spawn point: the class it spawns ("" or null for none). Empty: null.
    const base::global::CRntString* (*GetSpawnPointClass)(CComponent* pSpawnPoint) = nullptr;
    // Spawn point: the name of its spawn-group entity. Empty: null.
    const base::global::CRntString* (*GetSpawnGroupName)(CComponent* pSpawnPoint) = nullptr;
    // Spawn group: whether its scaven flag is set. Empty: false.
    bool (*IsScavenSpawnGroup)(CComponent* pSpawnGroup) = nullptr;
    // Whether a spawn group (a "CSpawnGroupComponent" under "SPAWNGROUP") manages itself.
    bool (*IsAutomanagedSpawnGroup)(CComponent* pSpawnGroup) = nullptr;
    // Spawn group: the entity made at the named spawn point died, respectively broke (an item). Empty: nothing.
    void (*OnEntityDead)(CComponent* pSpawnGroup, const base::global::CRntString& sSpawnPoint) = nullptr;
    void (*OnEntityDamaged)(CComponent* pSpawnGroup, const base::global::CRntString& sSpawnPoint) = nullptr;
};

// Every entry starts empty.
extern SSpawnSeams g_SpawnSeams;
