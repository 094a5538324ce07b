// g_ScriptApiSeams: what the script bindings ask of subsystems that are not
// built yet. An empty entry answers as a game without that subsystem; the
// binding then does nothing. Each entry goes once its subsystem exists and the
// binding calls it directly.
#pragma once

class CCameraCtrl;
class CComponent;
class CEntity;
class CProps;
struct SRailCameraSetup;

struct SScriptApiSeams {
    // --- Platforms and world objects ---
    // Every moving platform forgets the entities standing on it.
    void (*DetachEntitiesFromAllPlatforms)() = nullptr;

    // --- Player, entities and character classes ---
    // Whether a spawn group (a "CSpawnGroupComponent" under "SPAWNGROUP") manages itself.
    bool (*IsAutomanagedSpawnGroup)(CComponent* pSpawnGroup) = nullptr;

    // --- Camera controllers: rail, animated, combat ---
    // The rail controller takes the set-up (its SetRail): the logic path of the current
    // scenario, a value per sub-path in each list (two in the last), existing logic cameras.
    // False when a check fails; the binding then activates nothing.
    bool (*SetupRailCamera)(CCameraCtrl* pRail, const SRailCameraSetup& setup) = nullptr;
    // The animated controller (bByAxis: the by-axis one) starts its animation from the table.
    void (*StartCameraAnimation)(CCameraCtrl* pCtrl, CProps& params, bool bByAxis) = nullptr;
    // The controller's animation step, below 2, is finished (with its end callback).
    void (*StopCameraAnimation)(CCameraCtrl* pCtrl, bool bByAxis) = nullptr;
    // The combat controller keeps the entity framed (added once), or lets it go.
    void (*AddForcedEntityToCombatCamera)(CCameraCtrl* pCombat, CEntity* pEntity) = nullptr;
    void (*RemoveForcedEntityFromCombatCamera)(CCameraCtrl* pCombat, CEntity* pEntity) = nullptr;
};

extern SScriptApiSeams g_ScriptApiSeams;
