// Script functions as GUI event handlers.
#include "gui/core/LuaFunctionEventHandler.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptState.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIEvent.h"

namespace GUI {

CLuaFunctionEventHandler::~CLuaFunctionEventHandler() { base::mem::Delete(m_pFunction); }

void CLuaFunctionEventHandler::HandleEvent(SGUIEvent& event) {
    lua_State* pState = g_pScriptState;
    // Without a script state (tools, tests without scripts) no function runs.
    if (m_pFunction == nullptr || pState == nullptr) return;
    const char* pszName = GetGUIEventName(event.m_iType);
    // Pushes the function; false when it no longer exists.
    if (!m_pFunction->IsValid()) return;
    GetDisplayObjectScriptValues().PushDisplayObject(pState, event.GetTarget());
    lua_pushstring(pState, pszName);
    LuaPushProps(pState, event.GetProps());
    // The function may destroy the target, and this handler with it: nothing of
    // this object is touched after the call.
    if (lua_pcall(pState, 3, 1, 0) != 0) {
        char szError[kLuaErrorTextSize];
        LuaCopyErrorText(pState, szError);
        lua_pop(pState, 1);
        const CDisplayObject* pTarget = event.GetTarget();
        LOG_DEBUG("gui", "Handler of \"%s\" on '%s' failed: %s", pszName,
                  pTarget != nullptr ? pTarget->GetName().CStr() : "[DESTROYED_DISPLAY_OBJECT]", szError);
        return;
    }
    // Nil (or nothing) stops the event, and so does a value that reads as a non-zero number.
    if (lua_isnil(pState, -1) || (lua_isnumber(pState, -1) && lua_tonumber(pState, -1) != 0)) event.m_bStopped = true;
    lua_pop(pState, 1);
}

}  // namespace GUI
