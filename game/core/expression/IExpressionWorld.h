// IExpressionWorld: what conditions look up in the game that owns the entities
// and the blackboards (the game manager, which installs its world at start-up).
// Until one is installed, the null world answers: no such entity, no blackboard.
#pragma once

#include "base/global/RntString.h"

class CBlackboard;
class CEntity;

class IExpressionWorld {
public:
    virtual ~IExpressionWorld() = default;

    // The entity of that exact name, or null.
    virtual CEntity* FindEntity(const base::global::CRntString& sName) = 0;
    // The player entity, or null.
    virtual CEntity* GetPlayer() = 0;
    // The first entity built from the character class of that name, or null.
    virtual CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) = 0;
    // The game blackboard (the one the script library "Blackboard" serves), or null.
    virtual CBlackboard* GetBlackboard() = 0;
    // The volatile blackboard, or null.
    virtual CBlackboard* GetVolatileBlackboard() = 0;
};

// The installed world; the null world when none is installed (never null).
IExpressionWorld& GetExpressionWorld();
// Installs a world; null puts the null world back.
void SetExpressionWorld(IExpressionWorld* pWorld);
