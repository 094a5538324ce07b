// g_ScriptApiSeams: what the script bindings ask of subsystems that are not
// built yet. An empty entry answers as a game without that subsystem; the
// binding then does nothing. Each entry goes once its subsystem exists and the
// binding calls it directly.
#pragma once

struct SScriptApiSeams {
    // --- Platforms and world objects ---
    // Every moving platform forgets the entities standing on it.
    void (*DetachEntitiesFromAllPlatforms)() = nullptr;

    // --- Further families add their entries below, one block each ---
};

extern SScriptApiSeams g_ScriptApiSeams;
