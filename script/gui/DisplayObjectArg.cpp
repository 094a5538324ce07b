// Reading the GUI bindings' object argument.
#include "script/gui/DisplayObjectArg.h"

#include "script/types/DisplayObjectScriptType.h"

GUI::CDisplayObject* GetDisplayObjectArg(lua_State* pState, int iIndex) {
    switch (lua_type(pState, iIndex)) {
        case LUA_TSTRING: return FindDisplayObjectByPath(lua_tostring(pState, iIndex));
        case LUA_TUSERDATA: return CheckDisplayObjectTarget(pState, iIndex);
        default: return nullptr;  // none, nil, a number or any other value: no object
    }
}
