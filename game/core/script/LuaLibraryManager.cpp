// The script library registry and the running of script files.
#include "game/core/script/LuaLibraryManager.h"

#include <new>

#include <lua.hpp>

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/core/script/LuaChunk.h"
#include "game/core/script/ScriptCompile.h"
#include "game/core/script/ScriptState.h"

using base::global::CRntString;

namespace {

// One collector step with a 2 KiB step size.
constexpr int kCollectorStep = 2;
constexpr uint32_t kRegistryBuckets = 37;

// Sets a global to nil, one collector step.
void ClearGlobal(const CRntString& sName) {
    lua_State* pState = g_pScriptState;
    // No script state (shut down before the manager), or no name.
    if (pState == nullptr || sName.GetText() == nullptr) return;
    lua_pushnil(pState);
    lua_setglobal(pState, sName.GetText());
}

}  // namespace

CLuaLibraryManager::CLuaLibraryManager() : m_libraries(kRegistryBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CLuaLibraryManager::~CLuaLibraryManager() {
    for (auto* pElement = m_libraries.GetHead(); pElement != nullptr; pElement = pElement->GetNext())
        base::mem::Delete(pElement->GetValue());
    m_libraries.Clear();
}

void CLuaLibraryManager::DestroyInstance() {
    if (s_pInstance == nullptr) return;  // never made, or destroyed already
    s_pInstance->ReleaseAllLibraries();
    ISingleton::DestroyInstance();
}

const CLuaLibraryManager::SLibrary* CLuaLibraryManager::FindLibrary(const CRntString& sName) const {
    auto* pElement = m_libraries.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

int CLuaLibraryManager::ImportLibraryWithName(const CRntString& sName, const CRntString& sPath, bool bCallMain) {
    if (sName.GetText() == nullptr) return 0;          // a path without a library name
    if (m_libraries.Find(sName) != nullptr) return 1;  // imported already

    // The entry exists before the chunk runs: an import of the same name from inside it answers 1.
    SLibrary* pLibrary = base::mem::New<SLibrary>(base::mem::E_ALLOC_LUA);
    PROJECT_GUARD(pLibrary != nullptr, "script", 0);  // no memory
    pLibrary->m_sPath = sPath;
    if (m_libraries.Insert(sName, pLibrary) == nullptr) {
        base::mem::Delete(pLibrary);
        return 0;
    }
    // Copies: the chunk may release the entry while it runs.
    const CRntString sNameCopy(sName);
    const CRntString sPathCopy(sPath);
    if (DoFile(sPathCopy, sNameCopy, true, bCallMain)) return 2;
    ReleaseLibrary(sNameCopy);
    return 0;
}

int CLuaLibraryManager::ImportLibrary(const CRntString& sPath) {
    CRntString sName = GetLibraryName(sPath);
    if (sName.GetLength() == 0) return 0;
    return ImportLibraryWithName(sName, sPath, true);
}

bool CLuaLibraryManager::DoFile(const CRntString& sPath, const CRntString& sName, bool bAsLibrary, bool bCallMain) {
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return false;  // no script state: nothing runs
    CRntString sChunk = GetPrecompiledName(sPath);
    if (sChunk.GetLength() == 0) return false;
    if (!CompileScriptIfNeeded(sPath)) return false;
    IScriptFileAccess* pFiles = GetScriptFileAccess();
    uint8_t* pData = nullptr;
    size_t size = 0;
    if (pFiles == nullptr || !pFiles->ReadWhole(sChunk.GetText(), &pData, &size)) {
        // Data may leave out a script it does not need; the reader is told which one.
        LOG_INFO("script", "no script \"%s\" in the data", sChunk.GetText());
        return false;
    }
    if (size == 0) LOG_WARN("script", "script \"%s\" is empty; nothing of it runs", sChunk.GetText());

    const char* pszName = sName.GetText() != nullptr ? sName.GetText() : "";
    int iTop = lua_gettop(pState);
    if (bAsLibrary) {
        lua_getglobal(pState, pszName);
        bool bNil = lua_isnil(pState, -1);
        lua_pop(pState, 1);
        if (bNil) {
            lua_newtable(pState);
            lua_setglobal(pState, pszName);
        }
    }

    int iError = LuaLoadChunk(pState, pData, size, sChunk.GetText());
    if (iError == 0) iError = lua_pcall(pState, 0, LUA_MULTRET, 0);
    if (iError != 0) ReportScriptError(pState);
    // The chunk's results are not used.
    lua_settop(pState, iTop);
    pFiles->FreeData(pData);

    if (bAsLibrary && bCallMain) {
        lua_getglobal(pState, pszName);
        if (lua_istable(pState, -1)) {
            lua_getfield(pState, -1, "main");
            // An error in main does not undo the import, but it is reported; a
            // library without a main has nothing to run.
            if (!lua_isnil(pState, -1) && lua_pcall(pState, 0, 0, 0) != 0) ReportScriptError(pState);
        }
        lua_settop(pState, iTop);
    }
    return iError == 0;
}

void CLuaLibraryManager::ReleaseLibrary(const CRntString& sName) {
    auto* pElement = m_libraries.Find(sName);
    if (pElement == nullptr) return;  // not imported
    // Unregister first: clearing the global may run script code.
    SLibrary* pLibrary = pElement->GetValue();
    const CRntString sKey(pElement->GetKey());
    m_libraries.RemoveElement(pElement);
    base::mem::Delete(pLibrary);
    ClearGlobal(sKey);
    if (g_pScriptState != nullptr) lua_gc(g_pScriptState, LUA_GCSTEP, kCollectorStep);
}

void CLuaLibraryManager::ReleaseAllLibraries() {
    // Take the names and libraries out first: clearing a global may run script code.
    base::global::CRntList<CRntString> names;
    for (auto* pElement = m_libraries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        names.PushBack(pElement->GetKey());
        base::mem::Delete(pElement->GetValue());
        pElement->GetValue() = nullptr;
    }
    m_libraries.Clear();
    for (const CRntString& sName : names) {
        ClearGlobal(sName);
        if (g_pScriptState != nullptr) lua_gc(g_pScriptState, LUA_GCSTEP, kCollectorStep);
    }
}

void CLuaLibraryManager::LogLibraries() {
    LOG_INFO("script", "%d script libraries", m_libraries.GetCount());
    for (auto* pElement = m_libraries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const SLibrary* pLibrary = pElement->GetValue();
        LOG_INFO("script", "  file %s, library %s", pLibrary != nullptr ? pLibrary->m_sPath.GetText() : "?",
                 pElement->GetKey().GetText());
    }
}
