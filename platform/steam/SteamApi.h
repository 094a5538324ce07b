// Stand-in for the Steam client library: the calls the game makes, under their
// names, answered by the local service (platform/steam/LocalSteamService.h).
// Callbacks and call results queue inside the service and are delivered only
// inside SteamAPI_RunCallbacks, on the thread that calls it.
#pragma once

#include <cstdint>

namespace steam {

using SteamAPICall_t = uint64_t;             // id of an asynchronous call; 0 = none
using SteamLeaderboard_t = uint64_t;         // handle of a found leaderboard; 0 = none
using SteamLeaderboardEntries_t = uint64_t;  // handle of a downloaded entry set

// Result codes carried by callbacks.
constexpr int STEAM_RESULT_OK = 1;
constexpr int STEAM_RESULT_FAIL = 2;

// Leaderboard download request types (passed through unchanged by the game).
constexpr int LEADERBOARD_REQUEST_GLOBAL = 0;
constexpr int LEADERBOARD_REQUEST_AROUND_USER = 1;
constexpr int LEADERBOARD_REQUEST_FRIENDS = 2;

// Leaderboard upload methods.
constexpr int LEADERBOARD_UPLOAD_NONE = 0;
constexpr int LEADERBOARD_UPLOAD_KEEP_BEST = 1;
constexpr int LEADERBOARD_UPLOAD_FORCE = 2;

// Gamepad text input modes.
constexpr int GAMEPAD_TEXT_INPUT_NORMAL = 0;
constexpr int GAMEPAD_TEXT_INPUT_PASSWORD = 1;
constexpr int GAMEPAD_TEXT_LINE_SINGLE = 0;
constexpr int GAMEPAD_TEXT_LINE_MULTIPLE = 1;

// Callback records, each with its callback id.
struct SUserStatsReceived {
    static constexpr int kId = 1101;
    uint64_t uGameId;
    int iResult;
    uint64_t uUserId;
};

struct SUserStatsStored {
    static constexpr int kId = 1102;
    uint64_t uGameId;
    int iResult;
};

struct SGameOverlayActivated {
    static constexpr int kId = 331;
    uint8_t bActive;
};

struct SSteamShutdown {
    static constexpr int kId = 704;
};

struct SGamepadTextInputDismissed {
    static constexpr int kId = 714;
    bool bSubmitted;
    uint32_t uSubmittedLength;
};

// Call-result records.
struct SLeaderboardFindResult {
    static constexpr int kId = 1104;
    SteamLeaderboard_t hLeaderboard;
    uint8_t bFound;
};

struct SLeaderboardScoresDownloaded {
    static constexpr int kId = 1105;
    SteamLeaderboard_t hLeaderboard;
    SteamLeaderboardEntries_t hEntries;
    int iEntryCount;
};

struct SLeaderboardScoreUploaded {
    static constexpr int kId = 1106;
    uint8_t bSuccess;
    SteamLeaderboard_t hLeaderboard;
    int iScore;
    uint8_t bScoreChanged;
    int iGlobalRankNew;
    int iGlobalRankPrevious;
};

// One downloaded leaderboard entry (32 bytes, the library's own layout).
struct SLeaderboardEntry {
    uint64_t uUserId;
    int32_t iGlobalRank;
    int32_t iScore;
    int32_t iDetails;
    uint64_t uUgcHandle;
};
static_assert(sizeof(SLeaderboardEntry) == 32, "leaderboard entry layout");

// Base of the callback and call-result objects; the dispatcher calls Run.
class CCallbackBase {
public:
    virtual ~CCallbackBase() = default;
    // Delivers one record; bIOFailure is only ever set for call results.
    virtual void Run(const void* pData, bool bIOFailure, SteamAPICall_t hCall) = 0;
};

// Registers a callback object for a callback id.
void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iId);
// Removes a callback object; safe during delivery.
void SteamAPI_UnregisterCallback(CCallbackBase* pCallback);
// Binds a call-result object to an asynchronous call.
void SteamAPI_RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall);
// Unbinds a call-result object from its call.
void SteamAPI_UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hCall);

