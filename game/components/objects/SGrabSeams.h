// SGrabSeams: what the game asks of the grab component, which is not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without it. The code that builds it is called directly
// and this table goes.
#pragma once

#include "base/global/RntString.h"

class CComponent;
class CEntity;

struct SGrabSeams {
    // Grab component ("GRAB", CGrabComponent): starts grabbing the entity with the action. Empty: nothing.
    void (*Grab)(CComponent* pGrab, CEntity* pGrabbed, const base::global::CRntString& sAction) = nullptr;
};

// Every entry starts empty.
extern SGrabSeams g_GrabSeams;
