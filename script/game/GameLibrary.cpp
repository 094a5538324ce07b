// The "Game" library's table, gathered from its families.
#include "script/game/GameLibrary.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "script/ScriptBinding.h"

// One line per family (script/game/<Family>Functions.cpp defines
// GetGame<Family>Functions), in the order of the library's table.
#define GAME_SCRIPT_FAMILIES(FAMILY) \
    FAMILY(PlayerEntity)             \
    FAMILY(Component)                \
    FAMILY(Placement)                \
    FAMILY(InputPad)                 \
    FAMILY(Scenario)                 \
    FAMILY(TriggerSpawn)             \
    FAMILY(Progression)              \
    FAMILY(LifeItemMagic)            \
    FAMILY(Camera)                   \
    FAMILY(LoadingFade)              \
    FAMILY(SlomoCutscene)            \
    FAMILY(PlatformDirector)         \
    FAMILY(SoundMusic)               \
    FAMILY(PlayTimePack)             \
    FAMILY(LibraryLanguage)          \
    FAMILY(SaveProfile)              \
    FAMILY(ScreenSettings)           \
    FAMILY(GameModeMenu)             \
    FAMILY(DifficultyExit)           \
    FAMILY(DebugAi)                  \
    FAMILY(PlayerFxPreset)           \
    FAMILY(BossRushKeyboard)         \
    FAMILY(SignInAchievement)

// Each listed name becomes one prototype, so FAMILY(Camera) declares GetGameCameraFunctions(). The
// expansion has to stay outside the unnamed namespace below: declared in there, the getters would
// be different functions with internal linkage, and the family files' definitions would not match
// them.
#define GAME_SCRIPT_DECLARE_FAMILY(name) const luaL_Reg* GetGame##name##Functions();
GAME_SCRIPT_FAMILIES(GAME_SCRIPT_DECLARE_FAMILY)
#undef GAME_SCRIPT_DECLARE_FAMILY

namespace {

// The trailing comma separates the array entries, and the array takes its size from the list. A
// new family therefore needs just its line in GAME_SCRIPT_FAMILIES.
#define GAME_SCRIPT_LIST_FAMILY(name) &GetGame##name##Functions,
constexpr TScriptFamilyRows kFamilies[] = {GAME_SCRIPT_FAMILIES(GAME_SCRIPT_LIST_FAMILY)};
#undef GAME_SCRIPT_LIST_FAMILY

// Registered names that do nothing; they share one function.
constexpr const char* kNoOpNames[] = {"PrintEvents", "FreeCameraAllowed", "StartProfiling", "StopProfiling",
                                      "OpenVey2DemoInStore"};

std::vector<luaL_Reg> BuildTable() {
    std::vector<luaL_Reg> rows;
    for (TScriptFamilyRows pfnRows : kFamilies) {
        // Stops at the family's empty pair without copying it; a copied one would end the joined
        // table early.
        for (const luaL_Reg* pRow = pfnRows(); pRow->name != nullptr; ++pRow) rows.push_back(*pRow);
    }
    for (const char* pszName : kNoOpNames) rows.push_back({pszName, &ScriptNoOp});
#ifndef NDEBUG
    // A name given twice would silently keep the later function.
    for (size_t i = 0; i < rows.size(); ++i) {
        // Has to run before the end pair is added, since strcmp cannot take its null name. Each
        // pair is compared once: for three rows 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < rows.size(); ++j) assert(std::strcmp(rows[i].name, rows[j].name) != 0);
    }
#endif
    rows.push_back({nullptr, nullptr});
    return rows;
}

const std::vector<luaL_Reg>& Table() {
    // Nothing changes the vector after this, so the pointer handed out by data() stays good.
    static const std::vector<luaL_Reg> s_rows = BuildTable();
    return s_rows;
}

}  // namespace

const luaL_Reg* GetGameScriptFunctions() { return Table().data(); }

// Leaves out the closing empty pair, which is a row of the vector but no function.
int GetGameScriptFunctionCount() { return static_cast<int>(Table().size()) - 1; }