// A callback bound to a member function of an object; registered for its
// whole life.
template <class TObj, class TParam>
class CCallback final : public CCallbackBase {
public:
    using TFunc = void (TObj::*)(TParam*);

    // Binds and registers the callback.
    CCallback(TObj* pObj, TFunc pFunc) : m_pObj(pObj), m_pFunc(pFunc) { SteamAPI_RegisterCallback(this, TParam::kId); }
    // Unregisters the callback.
    ~CCallback() override { SteamAPI_UnregisterCallback(this); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    // Calls the bound member with the record.
    void Run(const void* pData, bool, SteamAPICall_t) override {
        (m_pObj->*m_pFunc)(static_cast<TParam*>(const_cast<void*>(pData)));
    }

private:
    TObj* m_pObj;
    TFunc m_pFunc;
};

// The answer of one asynchronous call, bound to a member function.
template <class TObj, class TParam>
class CCallResult final : public CCallbackBase {
public:
    using TFunc = void (TObj::*)(TParam*, bool);

    CCallResult() = default;
    // Unbinds a pending call.
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    // Binds the object and member to the call's answer (replacing a pending one).
    void Set(SteamAPICall_t hCall, TObj* pObj, TFunc pFunc) {
        Cancel();
        m_hCall = hCall;
        m_pObj = pObj;
        m_pFunc = pFunc;
        if (hCall != 0) SteamAPI_RegisterCallResult(this, hCall);
    }
    // True while an answer is awaited.
    bool IsActive() const { return m_hCall != 0; }
    // Forgets the pending call.
    void Cancel() {
        if (m_hCall != 0) SteamAPI_UnregisterCallResult(this, m_hCall);
        m_hCall = 0;
    }

    // Calls the bound member with the answer; the binding ends first.
    void Run(const void* pData, bool bIOFailure, SteamAPICall_t hCall) override {
        if (hCall != m_hCall || m_pObj == nullptr) return;
        m_hCall = 0;
        (m_pObj->*m_pFunc)(static_cast<TParam*>(const_cast<void*>(pData)), bIOFailure);
    }

private:
    SteamAPICall_t m_hCall = 0;
    TObj* m_pObj = nullptr;
    TFunc m_pFunc = nullptr;
};

// The user's identity.
class ISteamUser {
public:
    virtual ~ISteamUser() = default;
    // The user's 64-bit id.
    virtual uint64_t GetSteamID() = 0;
    // True while the user is logged on to the service.
    virtual bool BLoggedOn() = 0;
};

// Statistics, achievements and leaderboards.
class ISteamUserStats {
public:
    virtual ~ISteamUserStats() = default;
    // Asks for the user's statistics; SUserStatsReceived answers. False when refused.
    virtual bool RequestCurrentStats() = 0;
    // Reads an integer statistic; false when unknown or not yet received.
    virtual bool GetStat(const char* szName, int32_t* pValue) = 0;
    // Reads a float statistic.
    virtual bool GetStat(const char* szName, float* pValue) = 0;
    // Sets an integer statistic (kept until StoreStats).
    virtual bool SetStat(const char* szName, int32_t iValue) = 0;
    // Sets a float statistic.
    virtual bool SetStat(const char* szName, float fValue) = 0;
    // Stores statistics and achievements; SUserStatsStored answers.
    virtual bool StoreStats() = 0;
    // Number of achievements of the game.
    virtual uint32_t GetNumAchievements() = 0;
    // The API name of an achievement by index; "" out of range.
    virtual const char* GetAchievementName(uint32_t uIndex) = 0;
    // Whether an achievement is achieved; false when unknown.
    virtual bool GetAchievement(const char* szName, bool* pAchieved) = 0;
    // Marks an achievement achieved.
    virtual bool SetAchievement(const char* szName) = 0;
    // Marks an achievement not achieved.
    virtual bool ClearAchievement(const char* szName) = 0;
    // Starts finding a leaderboard by name; SLeaderboardFindResult answers.
    virtual SteamAPICall_t FindLeaderboard(const char* szName) = 0;
    // Total entries of a found leaderboard.
    virtual int GetLeaderboardEntryCount(SteamLeaderboard_t hLeaderboard) = 0;
    // Starts a download of ranks [iStart, iEnd]; SLeaderboardScoresDownloaded answers.
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t hLeaderboard, int iRequest, int iStart,
                                                      int iEnd) = 0;
    // Reads one downloaded entry; details are not kept by the service.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t hEntries, int iIndex,
                                               SLeaderboardEntry* pEntry, int32_t* pDetails, int iDetailsMax) = 0;
    // Starts a score upload; SLeaderboardScoreUploaded answers.
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t hLeaderboard, int iMethod, int32_t iScore,
                                                  const int32_t* pDetails, int iDetailCount) = 0;
};

