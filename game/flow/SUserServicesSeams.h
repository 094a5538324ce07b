// SUserServicesSeams: what the game asks of the per-user reset of the scoreboard and rich-presence managers, which are
// not built yet. An empty entry is skipped; a query then gives the answer noted beside it, that of a game without them.
// The code that builds them is called directly and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

struct SUserServicesSeams {
    // Scoreboard and rich-presence managers: their per-user values back to the start
    // (the sign-out reset). Empty: nothing.
    void (*ResetUserServices)() = nullptr;
};

// Every entry starts empty.
extern SUserServicesSeams g_UserServicesSeams;
