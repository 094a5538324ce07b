// SPlatformSeams: what the game asks of elevators, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

class CEntity;

struct SPlatformSeams {
    // Whether the entity is moved by an elevator movement. Empty: false.
    bool (*HasElevatorMovement)(CEntity* pEntity) = nullptr;
};

// Every entry starts empty.
extern SPlatformSeams g_PlatformSeams;
