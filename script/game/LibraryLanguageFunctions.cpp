// The "Game" family of the script libraries, the data-file query and the
// language: libraries go through the library manager, the texts and the
// language through the literal table (made on first use).
#include <cstdint>
#include <ctime>

#include <lua.hpp>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/SFileInfo.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/types/Props.h"
#include "game/flow/literals/LiteralTable.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;

namespace {

// Runs a script file straight away and hands nothing back. As in the other functions here, the
// format text tells the reader which arguments to expect, and a failed read ends the call with 0,
// the count of results Lua is to take.
int GameDoFile(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    // Run once, as no library: no entry is made and no "main" runs.
    CLuaLibraryManager::GetInstance()->DoFile(ScriptText(pszPath), CRntString(""), false, false);
    return 0;
}

int GameImportLibrary(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    CLuaLibraryManager::GetInstance()->ImportLibrary(ScriptText(pszPath));
    return 0;
}

int GameImportLibraryWithName(lua_State* pState) {
    const char* pszPath = nullptr;
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszPath, &pszName)) return 0;
    // The script gives path then name, but the manager takes name then path, so the two are
    // swapped here: ("lib/a.lua", "a") arrives as "a", "lib/a.lua". Both are texts, so the
    // compiler would not notice a wrong order.
    CLuaLibraryManager::GetInstance()->ImportLibraryWithName(ScriptText(pszName), ScriptText(pszPath), true);
    return 0;
}

// Takes the library's name, where the import functions take a path.
int GameReleaseLibrary(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    CLuaLibraryManager::GetInstance()->ReleaseLibrary(ScriptText(pszName));
    return 0;
}

int GameReleaseAllLUALibraries(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CLuaLibraryManager::GetInstance()->ReleaseAllLibraries();
    return 0;
}

int GameLogLUALibraries(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CLuaLibraryManager::GetInstance()->LogLibraries();
    return 0;
}

// Importing every loaded library again by its name finds each still loaded, so
// nothing runs again; the answer is false.
int GameReloadLuaScripts(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // Pushes an explicit false, so a script gets a boolean here and not an absent result.
    return LuaPushResults(pState, "b", 0);
}

// "Exists"; for a file found also "Size" (bytes) and "TimeFromLastModification" (seconds).
int GameGetFileInfo(lua_State* pState) {
    const char* pszPath = nullptr;
    if (!LuaReadArgs(pState, "s", &pszPath)) return 0;
    // Without a file manager this record is read just as it was constructed, so a fresh SFileInfo
    // has to mean "not found".
    base::file::SFileInfo info;
    // The file manager may not be made (a script run outside the game): no file is found.
    if (base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr()) {
        // The flags ask for the two values read further down; an entry added to the table needs
        // its own flag here.
        pFiles->GetInfo(base::file::CPath(ScriptText(pszPath)), info,
                        base::file::E_FILEINFO_SIZE | base::file::E_FILEINFO_MODIFICATION_TIME);
    }
    // "Exists" is set on both paths, the other two only for a file found, so a script should test
    // "Exists" before it calculates with them.
    CProps table;
    table.SetBool(CRntString("Exists"), info.m_bExists);
    if (info.m_bExists) {
        // A float holds whole numbers exactly up to 16,777,216; larger sizes may come out rounded.
        table.SetFloat(CRntString("Size"), static_cast<float>(info.m_uSize));
        // The difference is taken in 64-bit integers and only then narrowed. Present-day clock
        // values are so large that neighbouring floats lie 128 seconds apart, so converting first
        // would lose short ages: 1,700,000,090 - 1,700,000,000 gives 90 this way. A file stamped
        // later than the clock gives a negative age.
        const int64_t iNow = static_cast<int64_t>(std::time(nullptr));
        table.SetFloat(CRntString("TimeFromLastModification"),
                       static_cast<float>(static_cast<double>(iNow - info.m_iModificationTime)));
    }
    return LuaPushResults(pState, "t", &table);
}

int GameGetCurrentLanguage(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // The table holds the language as a number; the static lookup turns it into the text that
    // scripts see.
    const int32_t iLanguage = CLiteralTable::GetInstance()->GetCurrentLanguage();
    return LuaPushResults(pState, "s", CLiteralTable::GetLanguageName(iLanguage));
}

int GameGetCurrentLanguageSuffix(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    const int32_t iLanguage = CLiteralTable::GetInstance()->GetCurrentLanguage();
    return LuaPushResults(pState, "s", CLiteralTable::GetLanguageSuffix(iLanguage));
}

int GameSetCurrentLanguage(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    CLiteralTable::GetInstance()->SetCurrentLanguage(ScriptText(pszName));
    return 0;
}

int GameGetLiteral(lua_State* pState) {
    const char* pszKey = nullptr;
    if (!LuaReadArgs(pState, "s", &pszKey)) return 0;
    // The local owns the text while the raw pointer from CStr() is being pushed.
    const CRntString sText = CLiteralTable::GetInstance()->GetLiteral(ScriptText(pszKey));
    return LuaPushResults(pState, "s", sText.CStr());
}

// Pairs the name a script calls with its function. The null pair ends the list, so new rows go
// above it.
constexpr luaL_Reg kRows[] = {{"DoFile", GameDoFile},
                              {"ImportLibrary", GameImportLibrary},
                              {"ImportLibraryWithName", GameImportLibraryWithName},
                              {"ReleaseLibrary", GameReleaseLibrary},
                              {"ReleaseAllLUALibraries", GameReleaseAllLUALibraries},
                              {"LogLUALibraries", GameLogLUALibraries},
                              {"ReloadLuaScripts", GameReloadLuaScripts},
                              {"GetFileInfo", GameGetFileInfo},
                              {"GetCurrentLanguage", GameGetCurrentLanguage},
                              {"GetCurrentLanguageSuffix", GameGetCurrentLanguageSuffix},
                              {"SetCurrentLanguage", GameSetCurrentLanguage},
                              {"GetLiteral", GameGetLiteral},
                              {nullptr, nullptr}};

}  // namespace

// The array has static storage, so the pointer stays valid after the return; the caller finds the
// end by the null pair.
const luaL_Reg* GetGameLibraryLanguageFunctions() { return kRows; }
