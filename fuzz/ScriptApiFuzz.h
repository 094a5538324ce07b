// What the script libraries' fuzz target and its seed builder share: the
// program's tables, the functions the target may call and their order.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <lua.hpp>

#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "game/core/script/blackboard/VolatileBlackboardLibrary.h"
#include "script/ScriptApi.h"

namespace fuzz {

// A library the target calls into: its rows, and those not excluded in table order.
struct SScriptApiLibrary {
    const char* pszName;
    const luaL_Reg* pRows;
    std::vector<const luaL_Reg*> callable;
};

// Names never called: they end the program or write saves or achievements.
inline constexpr const char* kScriptApiExcluded[] = {
    // Ending the program.
    "RequestExit",
    // Saves, profiles and settings files; the save-data device's reads and waits too.
    "SaveGame", "SaveNewGame", "SaveProfile", "SaveDataToNewDevice", "InitSaveData", "CommitSaveDataDeviceSelection",
    "DeleteProfile", "CreateProfile", "SaveScreenCfg", "SaveGraphicsCfg", "SaveKeyboardCfg", "LoadProfile", "LoadGame",
    "LoadChapter", "LoadGameDataTo", "LoadGameDataPackage", "LoadGameFromAssets", "LoadGameFromAssetsWithoutLoad",
    "RetrieveSlotsInfo", "SetSaveDataDummyMode",
    // Achievements.
    "InitAchievements", "UnlockAchievement", "PrintAchievements", "SteamClearAchievements"};

inline bool IsScriptApiExcluded(const char* pszName) {
    for (const char* pszExcluded : kScriptApiExcluded) {
        if (std::strcmp(pszExcluded, pszName) == 0) return true;
    }
    return false;
}

// The tables the program registers (the script API's and the blackboards').
inline SScriptApiTables ScriptApiProgramTables() {
    SScriptApiTables tables;
    AddScriptApiTables(tables);
    tables.pProfileBlackboard = GetProfileBlackboardFunctions();
    tables.pVolatileBlackboard = GetVolatileBlackboardFunctions();
    return tables;
}

// The non-empty libraries of the tables in the order "Game", "Blackboard",
// "VolatileBlackboard", "ProfileBlackboard", "GUI"; a call's first input byte
// picks one by its position, the next two its function among the callable.
inline std::vector<SScriptApiLibrary> ScriptApiLibraries(const SScriptApiTables& tables) {
    std::vector<SScriptApiLibrary> libraries;
    const SScriptApiLibrary all[] = {{"Game", tables.pGame, {}},
                                     {"Blackboard", tables.pBlackboard, {}},
                                     {"VolatileBlackboard", tables.pVolatileBlackboard, {}},
                                     {"ProfileBlackboard", tables.pProfileBlackboard, {}},
                                     {"GUI", tables.pGUI, {}}};
    for (const SScriptApiLibrary& library : all) {
        if (library.pRows == nullptr) continue;
        SScriptApiLibrary kept{library.pszName, library.pRows, {}};
        for (const luaL_Reg* pRow = library.pRows; pRow->name != nullptr; ++pRow) {
            if (!IsScriptApiExcluded(pRow->name)) kept.callable.push_back(pRow);
        }
        if (!kept.callable.empty()) libraries.push_back(kept);
    }
    return libraries;
}

// Argument kinds of the input (one byte each, some followed by bytes of their own).
enum EScriptApiArgument : uint8_t {
    E_ARG_NIL = 0,
    E_ARG_FALSE = 1,
    E_ARG_TRUE = 2,
    E_ARG_SMALL_INT = 3,  // + 1 signed byte
    E_ARG_NAN = 4,
    E_ARG_HUGE = 5,      // + 1 byte: odd positive
    E_ARG_INFINITY = 6,  // + 1 byte: odd positive
    E_ARG_TEXT = 7,      // + length byte (below 32) + bytes
    E_ARG_TABLE = 8,     // + a text as E_ARG_TEXT
    E_ARG_VECTOR = 9,    // + 1 signed byte
    E_ARG_DEAD_ENTITY = 10,
    E_ARG_LIVE_ENTITY = 11,
    E_ARG_FUNCTION = 12,
    E_ARG_INT32 = 13,  // + 4 bytes, high first
    E_ARG_EMPTY_TABLE = 14,
    E_ARG_TABLE_KEY = 15,       // a table whose key is a table
    E_ARG_DISPLAY_OBJECT = 16,  // a handle of the world's label (or of the root)
    E_ARG_DEAD_DISPLAY_OBJECT = 17,
    E_ARG_KIND_COUNT = 18
};

}  // namespace fuzz
