// g_ScriptApiSeams: what the script bindings ask of subsystems that are not
// built yet. An empty entry answers as a game without that subsystem; the
// binding then does nothing. Each entry goes once its subsystem exists and the
// binding calls it directly.
#pragma once

class CComponent;

struct SScriptApiSeams {
    // --- Platforms and world objects ---
    // Every moving platform forgets the entities standing on it.
    void (*DetachEntitiesFromAllPlatforms)() = nullptr;

    // --- Player, entities and character classes ---
    // Whether a spawn group (a "CSpawnGroupComponent" under "SPAWNGROUP") manages itself.
    bool (*IsAutomanagedSpawnGroup)(CComponent* pSpawnGroup) = nullptr;

    // --- Further families add their entries below, one block each ---
};

extern SScriptApiSeams g_ScriptApiSeams;
