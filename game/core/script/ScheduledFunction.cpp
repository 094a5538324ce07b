// Scheduled script calls.
#include "game/core/script/ScheduledFunction.h"

#include <cstdio>

#include "base/global/StringAllocCountPause.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"

// Keeps one delayed script call together with all it needs, and runs it on the shared script
// state. The object owns its handle and its block from construction to destruction. Call gets the
// function onto the script stack, rebuilds the arguments by walking the format and looking up each
// value by its letter's position, and then makes a protected call. It neither reads nor changes
// the delay, so whoever holds the object counts that down and decides when to call.
CScheduledFunction::CScheduledFunction(int32_t iId, bool bPersistent, bool bRunsWhilePaused, float fDelay,
                                       ILuaFunction* pFunction, const base::global::CRntString& sFormat,
                                       CProps* pParams)
    : m_iId(iId),
      m_bPersistent(bPersistent),
      m_bRunsWhilePaused(bRunsWhilePaused),
      m_fDelay(fDelay),
      m_pFunction(pFunction),
      m_sFormat(sFormat),
      m_pParams(pParams) {}

CScheduledFunction::~CScheduledFunction() {
    base::mem::Delete(m_pParams);
    m_pParams = nullptr;
    base::mem::Delete(m_pFunction);
    m_pFunction = nullptr;
}

void CScheduledFunction::Call() {
    lua_State* pState = g_pScriptState;
    // A call made without a function, or run after the script state went: nothing to call.
    if (m_pFunction == nullptr || pState == nullptr) return;
    // The code below relies on a true answer leaving the function on top of the stack: the
    // arguments are pushed above it and lua_pcall expects it beneath them.
    if (!m_pFunction->IsValid()) {
        LOG_WARN("script", "scheduled function '%s' not found; the call is dropped", m_pFunction->GetName());
        return;
    }
    // A script may store any number of values: make room for them first.
    int iPushes = 0;
    // Counts only the letters that push a value, the same four as in the switch below; a new
    // letter must be added in both places.
    for (const char* p = m_sFormat.CStr(); *p != '\0'; ++p) {
        if (*p == 'b' || *p == 'f' || *p == 'i' || *p == 's') ++iPushes;
    }
    if (!lua_checkstack(pState, iPushes + 1)) {
        // Takes the function off again, as no call will consume it.
        lua_pop(pState, 1);
        LOG_DEBUG("script", "scheduled function '%s' has too many values (%d)", m_pFunction->GetName(), iPushes);
        return;
    }
    int iArgs = 0;
    {
        // The pause ends with this block, before the script itself runs.
        base::global::CStringAllocCountPause pause;
        // Must number the letters as FillValues does, unknown ones included, or the names would
        // not match. For "bxs" the arguments are Param1 and Param3, and iArgs ends at 2.
        int iPosition = 0;
        for (const char* p = m_sFormat.CStr(); *p != '\0'; ++p) {
            char szName[32];
            std::snprintf(szName, sizeof(szName), "Param%d", ++iPosition);
            base::global::CRntString sName(szName);
            switch (*p) {
                case 'b': {
                    // This default is what the script receives when there is no block.
                    bool bValue = false;
                    if (m_pParams != nullptr) m_pParams->GetBool(sName, bValue);
                    lua_pushboolean(pState, bValue);
                    break;
                }
                case 'f': {
                    float fValue = 0.0f;
                    if (m_pParams != nullptr) m_pParams->GetFloat(sName, fValue);
                    lua_pushnumber(pState, static_cast<lua_Number>(fValue));
                    break;
                }
                case 'i': {
                    int32_t iValue = 0;
                    if (m_pParams != nullptr) m_pParams->GetInt(sName, iValue);
                    lua_pushnumber(pState, static_cast<lua_Number>(iValue));
                    break;
                }
                case 's': {
                    const char* pszText = nullptr;
                    if (m_pParams != nullptr && m_pParams->GetStringPtr(sName, pszText, false) && pszText != nullptr) {
                        lua_pushstring(pState, pszText);
                    } else {
                        // A missing text still fills its place with nil, so the arguments after it
                        // do not shift.
                        lua_pushnil(pState);
                    }
                    break;
                }
                default: continue;
            }
            ++iArgs;
        }
    }
    // Function and arguments are consumed either way, and one value is left: the result or the
    // error. The single pop at the end therefore serves both outcomes.
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        char szError[kLuaErrorTextSize];
        LuaCopyErrorText(pState, szError);
        LOG_WARN("script", "scheduled function '%s' failed: %s", m_pFunction->GetName(), szError);
    }
    lua_pop(pState, 1);
}
