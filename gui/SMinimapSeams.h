// SMinimapSeams: what the game asks of the minimap, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CBlackboard;

struct SMinimapSeams {
    // Minimap: the in-game mode's minimap writes its state into the blackboard. Empty: nothing.
    void (*WriteMinimapState)(CBlackboard* pBlackboard) = nullptr;
    // Minimap: the in-game mode's minimap restores its state from the blackboard. Empty: nothing.
    void (*RestoreMinimapState)(CBlackboard* pBlackboard) = nullptr;
};

// Every entry starts empty.
extern SMinimapSeams g_MinimapSeams;
