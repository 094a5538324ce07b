// Script state creation, output and panic hooks, shut-down.
#include "game/core/script/ScriptState.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScriptCompile.h"
#include "game/core/script/ScriptHook.h"
#include "game/core/script/ScriptVector.h"

extern "C" {
int luaopen_mime_core(lua_State* pState);
int luaopen_socket_core(lua_State* pState);
}

namespace {

void CrtFree(void* pBlock) { std::free(pBlock); }
void* CrtRealloc(void* pBlock, size_t newSize) { return std::realloc(pBlock, newSize); }

TScriptMessageSink g_pfnMessageSink = nullptr;
TScriptMessageSink g_pfnErrorSink = nullptr;

// Bytes the state holds by its own count, its limit, and whether a block was refused.
size_t g_uScriptBytes = 0;
size_t g_uScriptMemoryLimit = kScriptMemoryLimitBytes;
bool g_bScriptMemoryExhausted = false;

void ScriptErrorLine(const char* pszText) {
    if (g_pfnErrorSink != nullptr) {
        g_pfnErrorSink(pszText);
    } else {
        ScriptMessageLine(pszText);
    }
}

// Replaces the base library's print: every piece goes through the print hook.
int LuaPrint(lua_State* pState) {
    int iCount = lua_gettop(pState);
    lua_getglobal(pState, "tostring");
    for (int i = 1; i <= iCount; ++i) {
        lua_pushvalue(pState, -1);
        lua_pushvalue(pState, i);
        lua_call(pState, 1, 1);
        const char* pszText = lua_tostring(pState, -1);
        if (pszText == nullptr) return luaL_error(pState, "'tostring' must return a string to 'print'");
        if (i > 1) g_pfnLuaPrint("\t");
        // As text: a '%' in it stays as it is.
        g_pfnLuaPrint("%s", pszText);
        lua_pop(pState, 1);
    }
    g_pfnLuaPrint("\n");
    return 0;
}

// Replaces the debug library's interactive prompt: prompt and answers go
// through the error hook; lines are read from the standard input until "cont".
int LuaDebugPrompt(lua_State* pState) {
    for (;;) {
        char szLine[250];
        g_pfnLuaErrorPrint("lua_debug> ");
        if (std::fgets(szLine, sizeof(szLine), stdin) == nullptr || std::strcmp(szLine, "cont\n") == 0) return 0;
        if (luaL_loadbuffer(pState, szLine, std::strlen(szLine), "=(debug command)") != 0 ||
            lua_pcall(pState, 0, 0, 0) != 0) {
            const char* pszError = lua_tostring(pState, -1);
            g_pfnLuaErrorPrint("%s", pszError != nullptr ? pszError : "(error object is not a string)");
            g_pfnLuaErrorPrint("\n");
        }
        lua_settop(pState, 0);
    }
}

// Keeps the templates of a search path that name a system folder: game
// scripts come from the packs, so nothing is looked for beside the data
// ("./?.so") or where the environment points (LUA_PATH, LUA_CPATH).
void SetSystemSearchPath(lua_State* pState, const char* szField, const char* szDefault) {
    luaL_Buffer path;
    luaL_buffinit(pState, &path);
    bool bFirst = true;
    for (const char* p = szDefault; *p != '\0';) {
        const char* pEnd = std::strchr(p, ';');
        const size_t uLength = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        if (uLength > 0 && p[0] == '/') {
            if (!bFirst) luaL_addchar(&path, ';');
            luaL_addlstring(&path, p, uLength);
            bFirst = false;
        }
        p += uLength;
        if (*p == ';') ++p;
    }
    luaL_pushresult(&path);
    lua_setfield(pState, -2, szField);
}

// Opens the standard libraries and the socket cores in their fixed order, as
// luaL_openlibs does (each opener gets its name as its one argument).
void OpenLibraries(lua_State* pState) {
    static const luaL_Reg s_aLibraries[] = {{"", luaopen_base},
                                            {LUA_TABLIBNAME, luaopen_table},
                                            {LUA_STRLIBNAME, luaopen_string},
                                            {LUA_MATHLIBNAME, luaopen_math},
                                            {LUA_LOADLIBNAME, luaopen_package},
                                            {LUA_IOLIBNAME, luaopen_io},
                                            {LUA_OSLIBNAME, luaopen_os},
                                            {LUA_DBLIBNAME, luaopen_debug},
                                            {"mime", luaopen_mime_core},
                                            {"socket", luaopen_socket_core}};
    for (const luaL_Reg& lib : s_aLibraries) {
        lua_pushcfunction(pState, lib.func);
        lua_pushstring(pState, lib.name);
        lua_call(pState, 1, 1);
        // The socket cores of this LuaSocket answer their table without making
        // the global: make it, and its package.loaded entry, as the others have.
        if (lib.name[0] != '\0' && lua_istable(pState, -1)) {
            lua_getglobal(pState, lib.name);
            if (lua_isnil(pState, -1)) {
                lua_pushvalue(pState, -2);
                lua_setglobal(pState, lib.name);
                lua_getfield(pState, LUA_REGISTRYINDEX, "_LOADED");
                lua_getfield(pState, -1, lib.name);
                if (lua_isnil(pState, -1)) {
                    lua_pushvalue(pState, -4);
                    lua_setfield(pState, -3, lib.name);
                }
                lua_pop(pState, 2);
            }
            lua_pop(pState, 1);
        }
        lua_pop(pState, 1);
    }

    lua_pushcfunction(pState, LuaPrint);
    lua_setglobal(pState, "print");

    lua_getglobal(pState, LUA_LOADLIBNAME);
    SetSystemSearchPath(pState, "path", LUA_PATH_DEFAULT);
    SetSystemSearchPath(pState, "cpath", LUA_CPATH_DEFAULT);
    lua_pop(pState, 1);

    lua_getglobal(pState, LUA_OSLIBNAME);
    lua_pushnil(pState);
    lua_setfield(pState, -2, "clock");
    lua_pushnil(pState);
    lua_setfield(pState, -2, "tmpname");
    lua_pop(pState, 1);

    lua_getglobal(pState, LUA_DBLIBNAME);
    lua_pushcfunction(pState, LuaDebugPrompt);
    lua_setfield(pState, -2, "debug");
    lua_pop(pState, 1);
}

void RegisterLibrary(lua_State* pState, const char* pszName, const luaL_Reg* pFunctions) {
    static const luaL_Reg s_empty[] = {{nullptr, nullptr}};
    luaL_register(pState, pszName, pFunctions != nullptr ? pFunctions : s_empty);
    lua_pop(pState, 1);
}

}  // namespace

