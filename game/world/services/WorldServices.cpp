// The world services, answered by the game manager.
#include "game/world/services/WorldServices.h"

#include "game/flow/GameManager.h"

namespace world {

// Passes each question straight to the one game manager and hands its answer back, null included.
// The place arguments are forwarded, not filled in again here, so a failed check in Get names the
// component's call and not this wrapper.
CScenario* GetScenario(const char* pFile, int iLine, const char* pFunction) {
    return CGameManager::Get(pFile, iLine, pFunction).GetScenario();
}

CEntity* GetPlayer(const char* pFile, int iLine, const char* pFunction) {
    return CGameManager::Get(pFile, iLine, pFunction).GetPlayer();
}

CEntity* FindEntity(const base::global::CRntString& sName, const char* pFile, int iLine, const char* pFunction) {
    return CGameManager::Get(pFile, iLine, pFunction).FindEntity(sName);
}

// Answers by reference, so unlike the pointer services there is no null for the caller to test.
CBlackboard& GetGameBlackboard(const char* pFile, int iLine, const char* pFunction) {
    return CGameManager::Get(pFile, iLine, pFunction).GetGameBlackboard();
}

CEntity* GetCamera(const char* pFile, int iLine, const char* pFunction) {
    return CGameManager::Get(pFile, iLine, pFunction).GetCamera();
}

}  // namespace world
