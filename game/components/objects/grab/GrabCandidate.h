// SGrabCandidate: what the player can grab now: the entity (null for none)
// and the action of that grab.
#pragma once

#include "base/global/RntString.h"

class CEntity;

struct SGrabCandidate {
    CEntity* m_pEntity = nullptr;  // not owned
    base::global::CRntString m_sAction;
};