lua_State* g_pScriptState = nullptr;
TLuaFreeFn g_pfnLuaFree = CrtFree;
TLuaReallocFn g_pfnLuaRealloc = CrtRealloc;
TLuaPrintFn g_pfnLuaPrint = LuaStdoutPrint;
TLuaPrintFn g_pfnLuaErrorPrint = LuaStderrPrint;

int LuaStdoutPrint(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    int iWritten = std::vfprintf(stdout, pszFormat, args);
    va_end(args);
    return iWritten;
}

int LuaStderrPrint(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    int iWritten = std::vfprintf(stderr, pszFormat, args);
    va_end(args);
    return iWritten;
}

void* LuaAlloc(void*, void* pBlock, size_t oldSize, size_t newSize) {
    if (pBlock == nullptr) oldSize = 0;
    if (newSize == 0) {
        g_pfnLuaFree(pBlock);
        g_uScriptBytes -= oldSize < g_uScriptBytes ? oldSize : g_uScriptBytes;
        return nullptr;
    }
    // Past the limit the script gets "not enough memory" while the arena keeps
    // room for the engine; a refused growth leaves the old block as it was.
    // Once refused, the state may use a small reserve more, so that the
    // program's own calls into it (outside any protected call) still succeed
    // until the game has ended; the scripts themselves are stopped by then.
    const size_t uLimit = g_uScriptMemoryLimit + (g_bScriptMemoryExhausted ? kScriptMemoryReserveBytes : 0);
    if (newSize > oldSize && newSize - oldSize > uLimit - std::min(g_uScriptBytes, uLimit)) {
        g_bScriptMemoryExhausted = true;
        return nullptr;
    }
    void* pResult = g_pfnLuaRealloc(pBlock, newSize);
    if (pResult == nullptr) {
        g_bScriptMemoryExhausted = true;
        return nullptr;
    }
    g_uScriptBytes -= oldSize < g_uScriptBytes ? oldSize : g_uScriptBytes;
    g_uScriptBytes += newSize;
    return pResult;
}

