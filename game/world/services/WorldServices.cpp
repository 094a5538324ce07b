// The world services, answered by the game manager.
#include "game/world/services/WorldServices.h"

#include "game/flow/GameManager.h"

namespace world {
namespace {

CGameManager& Manager(const std::source_location& where) {
    return CGameManager::Get(where.file_name(), static_cast<int>(where.line()), where.function_name());
}

}  // namespace

CScenario* GetScenario(std::source_location where) { return Manager(where).GetScenario(); }

CEntity* GetPlayer(std::source_location where) { return Manager(where).GetPlayer(); }

CEntity* FindEntity(const base::global::CRntString& sName, std::source_location where) {
    return Manager(where).FindEntity(sName);
}

CBlackboard& GetGameBlackboard(std::source_location where) { return Manager(where).GetGameBlackboard(); }

CEntity* GetCamera(std::source_location where) { return Manager(where).GetCamera(); }

}  // namespace world
