// SCombatCameraSeams: what the game asks of the combat camera controller, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CEntity;
class CCameraCtrl;

struct SCombatCameraSeams {
    // Camera entity: whether its active controller is the combat camera and one of the entities
    // forced into it lives. Empty: false.
    bool (*HasForcedCombatCameraEntity)(CEntity* pCamera) = nullptr;
    // The combat controller keeps the entity framed (added once), or lets it go.
    void (*AddForcedEntityToCombatCamera)(CCameraCtrl* pCombat, CEntity* pEntity) = nullptr;
    void (*RemoveForcedEntityFromCombatCamera)(CCameraCtrl* pCombat, CEntity* pEntity) = nullptr;
    // Camera entity: its "SYNCRONIZEDBLOCK" controller, when it is the synchronized-block camera, takes
    // the enemy as its target and the value, and is activated when its entry allows it. Empty: nothing.
    void (*StartSyncBlockCamera)(CEntity* pCamera, CEntity* pEnemy, float fValue) = nullptr;
};

// Every entry starts empty.
extern SCombatCameraSeams g_CombatCameraSeams;