size_t GetScriptMemoryBytes() { return g_uScriptBytes; }

void SetScriptMemoryLimit(size_t uBytes) { g_uScriptMemoryLimit = uBytes; }

bool IsScriptMemoryExhausted() { return g_bScriptMemoryExhausted; }

CLuaLibraryManager* CreateScriptState(bool bPrecompile, const base::global::CRntString& sFolderList) {
    if (g_pScriptState != nullptr) return CLuaLibraryManager::GetInstance();  // made already

    g_pfnLuaRealloc = base::mem::LuaMemRealloc;
    g_pfnLuaFree = base::mem::LuaMemFree;
    g_uScriptBytes = 0;
    g_bScriptMemoryExhausted = false;
    lua_State* pState = lua_newstate(LuaAlloc, nullptr);
    if (pState == nullptr) return nullptr;  // no memory
    g_pScriptState = pState;
    g_pfnLuaPrint = ScriptOutput;
    g_pfnLuaErrorPrint = ScriptErrorOutput;
    lua_atpanic(pState, ScriptPanic);

    OpenLibraries(pState);
    InstallScriptHook(pState);
    RegisterVectorScriptType(pState);

    const SScriptApiTables& tables = GetScriptApiTables();
    if (tables.pfnRegisterEntityScriptType != nullptr) tables.pfnRegisterEntityScriptType();
    if (tables.pfnRegisterDisplayObjectScriptType != nullptr) tables.pfnRegisterDisplayObjectScriptType();

    RegisterLibrary(pState, "Game", tables.pGame);
    RegisterLibrary(pState, "Blackboard", tables.pBlackboard);
    RegisterLibrary(pState, "VolatileBlackboard", tables.pVolatileBlackboard);
    RegisterLibrary(pState, "ProfileBlackboard", tables.pProfileBlackboard);
    RegisterLibrary(pState, "GUI", tables.pGUI);

    if (bPrecompile) PrecompileScriptFolders(sFolderList);
    return CLuaLibraryManager::GetInstance();
}

void StepScriptCollector() {
    if (g_pScriptState != nullptr) lua_gc(g_pScriptState, LUA_GCSTEP, 0);
}

void DestroyScriptState() {
    CLuaLibraryManager::DestroyInstance();
    if (g_pScriptState != nullptr) {
        LuaForgetDeferredPushError(g_pScriptState);
        lua_close(g_pScriptState);
    }
    g_pScriptState = nullptr;
}

int ScriptOutput(const char* pszFormat, ...) {
    if (pszFormat == nullptr || pszFormat[0] == '\n') return 0;
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    int iWritten = std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (iWritten < 0) return iWritten;
    ScriptMessageLine(szText);
    return static_cast<int>(std::strlen(szText));
}

int ScriptErrorOutput(const char* pszFormat, ...) {
    if (pszFormat == nullptr || pszFormat[0] == '\n') return 0;
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    int iWritten = std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (iWritten < 0) return iWritten;
    ScriptErrorLine(szText);
    return static_cast<int>(std::strlen(szText));
}

int ScriptPanic(lua_State* pState) {
    // Reading the message must not raise again: an error here would re-enter the panic.
    const char* pszText = lua_tostring(pState, -1);
    ScriptErrorLine(pszText != nullptr ? pszText : "(error object is not a string)");
    return 0;
}

void ScriptMessageLine(const char* pszText) {
    if (g_pfnMessageSink != nullptr) g_pfnMessageSink(pszText);
}

TScriptMessageSink SetScriptMessageSink(TScriptMessageSink pfnSink) {
    TScriptMessageSink pfnOld = g_pfnMessageSink;
    g_pfnMessageSink = pfnSink;
    return pfnOld;
}

TScriptMessageSink SetScriptErrorSink(TScriptMessageSink pfnSink) {
    TScriptMessageSink pfnOld = g_pfnErrorSink;
    g_pfnErrorSink = pfnSink;
    return pfnOld;
}

void ReportScriptError(lua_State* pState) {
    if (lua_gettop(pState) == 0) return;
    if (lua_isnil(pState, -1)) {
        lua_pop(pState, 1);
        return;
    }
    const char* pszText = lua_tostring(pState, -1);
    g_pfnLuaErrorPrint("%s\n", pszText != nullptr ? pszText : "(error object is not a string)");
    lua_pop(pState, 1);
}
