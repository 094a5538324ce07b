// SWorldObjectSeams: what the game asks of the world objects' movers (the reaver's
// head, the boss sequence's shot), which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SWorldObjectSeams {
    // Reaver head movement ("MOVEMENT", CReaverHeadMovement): follows the bone of the named
    // entity's model from now on. Empty: nothing (the head stays where it was made).
    void (*FollowEntityBone)(CComponent* pHeadMovement, const base::global::CRntString& sEntityName,
                             const base::global::CRntString& sBone) = nullptr;
    // Boss shot movement ("MOVEMENT", CMorvaneTurdMovement): its move direction, owner
    // entity, spin and speed at launch. Empty: nothing (the shot keeps its defaults).
    void (*LaunchTurd)(CComponent* pTurdMovement, const base::math::CVector3D& vMoveDirection, CEntity* pOwner,
                       float fSpin, float fSpeed) = nullptr;
};

// Every entry starts empty.
extern SWorldObjectSeams g_WorldObjectSeams;