// Utilities: application, overlay and gamepad text input.
class ISteamUtils {
public:
    virtual ~ISteamUtils() = default;
    // The running application's id.
    virtual uint32_t GetAppID() = 0;
    // Two-letter country of the user's address.
    virtual const char* GetIPCountry() = 0;
    // Corner where notifications appear (0 top left, 1 top right, ...).
    virtual void SetOverlayNotificationPosition(int iPosition) = 0;
    // Opens the gamepad text-input dialog; SGamepadTextInputDismissed answers.
    virtual bool ShowGamepadTextInput(int iInputMode, int iLineMode, const char* szDescription, uint32_t uCharMax,
                                      const char* szExistingText) = 0;
    // Bytes of the text entered in the last dialog (without terminator).
    virtual uint32_t GetEnteredGamepadTextLength() = 0;
    // Copies the entered UTF-8 text, zero-terminated and cut to the size.
    virtual bool GetEnteredGamepadTextInput(char* pText, uint32_t uSize) = 0;
};

// Application state.
class ISteamApps {
public:
    virtual ~ISteamApps() = default;
    // The language the user chose for the game ("english", ...).
    virtual const char* GetCurrentGameLanguage() = 0;
};

// Friends and persona names.
class ISteamFriends {
public:
    virtual ~ISteamFriends() = default;
    // A user's persona name; "" when the service knows none.
    virtual const char* GetFriendPersonaName(uint64_t uUserId) = 0;
};

// Warning hook of the client.
using TSteamWarningHook = void (*)(int iSeverity, const char* szText);

// The client object.
class ISteamClient {
public:
    virtual ~ISteamClient() = default;
    // Installs the hook that receives the client's warnings.
    virtual void SetWarningMessageHook(TSteamWarningHook pHook) = 0;
};

// Cloud files of the user.
class ISteamRemoteStorage {
public:
    virtual ~ISteamRemoteStorage() = default;
    // Writes a whole file; false for a bad name or a failed write.
    virtual bool FileWrite(const char* szName, const void* pData, int32_t iSize) = 0;
    // Reads up to iSize bytes; the bytes read, 0 when missing.
    virtual int32_t FileRead(const char* szName, void* pData, int32_t iSize) = 0;
    // True when the file exists.
    virtual bool FileExists(const char* szName) = 0;
    // Size of a file, 0 when missing.
    virtual int32_t GetFileSize(const char* szName) = 0;
};

// Starts the client; false when the service is not running.
bool SteamAPI_Init();
// Stops the client.
void SteamAPI_Shutdown();
// Delivers every callback and call result that is due, on this thread.
void SteamAPI_RunCallbacks();
// Sets the comment of the next mini-dump.
void SteamAPI_SetMiniDumpComment(const char* szComment);
// Writes a mini-dump record into the service folder.
void SteamAPI_WriteMiniDump(uint32_t uExceptionCode, void* pExceptionInfo, uint32_t uBuildId);

// The interfaces; null while the client is not started.
ISteamUser* SteamUser();
ISteamUserStats* SteamUserStats();
ISteamUtils* SteamUtils();
ISteamApps* SteamApps();
ISteamFriends* SteamFriends();
ISteamClient* SteamClient();
ISteamRemoteStorage* SteamRemoteStorage();

}  // namespace steam
