// The boss-rush run, its timer, records and scoreboard update.
#include "services/scoreboards/BossRush.h"

#include <strings.h>
#include <cstdio>

#include "base/log/Log.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "services/achievements/AchievementManager.h"
#include "services/achievements/AchievementTable.h"
#include "services/music/MusicManager.h"
#include "services/scoreboards/IBossRushGame.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/scoreboards/ScoreboardStatIds.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// Drives a timed boss-rush run and its scoreboard query. Reset picks the difficulty and comes
// before Start, which equips the player, requests the first level and starts the clock that Tick
// advances; End restores the normal game state, stores a record and leaves through FinishEnd,
// directly or after the profile save. The scoreboard side is a chain of callbacks:
// RequestScoreboardUpdate, TryUpload, OnRecordsReply, OnFriendsReply, Report. Both sides share
// m_iDifficulty, counted from 0, while scripts are given the same number counted from 1.
constexpr const char* kProgressSection = "GAME_PROGRESS";
constexpr const char* kInventorySection = "PLAYER_INVENTORY";

// Indexed by the difficulty counted from 0. The names below, the scoreboard ids and the
// achievements follow the same order, so a change of order must be made in all of them.
const char* const kRecordKeys[CBossRush::kNumDifficulties] = {"StoredBossRushTimeEasy", "StoredBossRushTimeNormal",
                                                              "StoredBossRushTimeHard", "StoredBossRushTimeHardcore"};
const char* const kDifficultyNames[CBossRush::kNumDifficulties] = {"EASY", "NORMAL", "HARD", "HARDCORE"};

// Items a run starts with, in order; the one false entry takes 0.
struct SGrant {
    const char* szItem;
    float fValue;
};
const SGrant kGrants[] = {
    {"ITEM_WEAPON_AXE", 1.0f},
    {"ITEM_MAGIC_VAREN_LIGHT_POWER", 1.0f},
    {"ITEM_WEAPON_ELECTRICBOMB", 1.0f},
    {"ITEM_WEAPON_BOOMERANG", 1.0f},
    {"ITEM_MAGIC_VAREN_DARK_POWER", 1.0f},
    {"ITEM_MAGIC_ILVARO_LIGHT_POWER", 1.0f},
    {"ITEM_DORWIN_VK_UPGRADE", 1.0f},
    {"ITEM_WEAPON_BATS", 1.0f},
    {"ITEM_GRIP", 1.0f},
    {"ITEM_MAGIC_DORWIN_LIGHT_POWER", 1.0f},
    {"ITEM_DORWIN_MAGIC_BOOTS", 0.0f},
    {"ITEM_WEAPON_CLOCK", 1.0f},
    {"ITEM_MAGNETIC_RAILS", 1.0f},
    {"ITEM_SLOW_FALL", 1.0f},
    {"ITEM_VAREN_CHAIN", 1.0f},
    {"ITEM_DOUBLE_JUMP", 1.0f},
    {"ITEM_MAGIC_ILVARO_DARK_POWER", 1.0f},
    {"ITEM_MAGIC_DORWIN_DARK_POWER", 1.0f},
    {"ITEM_WEAPON_BOTTLE", 1.0f},
};

