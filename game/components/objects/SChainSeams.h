// SChainSeams: what the game asks of the chain component, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;

struct SChainSeams {
    // "CHAIN" component: switched on or off; with bReset its chain is reset. Empty: nothing.
    void (*EnableChain)(CEntity* pEntity, bool bEnable, bool bReset) = nullptr;
};

// Every entry starts empty.
extern SChainSeams g_ChainSeams;
