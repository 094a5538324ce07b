// The local online service behind the Steam stand-in: one process-wide object
// that answers every call of platform/steam/SteamApi.h deterministically and
// keeps achievements, statistics, leaderboards, persona names and cloud files
// in a folder (none: memory only; the environment variable LOCAL_STEAM_DIR
// gives the folder of a program run).
//
// Folder files, text, one record a line (bad lines are skipped):
//   achievements.txt  "<name> <0|1>"
//   stats.txt         "i <name> <value>" or "f <name> <value>"
//   leaderboards.txt  "board <name> <asc|desc>" followed by its "entry <user id> <score>" lines
//   personas.txt      "<user id> <friend 0|1> <persona name>"
//   cloud/<name>      one cloud file each
//   minidump.txt      one line per mini-dump written
//
// Test controls: fail the start, log the user off, set the user id, language,
// country and application id, seed achievements, statistics, leaderboards and
// persona names, delay (by RunCallbacks passes) or withhold any callback id,
// make asynchronous calls fail with an I/O failure, fire the overlay,
// shutdown and text-input callbacks, script the answer of the next text-input
// dialog, and read the log of calls made.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/steam/SteamApi.h"

namespace steam {

// One recorded gamepad text-input request.
struct STextInputRequest {
    int iInputMode = 0;
    int iLineMode = 0;
    std::string sDescription;
    uint32_t uCharMax = 0;
    std::string sExistingText;
};

class CLocalSteamService final : public ISteamUser,
                                 public ISteamUserStats,
                                 public ISteamUtils,
                                 public ISteamApps,
                                 public ISteamFriends,
                                 public ISteamClient,
                                 public ISteamRemoteStorage {
public:
    // The process-wide service.
    static CLocalSteamService& Get();

    // --- client entry points (SteamApi.h forwards here; see there) ---
    bool Init();
    void Shutdown();
    // Delivers what is due: withheld ids stay, delayed ones count down a pass.
    void RunCallbacks();
    void SetMiniDumpComment(const char* szComment);
    // Records the dump and appends a line to minidump.txt (fixed buffers only: crash handlers call it).
    void WriteMiniDump(uint32_t uExceptionCode, uint32_t uBuildId);
    void RegisterCallback(CCallbackBase* pCallback, int iId);
    void UnregisterCallback(CCallbackBase* pCallback);
    void RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall);
    void UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall);
    // True between a successful Init and Shutdown.
    bool IsStarted();

    // --- ISteamUser ---
    uint64_t GetSteamID() override;
    bool BLoggedOn() override;
    // --- ISteamUserStats ---
    bool RequestCurrentStats() override;
    bool GetStat(const char* szName, int32_t* pValue) override;
    bool GetStat(const char* szName, float* pValue) override;
    bool SetStat(const char* szName, int32_t iValue) override;
    bool SetStat(const char* szName, float fValue) override;
    bool StoreStats() override;
    uint32_t GetNumAchievements() override;
    const char* GetAchievementName(uint32_t uIndex) override;
    bool GetAchievement(const char* szName, bool* pAchieved) override;
    bool SetAchievement(const char* szName) override;
    bool ClearAchievement(const char* szName) override;
    SteamAPICall_t FindLeaderboard(const char* szName) override;
    int GetLeaderboardEntryCount(SteamLeaderboard_t hLeaderboard) override;
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t hLeaderboard, int iRequest, int iStart,
                                              int iEnd) override;
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t hEntries, int iIndex, SLeaderboardEntry* pEntry,
                                       int32_t* pDetails, int iDetailsMax) override;
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t hLeaderboard, int iMethod, int32_t iScore,
                                          const int32_t* pDetails, int iDetailCount) override;
    // --- ISteamUtils ---
    uint32_t GetAppID() override;
    const char* GetIPCountry() override;
    void SetOverlayNotificationPosition(int iPosition) override;
    bool ShowGamepadTextInput(int iInputMode, int iLineMode, const char* szDescription, uint32_t uCharMax,
                              const char* szExistingText) override;
    uint32_t GetEnteredGamepadTextLength() override;
    bool GetEnteredGamepadTextInput(char* pText, uint32_t uSize) override;
    // --- ISteamApps ---
    const char* GetCurrentGameLanguage() override;
    // --- ISteamFriends ---
    const char* GetFriendPersonaName(uint64_t uUserId) override;
    // --- ISteamClient ---
    void SetWarningMessageHook(TSteamWarningHook pHook) override;
    // --- ISteamRemoteStorage ---
    bool FileWrite(const char* szName, const void* pData, int32_t iSize) override;
    int32_t FileRead(const char* szName, void* pData, int32_t iSize) override;
    bool FileExists(const char* szName) override;
    int32_t GetFileSize(const char* szName) override;

    // --- test controls ---
    // Forgets every state, control, queued callback and log entry, then loads
    // the state kept in the folder ("" keeps everything in memory). Callback
    // registrations stay: they belong to their owners.
    void Reset(const std::string& sFolder = "");
    // The next Init fails (Steam not running).
    void SetStartFails(bool bFails);
    // The user is (not) logged on: statistics requests are refused while off.
    void SetLoggedOn(bool bLoggedOn);
    // The user's 64-bit id.
    void SetUserId(uint64_t uUserId);
    // The game language the client reports ("english" at reset).
    void SetLanguage(const std::string& sLanguage);
    // The two-letter country the client reports ("US" at reset).
    void SetIPCountry(const std::string& sCountry);
    // The application id; statistics callbacks carry it as their game id.
    void SetAppId(uint32_t uAppId);
    // Persona name of a user; a friend is listed by friends downloads.
    void SetPersonaName(uint64_t uUserId, const std::string& sName, bool bFriend = true);
    // Adds an achievement of the game (kept in the folder).
    void AddAchievement(const std::string& sName, bool bAchieved = false);
    // Seeds a statistic (kept in the folder).
    void SeedStat(const std::string& sName, int32_t iValue);
    // Adds a leaderboard; ascending boards rank lower scores first.
    void AddLeaderboard(const std::string& sName, bool bAscending);
    // Sets a user's score on a leaderboard (added when missing, descending).
    void SetLeaderboardScore(const std::string& sBoard, uint64_t uUserId, int32_t iScore);
    // Callbacks of this id wait this many RunCallbacks passes before delivery.
    void SetCallbackDelay(int iId, int iPasses);
    // Callbacks of this id stay queued until released with false.
    void WithholdCallback(int iId, bool bWithhold);
    // Asynchronous calls answered from now on report an I/O failure.
    void SetCallIOFailure(bool bFail);
    // The gamepad text-input dialog can (not) be shown.
    void SetTextInputAvailable(bool bAvailable);
    // The next dialog is answered at once with this text (cut to its limit).
    void ScriptTextInput(const std::string& sText, bool bSubmitted);
    // Queues the overlay-activated callback.
    void FireOverlay(bool bActive);
    // Queues the Steam-shutdown callback.
    void FireShutdown();
    // Closes the open dialog with this text and queues its dismissed callback.
    void FireTextInputDismissed(bool bSubmitted, const std::string& sText);

    // --- inspection ---
    // Calls the log keeps: the newest ones, older ones are dropped.
    static constexpr size_t kCallLogCapacity = 4096;
    // Names of the interface calls made since the last clear (the newest
    // kCallLogCapacity of them), oldest first.
    std::vector<std::string> GetCallLog();
    // Empties the call log.
    void ClearCallLog();
    // Number of times a call name appears in the log.
    int CountCalls(const std::string& sName);
    // Every text-input dialog asked for, shown or refused.
    std::vector<STextInputRequest> GetTextInputRequests();
    // The notification corner last set (-1: never).
    int GetNotificationPosition();
    // The warning hook last installed.
    TSteamWarningHook GetWarningHook();
    // Callbacks and call results still queued.
    size_t GetQueuedCount();
    // Achieved state of an achievement as the service holds it.
    bool IsAchieved(const std::string& sName);
    // Mini-dumps written since the reset.
    int GetMiniDumpCount();
    // Exception code of the last mini-dump.
    uint32_t GetLastMiniDumpCode();
    // Build id of the last mini-dump.
    uint32_t GetLastMiniDumpBuildId();
    // The comment the next mini-dump carries.
    std::string GetMiniDumpComment();