// Each take is listed by its full path: take 04 of succubusintro02 matches, another take of that
// scene would not.
const char* const kIntroCutscenes[] = {
    "cutscenes/ossivarintro/takes/01/ossivarintro01.bqvcu",
    "cutscenes/necromancerintro/takes/01/necromancerintro01.bqvcu",
    "cutscenes/succubusintro02/takes/04/succubusintro0204.bqvcu",
    "cutscenes/reaverintro/takes/01/reaverintro01.bqvcu",
    "cutscenes/corvalethresurrectedintro2/takes/01/corvalethresurrectedintro201.bqvcu",
    "cutscenes/bossrushthroneroomintro/takes/01/bossrushthroneroomintro01.bqvcu",
    "cutscenes/executioner/takes/01/executioner01.bqvcu",
    "cutscenes/quillaneintro/takes/01/quillaneintro01.bqvcu",
    "cutscenes/dorwinwagonmines/takes/01/dorwinwagonmines01.bqvcu",
    "cutscenes/morvaneswordinvoke/takes/01/morvaneswordinvoke01.bqvcu",
};
const char* const kDeathCutscenes[] = {
    "cutscenes/bossrushquillane/takes/01/bossrushquillane01.bqvcu",
    "cutscenes/corvalethresurrecteddeath/takes/01/corvalethresurrecteddeath01.bqvcu",
    "cutscenes/corvalethresurrecteddeath/takes/02/corvalethresurrecteddeath02.bqvcu",
    "cutscenes/morvanedeath/takes/01/morvanedeath01.bqvcu",
    "cutscenes/morvanedeath/takes/02/morvanedeath02.bqvcu",
    "cutscenes/morvanedeath/takes/03/morvanedeath03.bqvcu",
    "cutscenes/necromancersuccess/takes/01/necromancersuccess01.bqvcu",
    "cutscenes/necromancersuccess/takes/02/necromancersuccess02.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/01/ossivardeathsuccess01.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/02/ossivardeathsuccess02.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/03/ossivardeathsuccess03.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/04/ossivardeathsuccess04.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/05/ossivardeathsuccess05.bqvcu",
    "cutscenes/ossivardeathsuccess/takes/06/ossivardeathsuccess06.bqvcu",
    "cutscenes/reaverdeath/takes/01/reaverdeath01.bqvcu",
    "cutscenes/reaverdeath/takes/02/reaverdeath02.bqvcu",
    "cutscenes/reaverdeath/takes/03/reaverdeath03.bqvcu",
    "cutscenes/reaverdeath/takes/04/reaverdeath04.bqvcu",
    "cutscenes/reaverdeath/takes/05/reaverdeath05.bqvcu",
    "cutscenes/succubusdeath/takes/01/succubusdeath01.bqvcu",
};

// The list length is deduced, so entries can be added without keeping a count. The whole path must
// match, ignoring case.
template <size_t N>
bool IsListed(const char* const (&list)[N], const char* szPath) {
    if (szPath == nullptr) return false;  // a cutscene or level without a path
    for (const char* szEntry : list)
        if (strcasecmp(szEntry, szPath) == 0) return true;
    return false;
}

CBlackboard* GameBlackboard() { return IEntityRegistry::Get().GetCurrentGameBlackboard(); }

// A float of the inventory section, 0 when missing.
float ReadItem(CBlackboard& blackboard, const char* szItem) {
    float fValue = 0.0f;
    if (CBlackboard::CSection* pSection = blackboard.GetSection(CRntString(kInventorySection)))
        pSection->GetFloat(CRntString(szItem), fValue);
    return fValue;
}

void WriteItem(CBlackboard& blackboard, const char* szItem, float fValue) {
    blackboard.SetFloat(CRntString(kInventorySection), CRntString(szItem), fValue);
}

// The record of a difficulty in milliseconds, -1 when missing or without a key.
int32_t ReadRecord(int32_t iDifficulty) {
    // The preset -1 survives when nothing is read, and callers take a negative value as no record.
    int32_t iRecord = -1;
    const char* szKey = CBossRush::GetRecordKey(iDifficulty);
    if (szKey[0] != 0) CBossRush::ReadGameInt(kProgressSection, szKey, iRecord);
    return iRecord;
}

}  // namespace

const char* CBossRush::GetScoreboardKey(int32_t i) {
    // An index outside 0 to 3 gives an empty string instead of reading past the table;
    // GetRecordKey and GetAchievement do the same.
    return i >= 0 && i < kNumDifficulties ? ScoreboardStatIds[kScoreboardStatBossRushFirst + i].CStr() : "";
}
const char* CBossRush::GetRecordKey(int32_t i) { return i >= 0 && i < kNumDifficulties ? kRecordKeys[i] : ""; }
const char* CBossRush::GetAchievement(int32_t i) {
    return i >= 0 && i < kNumDifficulties ? AchievementTable[kAchievementBossRushEasy + i].id.CStr() : "";
}

bool CBossRush::ReadGameInt(const char* szSection, const char* szName, int32_t& iOut) {
    // No game is loaded, or its blackboard lacks the section: nothing read.
    CBlackboard* pBlackboard = GameBlackboard();
    // The early exits leave iOut untouched, so a caller presets its own fallback, as ReadRecord
    // does.
    if (pBlackboard == nullptr) return false;
    auto* pElement = pBlackboard->GetSections().Find(CRntString(szSection));
    if (pElement == nullptr || pElement->m_value == nullptr) return false;
    return pElement->m_value->GetInt(CRntString(szName), iOut);
}

