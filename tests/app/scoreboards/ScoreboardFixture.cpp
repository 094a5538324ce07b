// Shared set-up of the scoreboard and boss-rush tests.
#include "ScoreboardFixture.h"

#include <lua.hpp>

#include <chrono>
#include <thread>

#include "base/global/RntString.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/script/ScriptState.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/achievements/AchievementManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/signin/SignInManager.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "services/system/IGameFlowServices.h"
#include "window/FrameTimer.h"

using base::sys::win::steamworks::CSteamManager;

namespace {
// Takes the filter and drops it, so no crash handler reaches the test process through this hook.
void NoCrashFilter(CSteamManager::TCrashFilter) {}
}  // namespace

// The boards, names and achievements are in the local service before SteamStart. A failed ASSERT
// ends SetUp at that point; googletest then skips the test body but still runs TearDown.
void ScoreboardFixture::SetUp() {
    steam::CLocalSteamService& service = steam::CLocalSteamService::Get();
    service.Reset();
    service.SetUserId(kOwnId);
    service.SetPersonaName(kOwnId, "Hero", false);
    // The flag agrees with m_bAscending of the definitions: true for times, where the lower score
    // ranks first.
    for (const char* szBoard :
         {"BossRushTimeEasy", "BossRushTimeNormal", "BossRushTimeHard", "BossRushTimeHardcore", "TimePlayed"})
        service.AddLeaderboard(szBoard, true);
    for (const char* szBoard : {"EnemiesKilled", "CompletionPercentaje", "LevelReached"})
        service.AddLeaderboard(szBoard, false);
    for (const SAchievementRow& row : AchievementTable) service.AddAchievement(row.textKey.CStr());
    win32::SetTestClock(100000);
    CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
    ASSERT_TRUE(SteamStart());
    SteamEnableLeaderboards();
    SteamEnableAchievements();

    CSignInManager::GetInstance()->SetSignedInOnline();
    // The registry hands out the blackboard that SetProgress writes to, so a test's values reach
    // the score providers.
    m_Registry.m_pBlackboard = &m_GameBlackboard;
    IEntityRegistry::Install(&m_Registry);
    m_Game.m_pProfile = &m_ProfileBlackboard;
    SetBossRushGame(&m_Game);
    SetGameFlowServices(nullptr);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    CScoreboardManager::GetInstance()->Init();
    RegisterScoreboardDefinitions(Manager());
}

void ScoreboardFixture::TearDown() {
    // Shutdown joins a running job, so it has to come before SteamStop. The pointer is checked
    // because SetUp may have stopped before the manager existed.
    if (CScoreboardManager* pManager = CScoreboardManager::GetInstancePtr()) pManager->Shutdown();
    CScoreboardManager::DestroyInstance();
    CBossRush::DestroyInstance();
    CAchievementManager::DestroyInstance();
    CFrameTimer::DestroyInstance();
    DestroyScriptState();
    // These globals would otherwise outlive the fixture members they point to.
    SetGameFlowServices(nullptr);
    SetBossRushGame(nullptr);
    IEntityRegistry::Install(nullptr);
    CSignInManager::DestroyInstance();
    SteamStop();
    CSteamManager::SetCrashFilterInstaller(nullptr);
    win32::UseRealClock();
    steam::CLocalSteamService::Get().Reset();
}

void ScoreboardFixture::RunLua(const char* szChunk) {
    ASSERT_EQ(luaL_dostring(g_pScriptState, szChunk), 0) << lua_tostring(g_pScriptState, -1);
}

// Puts "return " before the expression so that its value lands on the Lua stack. A failing chunk
// gives -999, while a missing global is nil and reads as 0.
int64_t ScoreboardFixture::LuaInt(const char* szExpression) {
    const std::string sChunk = std::string("return ") + szExpression;
    if (luaL_dostring(g_pScriptState, sChunk.c_str()) != 0) {
        lua_pop(g_pScriptState, 1);
        return -999;
    }
    const int64_t iValue = static_cast<int64_t>(lua_tointeger(g_pScriptState, -1));
    lua_pop(g_pScriptState, 1);
    return iValue;
}

std::string ScoreboardFixture::LuaText(const char* szExpression) {
    const std::string sChunk = std::string("return tostring(") + szExpression + ")";
    if (luaL_dostring(g_pScriptState, sChunk.c_str()) != 0) {
        lua_pop(g_pScriptState, 1);
        return "<error>";
    }
    // The text is copied before the pop, since Lua may free the string once it is off the stack.
    std::string sValue = lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return sValue;
}

// Gives up after 20000 rounds, about 20 seconds at 1 ms each, so a stuck request fails the test
// instead of hanging it.
void ScoreboardFixture::FinishRequest() {
    for (int i = 0; i < 20000 && !Manager().IsIdle(); ++i) {
        Manager().Update();
        if (!Manager().IsIdle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Manager().IsIdle()) << "the request never ended";
}

void ScoreboardFixture::SetProgress(const char* szName, int32_t iValue) {
    m_GameBlackboard.SetInt(base::global::CRntString("GAME_PROGRESS"), base::global::CRntString(szName), iValue);
}

// A missing section leaves the initial -1, so a stored -1 cannot be told from no value.
int32_t ScoreboardFixture::GetProgress(const char* szName) {
    int32_t iValue = -1;
    if (CBlackboard::CSection* pSection = m_GameBlackboard.GetSection(base::global::CRntString("GAME_PROGRESS")))
        pSection->GetInt(base::global::CRntString(szName), iValue);
    return iValue;
}
