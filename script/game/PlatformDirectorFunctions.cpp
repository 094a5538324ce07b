// The "Game" family of the build's platform flags, the one-shot skip of the
// scenario check and the cutscene director's configuration and control.
#include <lua.hpp>

#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/director/CutsceneDirector.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;

namespace {

// Appended to the director's cutscene file names.
constexpr const char* kTakeExtension = ".bqvcu";

// --- Platform flags: constants of this build ---

int AnswerFlag(lua_State* pState, bool bFlag) {
    // With no results pushed, the call reads as nil in a script expression. A true flag whose
    // arguments do not read therefore counts as false there instead of raising from this function.
    if (!LuaReadArgs(pState, "")) return 0;
    // The flag goes to the "b" format as an int, 1 or 0, and the count that comes back is what Lua
    // takes as the number of results.
    return LuaPushResults(pState, "b", bFlag ? 1 : 0);
}

// Five rows of kRows share this function and four share the one below, so a changed answer here
// changes all of its rows. To change a single flag, point its row at the other function.
int GameAnswerTrue(lua_State* pState) { return AnswerFlag(pState, true); }
int GameAnswerFalse(lua_State* pState) { return AnswerFlag(pState, false); }

// The flag is passed on as it was read, false included. When the argument does not read, the game
// manager is not called and keeps what it had.
int GameSetRecoveryModeTemporarilyDisabled(lua_State* pState) {
    bool bDisabled = false;
    if (!LuaReadArgs(pState, "b", &bDisabled)) return 0;
    CGameManager::Get().SetRecoveryDisabledOnce(bDisabled);
    return 0;
}

// --- Cutscene director ---

CCutsceneDirector& Director() { return *CCutsceneDirector::GetInstance(); }

// Adds the extension without looking for one, so scripts give the bare name: "intro" becomes
// "intro.bqvcu", while "intro.bqvcu" would get the extension twice.
CRntString TakeName(const char* pszFile) {
    CRntString sName = ScriptText(pszFile);
    sName += kTakeExtension;
    return sName;
}

// Has to come before the stage settings, since an index is checked against this count. After a
// count of 2 only the stages 0 and 1 can be configured.
int GameCSDirectorSetNumStages(lua_State* pState) {
    int32_t iCount = 0;
    if (!LuaReadArgs(pState, "i", &iCount)) return 0;
    Director().SetNumStages(iCount);
    return 0;
}

// A stage index below 0 or not below the count changes nothing (the director checks both).
int GameCSDirectorSetStageCfg(lua_State* pState) {
    int32_t iStage = 0;
    const char* apszText[5] = {};
    // One stage index, then five texts in a fixed order. If the read fails, the director is not
    // called, so a stage is never configured from half of its texts.
    if (!LuaReadArgs(pState, "isssss", &iStage, &apszText[0], &apszText[1], &apszText[2], &apszText[3], &apszText[4]))
        return 0;
    // Only the second text is a cutscene file and gets the extension. The other four reach the
    // director as the script wrote them, so moving a text to another position also changes how its
    // name is built.
    Director().SetStageCfg(iStage, ScriptText(apszText[0]), TakeName(apszText[1]), ScriptText(apszText[2]),
                           ScriptText(apszText[3]), ScriptText(apszText[4]));
    return 0;
}

int GameCSDirectorAddStagePreload(lua_State* pState) {
    int32_t iStage = 0;
    const char* pszFile = nullptr;
    if (!LuaReadArgs(pState, "is", &iStage, &pszFile)) return 0;
    // Uses the same TakeName as the second text of the stage settings, so one bare name in the
    // script leads to the same file name in both calls.
    Director().AddStagePreload(iStage, TakeName(pszFile));
    return 0;
}

int GameCSDirectorAddPreInitFile(lua_State* pState) {
    const char* pszFile = nullptr;
    if (!LuaReadArgs(pState, "s", &pszFile)) return 0;
    // Unlike a stage preload, this name gets no extension, so the script has to write the file
    // name in full.
    Director().AddPreInitFile(ScriptText(pszFile));
    return 0;
}

// The callback comes as text and not as a Lua function value, so no reference into the Lua state
// has to be held or released here.
int GameCSDirectorSetOnEndCallback(lua_State* pState) {
    const char* pszFunction = nullptr;
    if (!LuaReadArgs(pState, "s", &pszFunction)) return 0;
    Director().SetOnEndCallback(ScriptText(pszFunction));
    return 0;
}

int GameCSDirectorClearScenarioOnPlay(lua_State* pState) {
    bool bClear = false;
    if (!LuaReadArgs(pState, "b", &bClear)) return 0;
    Director().SetClearScenarioOnPlay(bClear);
    return 0;
}

int GameCSDirectorEnableLoadingScreen(lua_State* pState) {
    bool bOn = false;
    if (!LuaReadArgs(pState, "b", &bOn)) return 0;
    Director().SetLoadingScreen(bOn);
    return 0;
}

// Takes nothing from the script: what is prepared comes from the state the director already holds,
// so the configuring calls belong before this one.
int GameCSDirectorPrepare(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    Director().Prepare();
    return 0;
}

int GameCSDirectorPlay(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    Director().Play();
    return 0;
}

// The director is asked before AnswerFlag reads the arguments, because its answer is itself an
// argument of that call. The three queries below and here only report and change nothing in this
// code.
int GameIsCSDirectorIdle(lua_State* pState) { return AnswerFlag(pState, Director().IsIdle()); }
int GameIsCSDirectorReadyToPlay(lua_State* pState) { return AnswerFlag(pState, Director().IsReadyToPlay()); }
int GameIsCSDirectorPlaying(lua_State* pState) { return AnswerFlag(pState, Director().IsPlaying()); }

// The left column holds the names scripts use, so renaming a function here is harmless but
// renaming a text breaks its callers. The null pair ends the list for whoever walks it, so new
// rows go above it.
constexpr luaL_Reg kRows[] = {{"IsInWIN32", GameAnswerTrue},
                              {"IsInSteam", GameAnswerTrue},
                              {"IsInFINAL", GameAnswerTrue},
                              {"IsInSTEAM_PC_FINAL_RETAIL", GameAnswerTrue},
                              {"VersionNumberAllowed", GameAnswerTrue},
                              {"IsInPS3", GameAnswerFalse},
                              {"IsInXBOX", GameAnswerFalse},
                              {"IsInVerticalMode", GameAnswerFalse},
                              {"ExtraDebugAllowed", GameAnswerFalse},
                              {"SetRecoveryModeTemporarilyDisabled", GameSetRecoveryModeTemporarilyDisabled},
                              {"CSDirectorSetNumStages", GameCSDirectorSetNumStages},
                              {"CSDirectorSetStageCfg", GameCSDirectorSetStageCfg},
                              {"CSDirectorAddStagePreload", GameCSDirectorAddStagePreload},
                              {"CSDirectorAddPreInitFile", GameCSDirectorAddPreInitFile},
                              {"CSDirectorSetOnEndCallback", GameCSDirectorSetOnEndCallback},
                              {"CSDirectorClearScenarioOnPlay", GameCSDirectorClearScenarioOnPlay},
                              {"CSDirectorEnableLoadingScreen", GameCSDirectorEnableLoadingScreen},
                              {"CSDirectorPrepare", GameCSDirectorPrepare},
                              {"CSDirectorPlay", GameCSDirectorPlay},
                              {"IsCSDirectorIdle", GameIsCSDirectorIdle},
                              {"IsCSDirectorReadyToPlay", GameIsCSDirectorReadyToPlay},
                              {"IsCSDirectorPlaying", GameIsCSDirectorPlaying},
                              {nullptr, nullptr}};

}  // namespace

// The one function visible outside the unnamed namespace. The table is a constant with static
// storage, so the pointer stays valid for the whole run and the caller has nothing to free.
const luaL_Reg* GetGamePlatformDirectorFunctions() { return kRows; }
