// The profile blackboard's script functions.
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"

#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/script/blackboard/BlackboardScriptFunctions.h"

namespace {

// Binds the shared blackboard functions to the profile blackboard for scripts. Each wrapper asks
// for the board anew at its call, so a board replaced between two calls is picked up and a missing
// one arrives as null, which the shared functions handle. The wrappers stay in the unnamed
// namespace because the volatile library uses the same names.
int Load(lua_State* pState) { return BlackboardLoad(pState, GetScriptProfileBlackboard()); }
int ExistsProps(lua_State* pState) { return BlackboardExistsProps(pState, GetScriptProfileBlackboard()); }
int ExistsProp(lua_State* pState) { return BlackboardExistsProp(pState, GetScriptProfileBlackboard()); }
int GetProp(lua_State* pState) { return BlackboardGetProp(pState, GetScriptProfileBlackboard()); }
int SetProp(lua_State* pState) { return BlackboardSetProp(pState, GetScriptProfileBlackboard()); }
int ResetWithExceptionList(lua_State* pState) {
    return BlackboardResetWithExceptionList(pState, GetScriptProfileBlackboard());
}
int Log(lua_State* pState) { return BlackboardLog(pState, GetScriptProfileBlackboard()); }

}  // namespace

// Has a name of its own and external linkage because the game table registers it too.
int ProfileBlackboardReset(lua_State* pState) { return BlackboardReset(pState, GetScriptProfileBlackboard()); }

const luaL_Reg* GetProfileBlackboardFunctions() {
    // Static, because the caller gets a pointer to it. The null pair must stay last: registration
    // reads entries until it meets one.
    static const luaL_Reg s_aFunctions[] = {{"Load", Load},
                                            {"ExistsProps", ExistsProps},
                                            {"ExistsProp", ExistsProp},
                                            {"GetProp", GetProp},
                                            {"SetProp", SetProp},
                                            {"Reset", ProfileBlackboardReset},
                                            {"ResetWithExceptionList", ResetWithExceptionList},
                                            {"Log", Log},
                                            {nullptr, nullptr}};
    return s_aFunctions;
}
