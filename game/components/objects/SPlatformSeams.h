// SPlatformSeams: what the game asks of moving platforms and elevators, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SPlatformSeams {
    // Moving platform: adds the passenger's name when missing and calls the platform entity's
    // "OnEntityAttached" (platform name, passenger name; "ss"). Empty: nothing.
    void (*AddPlatformPassenger)(CComponent* pPlatform, CEntity* pPassenger) = nullptr;
    // Moving platform: removes the passenger's name (any letter case) and calls
    // "OnEntityDetached" with the same two names. Empty: nothing.
    void (*RemovePlatformPassenger)(CComponent* pPlatform, CEntity* pPassenger) = nullptr;
    // Moving platform: its frame velocity plus its carried velocity. Empty: (0, 0, 0).
    base::math::CVector3D (*GetPlatformVelocity)(CComponent* pPlatform) = nullptr;
    // Moving platforms: every moving platform drops its attached entities. Empty: nothing.
    void (*DropAllPlatformPassengers)() = nullptr;
    // Whether the entity is moved by an elevator movement. Empty: false.
    bool (*HasElevatorMovement)(CEntity* pEntity) = nullptr;
    // Every moving platform forgets the entities standing on it.
    void (*DetachEntitiesFromAllPlatforms)() = nullptr;
};

// Every entry starts empty.
extern SPlatformSeams g_PlatformSeams;
