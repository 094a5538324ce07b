// The "Game" family of scenario loading and scenario control. A load is only
// requested here; the game manager serves the request at a later update.
#include "script/game/ScenarioFunctions.h"

#include <lua.hpp>

#include "engine/facade/Engine.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManagerAccess.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;

namespace {

uint8_t g_uGameRecorderMode = 0;

// The three load requests: player class, level, scenario, start point, then
// fade, teleporter and camera as the binding gives them.
struct SLoadArgs {
    const char* pszLevel = nullptr;
    const char* pszScenario = nullptr;
    const char* pszStartPoint = nullptr;
    const char* pszPlayerClass = nullptr;
    const char* pszTeleporter = nullptr;
    const char* pszCamera = nullptr;
};

void RequestLoad(CGameManager& manager, const SLoadArgs& args, bool bFadeIn) {
    manager.RequestScenarioLoad(ScriptText(args.pszPlayerClass), ScriptText(args.pszLevel),
                                ScriptText(args.pszScenario), ScriptText(args.pszStartPoint), bFadeIn,
                                ScriptText(args.pszTeleporter), ScriptText(args.pszCamera));
}

// LoadScenario and LoadScenarioWithoutFadeIn: "ssss".
int LoadWithFade(lua_State* pState, bool bFadeIn) {
    SLoadArgs args;
    if (!LuaReadArgs(pState, "ssss", &args.pszLevel, &args.pszScenario, &args.pszStartPoint, &args.pszPlayerClass))
        return 0;
    CGameManager* pManager = &CGameManager::Get();
    RequestInGameFirst(*pManager);
    RequestLoad(*pManager, args, bFadeIn);
    return 0;
}

int GameLoadScenario(lua_State* pState) { return LoadWithFade(pState, true); }

int GameLoadScenarioWithoutFadeIn(lua_State* pState) { return LoadWithFade(pState, false); }

// The request waits for "INGAME"; this binding does not ask for it.
int GameLoadScenarioWithTeleporter(lua_State* pState) {
    SLoadArgs args;
    if (!LuaReadArgs(pState, "ssssss", &args.pszLevel, &args.pszScenario, &args.pszStartPoint, &args.pszPlayerClass,
                     &args.pszTeleporter, &args.pszCamera))
        return 0;
    CGameManager* pManager = &CGameManager::Get();
    RequestLoad(*pManager, args, true);
    return 0;
}

int GameDestroyCurrentScenario(lua_State* pState) {
    bool bDestroyPlayer = false;
    if (!LuaReadArgs(pState, "b", &bDestroyPlayer)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    if (bDestroyPlayer) {
        if (CEntity* pPlayer = pManager->GetPlayer()) pPlayer->Destroy();
    }
    // Without E_DESTROY_ENTITIES the player flag changes nothing; it is passed as given.
    pManager->DestroyScenario(CGameManager::E_DESTROY_VOLATILE | CGameManager::E_DESTROY_LEVEL_SCRIPT |
                              CGameManager::E_DESTROY_PLAYER);
    return 0;
}

int GameReloadCurrentScenario(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager* pManager = &CGameManager::Get();
    RequestInGameFirst(*pManager);
    pManager->ReloadCurrentScenario();
    return 0;
}

// The current scenario, or null.
CScenario* CurrentScenario() { return CGameManager::Get().GetScenario(); }

int GameShowScenario(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CScenario* pScenario = CurrentScenario()) pScenario->ShowScenarioScene();
    return 0;
}

int GameHideScenario(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CScenario* pScenario = CurrentScenario()) pScenario->HideScenarioScene();
    return 0;
}

// The flag goes to the engine unchanged: the scene item decides what it means.
int GameHideScenarioItemByName(lua_State* pState) {
    const char* pszName = nullptr;
    bool bFlag = false;
    if (!LuaReadArgs(pState, "sb", &pszName, &bFlag)) return 0;
    CEngine::GetInstance()->SetSceneItemHiddenByName(ScriptText(pszName).CStr(), bFlag);
    return 0;
}

int GameGetAllCombatZones(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    lua_newtable(pState);
    const CGameManager* pManager = &CGameManager::Get();
    const CGameManager::TEntityHash& entities = pManager->GetEntities();
    for (auto* pElement = entities.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CEntity* pEntity = pElement->GetValue();
        if (pEntity == nullptr || team_access::ZoneComponentOf(pEntity) == nullptr) continue;
        const char* pszName = pEntity->GetName().CStr();
        lua_pushstring(pState, pszName);
        lua_pushstring(pState, pszName);
        lua_rawset(pState, -3);
    }
    return 1;
}

int GameDetachAllEntitiesFromPlatforms(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CMovingPlatform::DetachEntitiesFromAllPlatforms();
    return 0;
}

// The text is used as given; the game manager refuses an unsafe path.
int GameSetDefaultPath(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    CGameManager* pManager = &CGameManager::Get();
    pManager->SetDefaultPath(ScriptText(pszPath));
    return 0;
}

// No game recorder exists in this program: the mode's low byte is kept.
int GameSetGameRecorderMode(lua_State* pState) {
    int32_t iMode = 0;
    if (!LuaReadArgs(pState, "i", &iMode)) return 0;
    g_uGameRecorderMode = static_cast<uint8_t>(iMode & 0xFF);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"LoadScenario", GameLoadScenario},
                              {"LoadScenarioWithoutFadeIn", GameLoadScenarioWithoutFadeIn},
                              {"LoadScenarioWithTeleporter", GameLoadScenarioWithTeleporter},
                              {"DestroyCurrentScenario", GameDestroyCurrentScenario},
                              {"ReloadCurrentScenario", GameReloadCurrentScenario},
                              {"ShowScenario", GameShowScenario},
                              {"HideScenario", GameHideScenario},
                              {"HideScenarioItemByName", GameHideScenarioItemByName},
                              {"GetAllCombatZones", GameGetAllCombatZones},
                              {"DetachAllEntitiesFromPlatforms", GameDetachAllEntitiesFromPlatforms},
                              {"SetDefaultPath", GameSetDefaultPath},
                              {"SetGameRecorderMode", GameSetGameRecorderMode},
                              {nullptr, nullptr}};

}  // namespace

uint8_t GetStoredGameRecorderMode() { return g_uGameRecorderMode; }

const luaL_Reg* GetGameScenarioFunctions() { return kRows; }
