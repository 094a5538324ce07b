// Calls of global script functions by dotted name.
#include "game/core/script/ScriptCall.h"

#include <cstdarg>
#include <cstring>

#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptState.h"

namespace {

// The name without its spaces, in a buffer of the caller's or, when too
// small, one allocated for it (freed by the destructor).
class CSpacelessName {
public:
    explicit CSpacelessName(const char* pszName) {
        size_t length = std::strlen(pszName);
        m_pszText = length < sizeof(m_szLocal)
                        ? m_szLocal
                        : static_cast<char*>(base::mem::MemAlloc(length + 1, 0, base::mem::E_ALLOC_LUA));
        if (m_pszText == nullptr) return;  // no memory: no name
        char* pOut = m_pszText;
        for (const char* p = pszName; *p != '\0'; ++p) {
            if (*p != ' ') *pOut++ = *p;
        }
        *pOut = '\0';
    }
    ~CSpacelessName() {
        if (m_pszText != nullptr && m_pszText != m_szLocal) base::mem::MemFree(m_pszText);
    }
    CSpacelessName(const CSpacelessName&) = delete;
    CSpacelessName& operator=(const CSpacelessName&) = delete;

    // The name without spaces, or null when memory ran out.
    const char* GetText() const { return m_pszText; }

private:
    char m_szLocal[256];
    char* m_pszText;
};

// Resolves, pushes the arguments and calls with one result; *pbRan tells
// whether the function ran without a script error. The answer is the merge's
// (true when there is nothing to merge), false when it did not run.
bool CallDotted(const char* pszName, CProps* pResult, const char* pszFormat, va_list args, bool* pbRan) {
    *pbRan = false;
    lua_State* pState = g_pScriptState;
    // No script state (tools, tests without scripts), or an empty name from data: nothing runs.
    if (pState == nullptr || pszName == nullptr) return false;
    int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, pszName)) return false;
    int iArgs = LuaPushResultsDeferred(pState, pszFormat, args);
    LuaRaiseDeferredPushError(pState, iArgs);
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        // The caller sees a false result; the user sees the script's message.
        ReportScriptError(pState);
        lua_settop(pState, iTop);
        return false;
    }
    *pbRan = true;
    bool bResult = pResult != nullptr ? LuaTableToProps(pState, pResult, -1) : true;
    lua_settop(pState, iTop);
    return bResult;
}

// CallDotted on the name without its spaces.
bool CallSpaceless(const char* pszName, CProps* pResult, const char* pszFormat, va_list args, bool* pbRan) {
    *pbRan = false;
    if (pszName == nullptr) return false;  // an empty name from data calls nothing
    CSpacelessName name(pszName);
    if (name.GetText() == nullptr) return false;  // no memory
    return CallDotted(name.GetText(), pResult, pszFormat, args, pbRan);
}

}  // namespace

bool CallLuaFunctionUnchecked(const char* pszName, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    bool bRan = false;
    CallDotted(pszName, nullptr, pszFormat, args, &bRan);
    va_end(args);
    return bRan;
}

void CallLuaFunctionByNameUnchecked(const char* pszName, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    bool bRan = false;
    CallSpaceless(pszName, nullptr, pszFormat, args, &bRan);
    va_end(args);
}

bool CallLuaFunctionWithResultsUnchecked(const char* pszName, CProps* pResult, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    bool bRan = false;
    bool bStored = CallSpaceless(pszName, pResult, pszFormat, args, &bRan);
    va_end(args);
    return bRan && bStored;
}

void CallLuaFunctionIntoPropsUnchecked(const char* pszName, CProps* pResult, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    bool bRan = false;
    CallSpaceless(pszName, pResult, pszFormat, args, &bRan);
    va_end(args);
}
