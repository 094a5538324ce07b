// SScriptEventSeams: what the game asks of the script component's water notification, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;

struct SScriptEventSeams {
    // Script component: its water notification. Empty: nothing.
    void (*NotifyScriptInWater)(CComponent* pScript, bool bInWater) = nullptr;
};

// Every entry starts empty.
extern SScriptEventSeams g_ScriptEventSeams;
