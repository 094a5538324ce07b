// SLifeSeams: what the game asks of the player life and of the
// reactions' hits in the air, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SLifeSeams {
    // Player life component: its linked-state test (waiting for linked entities). Empty: false.
    bool (*IsWaitingForLinkedEntities)(CComponent* pPlayerLife) = nullptr;
    // Reaction component: true while it reacts to a hit in the air, with its reaction time. Empty: false.
    bool (*GetAirReactionTime)(CComponent* pReaction, float* pfTime) = nullptr;
    // Reaction component: ends its air reaction. Empty: nothing.
    void (*EndAirReaction)(CComponent* pReaction) = nullptr;
};

// Every entry starts empty.
extern SLifeSeams g_LifeSeams;
