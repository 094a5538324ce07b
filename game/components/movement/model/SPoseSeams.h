// SPoseSeams: what the game asks of the skeleton pose copies, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;

struct SPoseSeams {
    // The skeleton pose of one entity's model given to another's (both with a skeleton). Empty: nothing.
    void (*CopySkeletonPose)(CEntity* pFrom, CEntity* pTo) = nullptr;
};

// Every entry starts empty.
extern SPoseSeams g_PoseSeams;
