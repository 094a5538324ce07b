// SSpawnSeams: what the game asks of spawn groups and spawn points, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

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
    // Spawn group: its live spawned entities, appended to the list. Empty: none.
    void (*GetSpawnedEntities)(CComponent* pSpawnGroup, base::global::CRntList<CEntity*>& out) = nullptr;
    // Spawn group: removes every live entity it spawned, updating its own and its spawn points'
    // counters. Empty: nothing.
    void (*DeleteSpawnedEntities)(CComponent* pSpawnGroup) = nullptr;
    // Spawn group: its limit of entities to generate counted over the whole scenario. Empty: nothing.
    void (*SetMaxToGenerateCountingWholeScenario)(CComponent* pSpawnGroup, int32_t iCount) = nullptr;
    // Spawn group: its spawn-point entities in list order, appended to the list. Empty: none.
    void (*GetSpawnPoints)(CComponent* pSpawnGroup, base::global::CRntList<CEntity*>& out) = nullptr;
    // Spawn group: Enable (once: its enable hooks and its first spawn step), appending the names of
    // the entities created. Empty: nothing.
    void (*EnableSpawnGroup)(CComponent* pSpawnGroup,
                             base::global::CRntList<base::global::CRntString>& created) = nullptr;
    // Spawn group: its enabled flag. Empty: false.
    bool (*IsSpawnGroupEnabled)(CComponent* pSpawnGroup) = nullptr;
    // Spawn group: clears its enabled flag, then Disable (its script hooks, its live list cleared).
    // Empty: nothing.
    void (*DisableSpawnGroup)(CComponent* pSpawnGroup) = nullptr;
    // Spawn group: whether its set-up selects the timed spawning mode. Empty: false.
    bool (*IsTimedSpawnGroup)(CComponent* pSpawnGroup) = nullptr;
    // Spawn group: its four spawn counters back to 0. Empty: nothing.
    void (*ResetSpawnCounters)(CComponent* pSpawnGroup) = nullptr;
    // Spawn point: SpawnEntity; false when it made no entity, else the new entity's name. Empty: false.
    bool (*SpawnEntity)(CComponent* pSpawnPoint, base::global::CRntString& sName) = nullptr;
};

// Every entry starts empty.
extern SSpawnSeams g_SpawnSeams;
