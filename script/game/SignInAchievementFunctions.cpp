// The "Game" family of the main menu's sign-in (the pad that pressed start
// signs its user in) and of the achievements: sign-out, the start-up of the
// achievement manager, unlocks and the debug listing.
#include <lua.hpp>

#include "game/core/script/LuaArgs.h"
#include "script/ScriptBinding.h"
#include "services/achievements/AchievementManager.h"
#include "services/signin/SignInManager.h"

namespace {

// The pad's user signs in online; the named function hears every later state
// change. The answer is true, also when the arguments do not read.
int GameOnMainMenuPressStart(lua_State* pState) {
    int32_t iPad = 0;
    const char* pszCallback = nullptr;
    if (!LuaReadArgs(pState, "is", &iPad, &pszCallback)) return LuaPushResults(pState, "b", 1);
    // A pad index the input manager does not have leaves the user without a device.
    CSignInManager::GetInstance()->SignIn(static_cast<uint32_t>(iPad), ScriptText(pszCallback).CStr());
    return LuaPushResults(pState, "b", 1);
}

int GameSignOut(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CSignInManager::GetInstance()->SignOut();
    return 0;
}

// Starts the achievements' start-up once; the named function runs when it
// ends. The answer is always true.
int GameInitAchievements(lua_State* pState) {
    const char* pszCallback = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCallback)) return LuaPushResults(pState, "b", 1);
    CAchievementManager::GetInstance()->Init(ScriptText(pszCallback).CStr());
    return LuaPushResults(pState, "b", 1);
}

// False before the start-up ended, for an unknown, unavailable or unlocked
// achievement; else the platform's answer.
int GameUnlockAchievement(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return LuaPushResults(pState, "b", 0);
    const bool bUnlocked = CAchievementManager::GetInstance()->UnlockAchievement(ScriptText(pszName).CStr());
    return LuaPushResults(pState, "b", bUnlocked ? 1 : 0);
}

// The debug listing of the achievements; nothing shows on screen.
int GamePrintAchievements(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CAchievementManager::GetInstance()->PrintAchievements();
    return 0;
}

constexpr luaL_Reg kRows[] = {{"OnMainMenuPressStart", GameOnMainMenuPressStart},
                              {"SignOut", GameSignOut},
                              {"InitAchievements", GameInitAchievements},
                              {"UnlockAchievement", GameUnlockAchievement},
                              {"PrintAchievements", GamePrintAchievements},
                              {"ShowAchievements", GamePrintAchievements},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameSignInAchievementFunctions() { return kRows; }
