// CBossRush: the timed mode in which the player fights the bosses one arena
// after another. Holds the run (difficulty, running flag, timer), keeps the
// record of each difficulty in the game blackboard, uploads the best times to
// the four boss-rush scoreboards and keeps the ranks that come back. Scripts
// drive it; the in-game mode ticks it; the GUI shows its timer through the
// script table "bossrush_timer". Main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"

class CProps;
struct SScoreboardList;

class CBossRush : public base::global::ISingleton<CBossRush> {
public:
    enum EStatus : int32_t {
        E_STATUS_NONE = 0,
        E_STATUS_RUNNING = 1,
        E_STATUS_COMPLETED = 2,
        E_STATUS_FAILED = 3,
        E_STATUS_ABORTED = 4,
        E_STATUS_RESTARTED = 5
    };
    // Where a scoreboard update reports its end (0 success, 2 not signed in online).
    using TReportFunction = void (*)(void* pUserData, int32_t iCode);
    static constexpr int32_t kNotSignedInOnline = 2;
    static constexpr int32_t kNumDifficulties = 4;
    static constexpr const char* kDeathCutscene =
        "cutscenes/cs05_01_bossrushdeath/takes/01/cs05_01_bossrushdeath01.bqvcu";
    static constexpr const char* kMenuScreenScript = "gui/scripts/BossRushMainScreen.lua";

    CBossRush(const CBossRush&) = delete;
    CBossRush& operator=(const CBossRush&) = delete;

    // Status 0 and the difficulty (1..4 in, kept as 0..3).
    void Reset(int32_t iDifficulty);
    // Starts a run: timer, record text, inventory grants, first arena.
    void Start(bool bChronological);
    // Advances the timer by the unscaled frame step; once an in-game frame.
    void Tick();
    // Ends the run with a status; with bSave a new record is saved before the menu.
    void End(int32_t iStatus, bool bSave);
    // Pauses the timer (and hides it while running).
    void StopTimer();
    // Resumes the timer (and shows it while running).
    void ShowTimer();
    // Back to the main menu on the boss-rush screen; nothing without that mode.
    void ReturnToMenu();
    // Asks for the upload of the best times and the ranks; the report follows.
    void RequestScoreboardUpdate(TReportFunction pfnReport, void* pUserData);
    // The script form: the named script function hears the code ("i").
    void RequestScoreboardUpdateForScript(const char* szCallback);
    // Starts a pending upload when the scoreboard manager is idle.
    void TryUpload();

    bool IsInBossRush() const { return m_bRunning; }
    // True when the boss rush exists and runs.
    static bool IsRunning() {
        const CBossRush* pBossRush = GetInstancePtr();
        return pBossRush != nullptr && pBossRush->IsInBossRush();
    }
    bool IsBossRushInChronologicalMode() const { return m_bChronological; }
    // Fills the info table of the scripts.
    void GetBossRushInfo(CProps& info) const;
    // The cutscene paths of a boss's intro and death (letter case ignored).
    static bool IsBossIntroCutscene(const char* szPath);
    static bool IsBossDeathCutscene(const char* szPath);
    // "mm:ss.t" of a time in milliseconds.
    static base::global::CRntString FormatTime(int32_t iMilliseconds);
    // The game's difficulty: the run's while running, else the profile's.
    int32_t GetGameDifficulty() const;

    // Per-difficulty names; "" outside 0..3.
    static const char* GetScoreboardKey(int32_t iDifficulty);
    static const char* GetRecordKey(int32_t iDifficulty);
    static const char* GetAchievement(int32_t iDifficulty);
    // An integer of a game-blackboard section; false (out unchanged) when missing.
    static bool ReadGameInt(const char* szSection, const char* szName, int32_t& iOut);

    int32_t GetStatus() const { return m_iStatus; }
    int32_t GetDifficulty() const { return m_iDifficulty; }
    int32_t GetElapsedTime() const { return m_iElapsedTime; }
    bool IsTimerPaused() const { return m_bTimerPaused; }
    bool IsUploadPending() const { return m_bUploadPending; }
    int32_t GetPreviousRecord() const { return m_iPreviousRecord; }
    int32_t GetBestTime() const { return m_iBestTime; }
    int32_t GetGlobalRank() const { return m_iGlobalRank; }
    int32_t GetFriendsRank() const { return m_iFriendsRank; }
    // The start-up reset: not running, timer paused, elapsed 0.
    void ResetTimer() {
        m_bRunning = false;
        m_bTimerPaused = true;
        m_iElapsedTime = 0;
    }

private:
    friend class base::global::ISingleton<CBossRush>;

    CBossRush() = default;
    ~CBossRush() = default;

    // The end of End: the death cutscene for a failed run, else the menu.
    void FinishEnd();
    static void OnProfileSaved(void* pUserData);
    static void OnRecordsReply(void* pUserData, int32_t iCode);
    static void OnFriendsReply(void* pUserData, int32_t iCode, const SScoreboardList& rows);
    static void OnScriptReport(void* pUserData, int32_t iCode);
    void Report(int32_t iCode);

    bool m_bUploadPending = false;
    int32_t m_iPreviousRecord = -1;
    int32_t m_iBestTime = -1;
    int32_t m_iGlobalRank = -1;
    int32_t m_iFriendsRank = -1;
    void* m_pReportUserData = nullptr;
    TReportFunction m_pfnReport = nullptr;
    base::global::CRntString m_sScriptCallback = "";
    bool m_bRunning = false;
    bool m_bTimerPaused = true;
    int32_t m_iElapsedTime = 0;
    bool m_bChronological = true;
    int32_t m_iDifficulty = 3;
    int32_t m_iStatus = E_STATUS_NONE;
    float m_fSavedPlayTime = 0.0f;
};
