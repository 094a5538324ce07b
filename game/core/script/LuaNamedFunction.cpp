// Function handles that name a global function.
#include "game/core/script/LuaNamedFunction.h"

#include <cstdarg>

#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"

// Resolves the stored dotted name anew at each use, so a handle follows a global that is
// reassigned later; when IsValid answers true the function stays on the stack for the caller to
// take off.
bool CLuaNamedFunction::IsValid() { return LuaPushDottedFunction(m_pState, m_sName.GetText()); }

bool CLuaNamedFunction::Call(CProps* pResult, const char* pszLetters, ...) {
    if (!LuaPushDottedFunction(m_pState, m_sName.GetText())) return false;
    va_list args;
    va_start(args, pszLetters);
    int iArgs = LuaPushResultsDeferred(m_pState, pszLetters, args);
    va_end(args);
    char szError[kLuaErrorTextSize];
    return LuaCallForProps(m_pState, iArgs, szError, pResult);
}
