// SStartPointSeams: what the game asks of the start-point component, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;

struct SStartPointSeams {
    // Start-point component of the entity: it asks for the floor snap. Empty: false.
    bool (*StartPointSnapsToFloor)(CEntity* pStart) = nullptr;
    // Start-point component of the entity: acts on the arriving player; false without one.
    bool (*StartPointArrival)(CEntity* pStart, CEntity* pPlayer) = nullptr;
};

// Every entry starts empty.
extern SStartPointSeams g_StartPointSeams;
