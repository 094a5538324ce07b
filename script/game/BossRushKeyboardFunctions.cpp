// The "Game" family of the boss rush (the bosses fought one after another
// against the clock: runs, timer, records, scoreboards, the way back to its
// menu) and of the on-screen text entry the GUI scripts open. Every function
// reaches the boss rush through its getter, which makes it on first use.
#include <lua.hpp>

#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "script/ScriptBinding.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/scoreboards/BossRush.h"
#include "services/scoreboards/ScoreboardManager.h"

namespace {

CBossRush& BossRush() { return *CBossRush::GetInstance(); }

// Status 0; the difficulty (1 to 4) is kept minus one, unclamped: the boss
// rush keeps a value outside 0 to 3 from every record, board and achievement.
int GameResetBossRush(lua_State* pState) {
    int32_t iDifficulty = 0;
    if (!LuaReadArgs(pState, "i", &iDifficulty)) return 0;
    BossRush().Reset(iDifficulty);
    return 0;
}

int GameGetBossRushInfo(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CProps info;
    BossRush().GetBossRushInfo(info);
    return LuaPushResults(pState, "t", &info);
}

// The named function hears the update's end once ("i"); the answer is true at once.
int GameUpdateBossRushScoreboards(lua_State* pState) {
    const char* pszCallback = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCallback)) return 0;
    BossRush().RequestScoreboardUpdateForScript(ScriptText(pszCallback).CStr());
    return LuaPushResults(pState, "b", 1);
}

// Only makes sure the scoreboard manager exists.
int GameAbortCurrentScoreboardTransaction(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CScoreboardManager::GetInstance();
    return 0;
}

int GameStartBossRush(lua_State* pState) {
    bool bChronological = false;
    if (!LuaReadArgs(pState, "b", &bChronological)) return 0;
    BossRush().Start(bChronological);
    return 0;
}

int GameCompleteBossRush(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    BossRush().End(CBossRush::E_STATUS_COMPLETED, true);
    return 0;
}

int GameAbortBossRush(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    BossRush().End(CBossRush::E_STATUS_ABORTED, true);
    return 0;
}

// The run starts again with its own chronological flag.
int GameRestartBossRush(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CBossRush& bossRush = BossRush();
    bossRush.End(CBossRush::E_STATUS_RESTARTED, false);
    bossRush.Start(bossRush.IsBossRushInChronologicalMode());
    return 0;
}

int GameBossRushStopTimer(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    BossRush().StopTimer();
    return 0;
}

int GameBossRushRestoreTimer(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    BossRush().ShowTimer();
    return 0;
}

int GameIsInBossRush(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", BossRush().IsInBossRush() ? 1 : 0);
}

// The main menu, opening on the boss-rush screen.
int GameBossRushGotoMenu(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    BossRush().ReturnToMenu();
    return 0;
}

int GameIsBossRushInChronologicalMode(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    return LuaPushResults(pState, "b", BossRush().IsBossRushInChronologicalMode() ? 1 : 0);
}

// The named function hears the entered text once ("s"); the caption and the
// description are only stored. An entry already open stays as it is.
int GameShowVirtualKeyboard(lua_State* pState) {
    const char* pszCallback = nullptr;
    const char* pszText = nullptr;
    const char* pszCaption = nullptr;
    const char* pszDescription = nullptr;
    if (!LuaReadArgs(pState, "ssss", &pszCallback, &pszText, &pszCaption, &pszDescription)) return 0;
    CVirtualKeyboard::GetInstance()->RequestFromScript(ScriptText(pszCallback).CStr(), ScriptText(pszText).CStr(),
                                                       ScriptText(pszCaption).CStr(),
                                                       ScriptText(pszDescription).CStr());
    return 0;
}

constexpr luaL_Reg kRows[] = {{"ResetBossRush", GameResetBossRush},
                              {"GetBossRushInfo", GameGetBossRushInfo},
                              {"UpdateBossRushScoreboards", GameUpdateBossRushScoreboards},
                              {"AbortCurrentScoreboardTransaction", GameAbortCurrentScoreboardTransaction},
                              {"StartBossRush", GameStartBossRush},
                              {"CompleteBossRush", GameCompleteBossRush},
                              {"AbortBossRush", GameAbortBossRush},
                              {"RestartBossRush", GameRestartBossRush},
                              {"BossRushStopTimer", GameBossRushStopTimer},
                              {"BossRushRestoreTimer", GameBossRushRestoreTimer},
                              {"IsInBossRush", GameIsInBossRush},
                              {"BossRushGotoMenu", GameBossRushGotoMenu},
                              {"IsBossRushInChronologicalMode", GameIsBossRushInChronologicalMode},
                              {"ShowVirtualKeyboard", GameShowVirtualKeyboard},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameBossRushKeyboardFunctions() { return kRows; }
