// The game manager with its modes, the real GUI and its message manager
// (ModesTest), and the helpers the HUD, binding and message tests share.
#pragma once

#include <cstring>
#include <string>

#include <lua.hpp>

#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "tests/game/flow/modes/ModesTestSupport.h"

class GuiGameTest : public ModesTest {
protected:
    GUI::CGUIManager* GUI() const { return GUI::CGUIManager::GetInstance(); }
    GUI::CMessageManager* Messages() const { return GUI::CGUIManager::FindMessageManager(); }
    // Calls the script method with a record of the letters and the values.
    template <class... Args>
    int Call(GUI::CDisplayObject* pObject, const char* szMethod, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        if constexpr (sizeof...(Args) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        return pObject->CallScriptMethod(base::global::CRntString(szMethod), &args, g_pScriptState);
    }
    // The script's value of the expression as text ("nil" for none).
    std::string Eval(const char* szExpression) {
        std::string sChunk = std::string("return tostring(") + szExpression + ")";
        if (luaL_dostring(g_pScriptState, sChunk.c_str()) != 0) {
            std::string sError = lua_tostring(g_pScriptState, -1);
            lua_pop(g_pScriptState, 1);
            return sError;
        }
        std::string sValue = lua_tostring(g_pScriptState, -1);
        lua_pop(g_pScriptState, 1);
        return sValue;
    }
};
