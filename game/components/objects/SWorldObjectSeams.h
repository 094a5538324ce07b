// SWorldObjectSeams: what the game asks of the world objects' movers (the reaver's
// head), which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include "base/global/RntString.h"

class CComponent;

struct SWorldObjectSeams {
    // Reaver head movement ("MOVEMENT", CReaverHeadMovement): follows the bone of the named
    // entity's model from now on. Empty: nothing (the head stays where it was made).
    void (*FollowEntityBone)(CComponent* pHeadMovement, const base::global::CRntString& sEntityName,
                             const base::global::CRntString& sBone) = nullptr;
    // The movement is a thrown weapon's (CThrowingWeaponMovement). Empty: false.
    bool (*IsThrowingWeaponMovement)(const CComponent* pMovement) = nullptr;
};

// Every entry starts empty.
extern SWorldObjectSeams g_WorldObjectSeams;