CRntString CBossRush::FormatTime(int32_t iMilliseconds) {
    char szText[48];
    // 754321 ms gives 12 minutes, 754 % 60 = 34 seconds and 321 / 100 = 3 tenths: "12:34.3".
    // Tenths are cut, not rounded, and minutes run past 59, so 3725000 ms reads "62:05.0".
    std::snprintf(szText, sizeof(szText), "%02d:%02d.%d", iMilliseconds / 60000, iMilliseconds / 1000 % 60,
                  iMilliseconds % 1000 / 100);
    return CRntString(szText);
}

bool CBossRush::IsBossIntroCutscene(const char* szPath) { return IsListed(kIntroCutscenes, szPath); }
bool CBossRush::IsBossDeathCutscene(const char* szPath) { return IsListed(kDeathCutscenes, szPath); }

int32_t CBossRush::GetGameDifficulty() const {
    // During a run its own difficulty counts, otherwise that of the game, so the order in which
    // Start and End change m_bRunning matters to their script calls.
    if (m_bRunning) return m_iDifficulty;
    return GetGameFlowServices().GetDifficulty();
}

void CBossRush::Reset(int32_t iDifficulty) {
    // The argument counts from 1: Reset(1) selects index 0, the easy run. Reset(0) gives -1, which
    // has no record key, scoreboard or achievement.
    m_iStatus = E_STATUS_NONE;
    // The lowest integer has no neighbour below; it stays out of range as it is.
    m_iDifficulty = iDifficulty > INT32_MIN ? iDifficulty - 1 : INT32_MIN;
}

void CBossRush::Start(bool bChronological) {
    // Set before the difficulty script call further down, so that GetGameDifficulty answers with
    // the run's value.
    m_bRunning = true;
    m_bTimerPaused = false;
    m_iStatus = E_STATUS_RUNNING;
    // -1 stands for unknown in all four.
    m_iPreviousRecord = m_iBestTime = m_iGlobalRank = m_iFriendsRank = -1;
    m_iElapsedTime = 0;
    m_bChronological = bChronological;

    CBlackboard* pBlackboard = GameBlackboard();
    CRntString sRecordText("");
    const int32_t iRecord = pBlackboard != nullptr ? ReadRecord(m_iDifficulty) : -1;
    // Without a record the text stays empty, which also clears one left from an earlier run.
    if (iRecord >= 0) sRecordText = FormatTime(iRecord);
    CallLuaFunction("bossrush_timer.SetRecordText", "s", sRecordText.CStr());
    CallLuaFunction("bossrush_timer.Show", "s", FormatTime(0).CStr());

    IGameFlowServices& game = GetGameFlowServices();
    // End writes this value back, so the time spent in the run does not count towards the game's
    // total.
    m_fSavedPlayTime = game.GetTotalPlayTime();

    if (pBlackboard != nullptr) {
        m_iPreviousRecord = iRecord;
        WriteItem(*pBlackboard, "ITEM_CURRENT_LIFE", ReadItem(*pBlackboard, "ITEM_MAX_LIFE"));
        // The maximum is raised before the current value is copied from it: a maximum of 80
        // becomes 100 and the player starts with 100, while 140 stays 140. Ammunition below
        // follows the same pattern with 5.
        if (ReadItem(*pBlackboard, "ITEM_MAX_MAGIC") < 100.0f) WriteItem(*pBlackboard, "ITEM_MAX_MAGIC", 100.0f);
        WriteItem(*pBlackboard, "ITEM_CURRENT_MAGIC", ReadItem(*pBlackboard, "ITEM_MAX_MAGIC"));
        if (ReadItem(*pBlackboard, "ITEM_MAX_SECONDARY_WEAPON_AMMUNITION") < 5.0f)
            WriteItem(*pBlackboard, "ITEM_MAX_SECONDARY_WEAPON_AMMUNITION", 5.0f);
        WriteItem(*pBlackboard, "ITEM_SECONDARY_WEAPON_AMMUNITION",
                  ReadItem(*pBlackboard, "ITEM_MAX_SECONDARY_WEAPON_AMMUNITION"));
        for (const SGrant& grant : kGrants) WriteItem(*pBlackboard, grant.szItem, grant.fValue);
    }

    // Scripts count difficulties from 1, so index 3 is passed as 4.
    CallLuaFunction("Difficulty.ApplyDifficultySettings", "i", GetGameDifficulty() + 1);
    if (CEntity* pPlayer = GetBossRushGame().GetPlayer()) {
        // Follows the blackboard writes, so the refresh can pick up the refilled values and
        // granted items.
        pPlayer->RefreshInventoryAndComponents();
        CallLuaFunction("guicallbacks.OnPlayerReinit", "");
    }
    const char* szMode = game.GetGameModeName();
    // The mode is requested only when the game is not in it already.
    if (szMode == nullptr || std::strcmp(szMode, "INGAME") != 0) game.RequestGameMode("INGAME");
    if (bChronological)
        game.RequestScenarioLoad("dorwin", "c30_dorwin", "s900_steps_bridge_entrance", "StartPoint0", 0, "", "");
    else game.RequestScenarioLoad("varen", "c10_varen", "s900_hall", "StartPoint0", 0, "", "");
    CallLuaFunction("bossrush_timer.SetVisible", "b", true);
}

