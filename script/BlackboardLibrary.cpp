// The "Blackboard" library's functions, over the shared blackboard functions.
#include "script/BlackboardLibrary.h"

#include <cstring>

#include "game/core/script/LuaArgs.h"
#include "game/core/script/blackboard/BlackboardScriptFunctions.h"
#include "game/flow/GameManager.h"

namespace {

// Forwards each script call to a shared blackboard function together with the board it works on,
// and returns that function's result count to Lua. The board is fixed per function, except in Log,
// which picks it by name. Boards are looked up through the game manager on every call, so no
// pointer is kept between calls.
CBlackboard* Current() { return &CGameManager::Get().GetGameBlackboard(); }
CBlackboard* SaveData() { return &CGameManager::Get().GetSaveDataBlackboard(); }

int AddPackage(lua_State* pState) { return BlackboardAddPackage(pState, SaveData()); }
int SetDefaultPackage(lua_State* pState) { return BlackboardSetDefaultPackage(pState, SaveData()); }
int Load(lua_State* pState) { return BlackboardLoad(pState, SaveData()); }
int ExistsProps(lua_State* pState) { return BlackboardExistsProps(pState, Current()); }
int ExistsProp(lua_State* pState) { return BlackboardExistsProp(pState, Current()); }
int GetProp(lua_State* pState) { return BlackboardGetProp(pState, Current()); }
int SetProp(lua_State* pState) { return BlackboardSetProp(pState, Current()); }
int Reset(lua_State* pState) { return BlackboardReset(pState, Current()); }
int ResetWithExceptionList(lua_State* pState) { return BlackboardResetWithExceptionList(pState, Current()); }

// Log (kind): "savedata", "checkpoint" or "current", exactly; another name lists nothing.
int Log(lua_State* pState) {
    // Points at text owned by Lua, good only while the argument is on the stack, so it is used
    // within this call and not kept.
    const char* pszKind = nullptr;
    if (!LuaReadArgs(pState, "s", &pszKind)) return 0;
    CGameManager& manager = CGameManager::Get();
    CBlackboard* pBlackboard = nullptr;
    if (std::strcmp(pszKind, "savedata") == 0) {
        pBlackboard = &manager.GetSaveDataBlackboard();
    } else if (std::strcmp(pszKind, "checkpoint") == 0) {
        pBlackboard = &manager.GetCheckpointBlackboard();
    } else if (std::strcmp(pszKind, "current") == 0) {
        pBlackboard = &manager.GetGameBlackboard();
    }
    // The pointer is still null here when no name matched, so BlackboardLog has to accept null.
    return BlackboardLog(pState, pBlackboard);
}

// The empty pair ends the list for whoever walks it, so new rows go above it.
constexpr luaL_Reg kRows[] = {{"AddPackage", AddPackage},
                              {"SetDefaultPackage", SetDefaultPackage},
                              {"Load", Load},
                              {"ExistsProps", ExistsProps},
                              {"ExistsProp", ExistsProp},
                              {"GetProp", GetProp},
                              {"SetProp", SetProp},
                              {"Reset", Reset},
                              {"ResetWithExceptionList", ResetWithExceptionList},
                              {"Log", Log},
                              {nullptr, nullptr}};

}  // namespace

// The table is a constant with static lifetime, so the pointer stays valid for the whole run.
const luaL_Reg* GetBlackboardScriptFunctions() { return kRows; }
