// SGrabSeams: what the game asks of the grab component, which is not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without it. The code that builds it is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"

class CComponent;
class CEntity;

struct SGrabSeams {
    // Grab component ("GRAB"): a grab is under way. Empty: false.
    bool (*IsGrabActive)(CComponent* pGrab) = nullptr;
    // Grab component: cancels the running grab. Empty: nothing.
    void (*CancelGrab)(CComponent* pGrab) = nullptr;
    // Grab component: the candidate to grab (entity and name); false when none. Empty: false.
    bool (*FindGrabCandidate)(CComponent* pGrab, CEntity*& pEntity, base::global::CRntString& sName) = nullptr;
    // Grab component: grabs the candidate. Empty: nothing.
    void (*Grab)(CComponent* pGrab, CEntity* pEntity, const base::global::CRntString& sName) = nullptr;
    // Grab component: the entity it names as its partner (FindGrabPartner). Empty: null.
    CEntity* (*FindGrabPartner)(CComponent* pGrab) = nullptr;
};

// Every entry starts empty.
extern SGrabSeams g_GrabSeams;