void CBossRush::Tick() {
    if (!m_bRunning) return;
    // Comes before the pause check, so an update that found the manager busy is retried even while
    // the timer stands still.
    TryUpload();
    const float fTimeScale = GetBossRushGame().GetTimeScale();
    // Dividing by the time scale undoes slow motion, so the timer runs in real time: a step of
    // 0.0625 s at scale 0.5 counts as 0.125 s, or 125 ms. A scale of 0 adds nothing and avoids the
    // division.
    const float fStep = fTimeScale > 0.0f ? CFrameTimer::GetInstance()->GetStep() / fTimeScale : 0.0f;
    if (!m_bTimerPaused) m_iElapsedTime += static_cast<int32_t>(fStep * 1000.0f);
    CallLuaFunction("bossrush_timer.SetText", "s", FormatTime(m_iElapsedTime).CStr());
}

void CBossRush::End(int32_t iStatus, bool bSave) {
    // Cleared first, so the difficulty script call below gets the game's own difficulty back
    // instead of the run's.
    m_bRunning = false;
    m_iStatus = iStatus;
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusic(0.5f);
    // Statuses other than completed and failed, a restart included, are logged as aborted.
    const char* szResult = iStatus == E_STATUS_COMPLETED ? "COMPLETED"
                           : iStatus == E_STATUS_FAILED  ? "FAILED"
                                                         : "ABORTED";
    LOG_DEBUG("bossrush", "%s on %s in %s", szResult,
              m_iDifficulty >= 0 && m_iDifficulty < kNumDifficulties ? kDifficultyNames[m_iDifficulty] : "?",
              FormatTime(m_iElapsedTime).CStr());
    CallLuaFunction("bossrush_timer.Hide", "f", 0.0f);
    IGameFlowServices& game = GetGameFlowServices();
    game.SetTotalPlayTime(m_fSavedPlayTime);
    CallLuaFunction("Difficulty.ApplyDifficultySettings", "i", GetGameDifficulty() + 1);

    CBlackboard* pBlackboard = GameBlackboard();
    // Merged before the record is written, so nothing from the profile can replace the new time.
    if (CBlackboard* pProfile = GetBossRushGame().GetProfileBlackboard(); pBlackboard != nullptr && pProfile != nullptr)
        pBlackboard->MergeFrom(pProfile, false);

    bool bNewRecord = false;
    if (iStatus == E_STATUS_COMPLETED) {
        if (CAchievementManager* pAchievements = CAchievementManager::GetInstancePtr()) {
            // A completed run also unlocks the easier achievements: index 2 unlocks 2, 1 and 0. An
            // index above the range is turned into -1, and a negative one skips the loop.
            for (int32_t i = m_iDifficulty < kNumDifficulties ? m_iDifficulty : -1; i >= 0; --i)
                pAchievements->UnlockAchievement(AchievementTable[kAchievementBossRushEasy + i].id);
        }
        const char* szKey = GetRecordKey(m_iDifficulty);
        if (pBlackboard != nullptr && szKey[0] != 0) {
            const int32_t iRecord = ReadRecord(m_iDifficulty);
            // An equal time is not a new record, so it causes no write and no save.
            if (iRecord < 0 || m_iElapsedTime < iRecord) {
                pBlackboard->SetInt(CRntString(kProgressSection), CRntString(szKey), m_iElapsedTime);
                bNewRecord = true;
            }
        }
    }

    if (bSave && bNewRecord) {
        CallLuaFunction("SavingDialog.Open", "sb", "#GUI_PROCESS001", true);
        // The end of the run continues in OnProfileSaved, which gets this object back as its user
        // data; the object must therefore outlive the save.
        game.SaveProfile(2, &OnProfileSaved, this);
    } else {
        FinishEnd();
    }

    CEntity* pPlayer = GetBossRushGame().GetPlayer();
    // Only a restart with this player keeps the character classes; every other ending deletes
    // them.
    if (iStatus == E_STATUS_RESTARTED && pPlayer != nullptr && strcasecmp(pPlayer->GetName().CStr(), "Varen") == 0)
        return;
    CallLuaFunction("Scenario.DeleteNonVolatileCharclasses", "");
}

