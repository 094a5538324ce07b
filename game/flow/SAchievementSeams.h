// SAchievementSeams: what the game asks of the achievement manager's write state, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

struct SAchievementSeams {
    // Achievement manager: it is writing (its state 3); saved-game writes and reads
    // wait for a later frame meanwhile. Empty: false.
    bool (*IsAchievementWriting)() = nullptr;
};

// Every entry starts empty.
extern SAchievementSeams g_AchievementSeams;