private:
    struct SEvent {
        int iId = 0;
        SteamAPICall_t hCall = 0;
        bool bIOFailure = false;
        int iDelay = 0;
        alignas(8) unsigned char aData[64] = {};
    };
    struct SAchievement {
        std::string sName;
        bool bAchieved = false;
    };
    struct SBoard {
        std::string sName;
        bool bAscending = false;
        std::vector<std::pair<uint64_t, int32_t>> entries;  // kept in rank order
    };
    struct SPersona {
        std::string sName;
        bool bFriend = true;
    };

    // Resets to the folder named by LOCAL_STEAM_DIR, if any.
    CLocalSteamService();
    // Appends a call name (a literal that lives for the whole run) to the log.
    void Log(const char* szCall);
    // Queues a callback record (a call result when hCall is set) with its id's delay.
    template <class T>
    void Queue(const T& record, SteamAPICall_t hCall = 0);
    // A fresh asynchronous call id.
    SteamAPICall_t NextCall();
    // The board of a handle (index + 1), or null.
    SBoard* BoardByHandle(SteamLeaderboard_t hLeaderboard);
    // The board of a name, added when missing.
    SBoard& BoardByName(const std::string& sName, bool bAscending);
    // Puts a board's entries in rank order (ties keep their order).
    static void SortBoard(SBoard& board);
    // A user's 1-based rank, 0 when absent.
    int RankOf(const SBoard& board, uint64_t uUserId) const;
    // Reads the folder's files, skipping bad lines.
    void Load();
    // Writes the folder's files (not the cloud, which is written per file).
    void Save();
    // Path of a cloud file in the folder.
    std::string CloudPath(const std::string& sName) const;

    std::recursive_mutex m_lock;      // guards the state below
    std::recursive_mutex m_dispatch;  // guards the registrations; held while delivering

    std::string m_sFolder;
    bool m_bStarted = false;
    bool m_bStartFails = false;
    bool m_bLoggedOn = true;
    uint64_t m_uUserId = 0;
    uint32_t m_uAppId = 0;
    std::string m_sLanguage;
    std::string m_sCountry;
    int m_iNotificationPosition = -1;
    TSteamWarningHook m_pWarningHook = nullptr;
    bool m_bStatsReceived = false;
    std::vector<SAchievement> m_achievements;
    std::map<std::string, int32_t> m_intStats;
    std::map<std::string, float> m_floatStats;
    std::vector<SBoard> m_boards;
    std::map<uint64_t, SPersona> m_personas;
    std::map<std::string, std::vector<unsigned char>> m_cloud;
    std::map<SteamLeaderboardEntries_t, std::vector<SLeaderboardEntry>> m_downloads;
    SteamLeaderboardEntries_t m_hNextEntries = 1;
    SteamAPICall_t m_hNextCall = 1;
    bool m_bCallIOFailure = false;

    bool m_bTextInputAvailable = true;
    bool m_bDialogOpen = false;
    bool m_bScripted = false;
    bool m_bScriptedSubmit = false;
    std::string m_sScriptedText;
    std::string m_sEnteredText;
    std::vector<STextInputRequest> m_textRequests;

    std::deque<SEvent> m_queue;
    std::map<int, int> m_delays;
    std::map<int, bool> m_withheld;
    // The call log: a ring of the newest call names.
    const char* m_apLog[kCallLogCapacity] = {};
    size_t m_uLogStart = 0;
    size_t m_uLogCount = 0;

    std::vector<std::pair<int, CCallbackBase*>> m_callbacks;
    std::vector<std::pair<SteamAPICall_t, CCallbackBase*>> m_callResults;

    // Mini-dump state is plain data: a crash handler writes it.
    char m_szDumpComment[1024] = {};
    char m_szDumpPath[1024] = {};
    int m_iDumpCount = 0;
    uint32_t m_uLastDumpCode = 0;
    uint32_t m_uLastDumpBuildId = 0;
};

}  // namespace steam
