// What a component asks of the running game: the scenario, the player, an
// entity by name, the game blackboard and the camera. A small header in place
// of the game manager's, which keeps the modes, saves and level loading.
// Every call expects the game manager that InitGame made and asserts it,
// naming the caller's place.
#pragma once

#include <source_location>

#include "base/global/RntString.h"

class CBlackboard;
class CEntity;
class CScenario;

namespace world {

// The current scenario, or null while no level is loaded.
CScenario* GetScenario(std::source_location where = std::source_location::current());
// The player entity, or null.
CEntity* GetPlayer(std::source_location where = std::source_location::current());
// The entity of that exact name, or null.
CEntity* FindEntity(const base::global::CRntString& sName,
                    std::source_location where = std::source_location::current());
// The game blackboard "current".
CBlackboard& GetGameBlackboard(std::source_location where = std::source_location::current());
// The camera entity, or null.
CEntity* GetCamera(std::source_location where = std::source_location::current());

}  // namespace world
