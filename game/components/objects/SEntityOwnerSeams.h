// SEntityOwnerSeams: what the game asks of the owner names that throwers and spawners give, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include "base/global/RntString.h"

class CEntity;

struct SEntityOwnerSeams {
    // The owner name stored in the entity (the entity that threw or spawned
    // it): read ("" when none) and replace. Empty: "" and nothing stored.
    base::global::CRntString (*GetOwnerEntityName)(CEntity* pEntity) = nullptr;
    void (*SetOwnerEntityName)(CEntity* pEntity, const base::global::CRntString& sName) = nullptr;
};

// Every entry starts empty.
extern SEntityOwnerSeams g_EntityOwnerSeams;
