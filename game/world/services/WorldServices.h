// What a component asks of the running game: the scenario, the player, an
// entity by name, the game blackboard and the camera. A small header in place
// of the game manager's, which keeps the modes, saves and level loading.
// Every call expects the game manager that InitGame made and asserts it,
// naming the caller's place (filled in at the call).
#pragma once

#include "base/global/RntString.h"

class CBlackboard;
class CEntity;
class CScenario;

namespace world {

// The current scenario, or null while no level is loaded.
CScenario* GetScenario(const char* pFile = __builtin_FILE(), int iLine = __builtin_LINE(),
                       const char* pFunction = __builtin_FUNCTION());
// The player entity, or null.
CEntity* GetPlayer(const char* pFile = __builtin_FILE(), int iLine = __builtin_LINE(),
                   const char* pFunction = __builtin_FUNCTION());
// The entity of that exact name, or null.
CEntity* FindEntity(const base::global::CRntString& sName, const char* pFile = __builtin_FILE(),
                    int iLine = __builtin_LINE(), const char* pFunction = __builtin_FUNCTION());
// The game blackboard "current".
CBlackboard& GetGameBlackboard(const char* pFile = __builtin_FILE(), int iLine = __builtin_LINE(),
                               const char* pFunction = __builtin_FUNCTION());
// The camera entity, or null.
CEntity* GetCamera(const char* pFile = __builtin_FILE(), int iLine = __builtin_LINE(),
                   const char* pFunction = __builtin_FUNCTION());

}  // namespace world