void CBossRush::OnProfileSaved(void* pUserData) {
    CallLuaFunction("SavingDialog.Close", "");
    static_cast<CBossRush*>(pUserData)->FinishEnd();
}

void CBossRush::FinishEnd() {
    // A failed run goes to the death cutscene, every other status to the menu.
    if (m_iStatus == E_STATUS_FAILED) CallLuaFunction("Game.SetCutsceneMode", "s", kDeathCutscene);
    else ReturnToMenu();
}

void CBossRush::StopTimer() {
    // Set even without a run; Start clears it again. Tick leaves m_iElapsedTime alone while it is
    // set.
    m_bTimerPaused = true;
    if (m_bRunning) CallLuaFunction("bossrush_timer.Hide", "f", 0.3f);
}

void CBossRush::ShowTimer() {
    m_bTimerPaused = false;
    // The display resumes at the time where it was stopped, since the pause was not counted.
    if (m_bRunning) CallLuaFunction("bossrush_timer.Show", "s", FormatTime(m_iElapsedTime).CStr());
}

void CBossRush::ReturnToMenu() {
    IGameFlowServices& game = GetGameFlowServices();
    if (!game.HasGameMode("MAINMENU")) return;
    // The screen script is set before the mode is requested, so the menu can open with it.
    game.SetGameModeScreenScript("MAINMENU", kMenuScreenScript);
    game.RequestGameMode("MAINMENU");
}

void CBossRush::RequestScoreboardUpdate(TReportFunction pfnReport, void* pUserData) {
    // A further request before the query goes out replaces the callback and user data of the
    // first.
    m_bUploadPending = true;
    m_pfnReport = pfnReport;
    m_pReportUserData = pUserData;
    m_iBestTime = -1;
    if (GameBlackboard() != nullptr) m_iBestTime = ReadRecord(m_iDifficulty);
    // Tries at once; if the manager is busy the flag stays set, and Tick tries again during a run.
    TryUpload();
}

void CBossRush::RequestScoreboardUpdateForScript(const char* szCallback) {
    // Stored before the request, because OnScriptReport reads the name from here.
    m_sScriptCallback = szCallback != nullptr ? szCallback : "";
    RequestScoreboardUpdate(&OnScriptReport, this);
}

void CBossRush::TryUpload() {
    if (!m_bUploadPending) return;
    CScoreboardManager* pManager = CScoreboardManager::GetInstance();
    if (pManager == nullptr || !pManager->IsIdle()) return;
    // Cleared before the query, so one request sends one query.
    m_bUploadPending = false;
    CScoreboardManager::TKeyList keys;
    // All four boards are asked for together, although the reply handler reads only the row of the
    // current difficulty.
    for (int32_t i = 0; i < kNumDifficulties; ++i) keys.PushBack(ScoreboardStatIds[kScoreboardStatBossRushFirst + i]);
    pManager->RequestRecordRankings(&OnRecordsReply, this, keys);
}

void CBossRush::Report(int32_t iCode) {
    if (m_pfnReport != nullptr) m_pfnReport(m_pReportUserData, iCode);
}

namespace {
bool IsSignedInOnline() {
    CSignInManager* pSignIn = CSignInManager::GetInstancePtr();
    return pSignIn != nullptr && pSignIn->IsUserSignedInOnline();
}
}  // namespace

