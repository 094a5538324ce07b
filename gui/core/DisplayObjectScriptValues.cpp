// The installed display-object script values and the null answer.
#include "gui/core/DisplayObjectScriptValues.h"

#include "game/core/script/LuaFunctionCall.h"

namespace GUI {

namespace {

// Without the script type: an object is pushed as nil, a result names none.
class CNullDisplayObjectScriptValues : public IDisplayObjectScriptValues {
public:
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        (void)pObject;
        lua_pushnil(pState);
        return 1;
    }
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        pOut = nullptr;
        if (pszError != nullptr) pszError[0] = '\0';
        if (lua_pcall(pState, iArgs, 1, 0) != 0) LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
};

CNullDisplayObjectScriptValues g_nullValues;
IDisplayObjectScriptValues* g_pValues = &g_nullValues;

}  // namespace

IDisplayObjectScriptValues& GetDisplayObjectScriptValues() { return *g_pValues; }

void SetDisplayObjectScriptValues(IDisplayObjectScriptValues* pValues) {
    g_pValues = pValues != nullptr ? pValues : &g_nullValues;
}

}  // namespace GUI
