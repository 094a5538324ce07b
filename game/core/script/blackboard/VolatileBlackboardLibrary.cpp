// The volatile blackboard's script functions.
#include "game/core/script/blackboard/VolatileBlackboardLibrary.h"

#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/script/blackboard/BlackboardScriptFunctions.h"

namespace {

// Binds the shared blackboard functions to the volatile blackboard for scripts, fetching the board
// anew at each call so that a changed or missing one is noticed. Control goes from the table
// through a wrapper to the shared function, which pushes the results and answers their count.
int ExistsProps(lua_State* pState) { return BlackboardExistsProps(pState, GetScriptVolatileBlackboard()); }
int ExistsProp(lua_State* pState) { return BlackboardExistsProp(pState, GetScriptVolatileBlackboard()); }
int GetProp(lua_State* pState) { return BlackboardGetProp(pState, GetScriptVolatileBlackboard()); }
int SetProp(lua_State* pState) { return BlackboardSetProp(pState, GetScriptVolatileBlackboard()); }
int Reset(lua_State* pState) { return BlackboardReset(pState, GetScriptVolatileBlackboard()); }
int Log(lua_State* pState) { return BlackboardLog(pState, GetScriptVolatileBlackboard()); }

}  // namespace

const luaL_Reg* GetVolatileBlackboardFunctions() {
    // Offers neither Load nor ResetWithExceptionList, which the profile library has; a script
    // finds nil under those names. A new function needs its entry before the closing null pair.
    static const luaL_Reg s_aFunctions[] = {{"ExistsProps", ExistsProps},
                                            {"ExistsProp", ExistsProp},
                                            {"GetProp", GetProp},
                                            {"SetProp", SetProp},
                                            {"Reset", Reset},
                                            {"Log", Log},
                                            {nullptr, nullptr}};
    return s_aFunctions;
}