void CBossRush::OnRecordsReply(void* pUserData, int32_t iCode) {
    CBossRush& self = *static_cast<CBossRush*>(pUserData);
    // A failure code is passed on unchanged and ends the chain; each early return here still
    // reports, so the requester gets an answer.
    if (iCode != 0) return self.Report(iCode);
    if (!IsSignedInOnline()) return self.Report(kNotSignedInOnline);
    CScoreboardManager* pManager = CScoreboardManager::GetInstance();
    const base::global::CStrId idKey(GetScoreboardKey(self.m_iDifficulty));
    const CScoreboard* pRow = pManager->GetScoreboard(idKey);
    if (pRow == nullptr) return self.Report(iCode);  // the board has no row for the player yet
    self.m_iGlobalRank = pRow->m_iRank;
    if (self.m_iBestTime < pRow->m_iScore) {
        self.m_iBestTime = pRow->m_iScore;
        if (CBlackboard* pBlackboard = GameBlackboard())
            pBlackboard->SetInt(CRntString(kProgressSection), CRntString(GetRecordKey(self.m_iDifficulty)),
                                pRow->m_iScore);
    }
    // The second query uses the same board; the report is sent only after its reply.
    pManager->RequestFriendRanking(&OnFriendsReply, &self, idKey);
}

void CBossRush::OnFriendsReply(void* pUserData, int32_t iCode, const SScoreboardList& rows) {
    CBossRush& self = *static_cast<CBossRush*>(pUserData);
    if (iCode == 0 && IsSignedInOnline()) {
        const CScoreboard* pOwn = CScoreboardManager::GetInstance()->GetScoreboard(
            base::global::CStrId(GetScoreboardKey(self.m_iDifficulty)));
        if (pOwn == nullptr || pOwn->m_iScore < 0) {
            self.m_iFriendsRank = rows.m_Rows.GetCount();
        } else {
            // The rank is one more than the number of faster friends. With an own time of 60000
            // and friends at 50000, 55000 and 70000 it is 3. Rows without a positive rank and the
            // player's own name are left out, and a tie does not push the player down.
            int32_t iRank = 1;
            for (const CScoreboard& row : rows.m_Rows)
                if (row.m_iRank > 0 && row.m_iScore < pOwn->m_iScore &&
                    strcasecmp(row.m_sName.CStr(), pOwn->m_sName.CStr()) != 0)
                    ++iRank;
            self.m_iFriendsRank = iRank;
        }
    } else if (iCode == 0) {
        // A successful reply that arrives after sign-out is turned into this code; real failure
        // codes stay as they came.
        iCode = kNotSignedInOnline;
    }
    self.Report(iCode);
}

void CBossRush::OnScriptReport(void* pUserData, int32_t iCode) {
    CBossRush& self = *static_cast<CBossRush*>(pUserData);
    if (self.m_sScriptCallback.IsEmpty()) return;
    // Copied and cleared before the call, because the script may request another update and
    // register a new name, which clearing afterwards would erase.
    const CRntString sCallback(self.m_sScriptCallback);
    self.m_sScriptCallback = "";
    CallLuaFunction(sCallback.CStr(), "i", iCode);
}

void CBossRush::GetBossRushInfo(CProps& info) const {
    // Times below 1 ms, the -1 for unknown among them, are shown as empty text.
    auto text = [](int32_t iTime) { return iTime >= 1 ? FormatTime(iTime) : CRntString(""); };
    info.SetInt(CRntString("Difficulty"), m_iDifficulty + 1);
    info.SetInt(CRntString("Time"), m_iElapsedTime);
    info.SetString(CRntString("TimeText"), text(m_iElapsedTime).CStr());
    info.SetInt(CRntString("BestTime"), m_iBestTime);
    info.SetString(CRntString("BestTimeText"), text(m_iBestTime).CStr());
    info.SetInt(CRntString("Status"), m_iStatus);
    if (m_iStatus == E_STATUS_COMPLETED) {
        // Compared with the record remembered at Start, because End may already have overwritten
        // the stored one with this run's time.
        info.SetBool(CRntString("NewRecord"), m_iPreviousRecord < 0 || m_iElapsedTime < m_iPreviousRecord);
        // A previous 90000 and a new 84500 differ by 5500, shown as "00:05.5". For a first record
        // the previous value is -1, so the test fails and no difference is given, although
        // NewRecord is true.
        if (m_iElapsedTime >= 0 && m_iElapsedTime < m_iPreviousRecord)
            info.SetString(CRntString("NewRecordDiffText"), FormatTime(m_iPreviousRecord - m_iElapsedTime).CStr());
    }
    info.SetInt(CRntString("FriendsRanking"), m_iFriendsRank);
    info.SetInt(CRntString("GlobalRanking"), m_iGlobalRank);
}
