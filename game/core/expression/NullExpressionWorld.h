// CNullExpressionWorld: the world of a game without entity registry: it finds
// no entity and has no blackboard.
#pragma once

#include "game/core/expression/IExpressionWorld.h"

class CNullExpressionWorld : public IExpressionWorld {
public:
    CEntity* FindEntity(const base::global::CRntString& sName) override;
    CEntity* GetPlayer() override;
    CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) override;
    CBlackboard* GetBlackboard() override;
    CBlackboard* GetVolatileBlackboard() override;
};
