// The game's one door to the Steam client library: starts and stops it, holds
// the user's id, pumps its callbacks (delivered inside RunCallbacks on the
// calling thread), requests the user's statistics, tracks the overlay, runs
// the gamepad text-input dialog and installs the crash filter that writes a
// mini-dump. One instance, created on first use; the facade of
// services/steam/SteamFacade.h is how the rest of the game reaches it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/global/ISingleton.h"
#include "platform/steam/SteamApi.h"
#include "services/steam/AchievementManager.h"
#include "services/steam/CloudManager.h"
#include "services/steam/LeaderboardManager.h"
#include "services/steam/OverlayListener.h"

namespace base::sys::win::steamworks {

// Process-wide Steam state.
enum ESteamState : int { E_STEAM_NOT_STARTED = 0, E_STEAM_STARTED = 1, E_STEAM_FAILED = 2 };

// GetInstance creates the manager on first use; DestroyInstance deletes it and
// clears the pointer, so the next facade call makes a new one.
class CSteamManager : public base::global::ISingleton<CSteamManager> {
public:
    // The crash filter: exception code (0 when none) and platform crash record.
    using TCrashFilter = long (*)(uint32_t uExceptionCode, void* pExceptionInfo);
    // Makes a crash filter the process's handler of fatal faults.
    using TCrashFilterInstaller = void (*)(TCrashFilter pFilter);

    // Rounds and pause of the statistics wait at start.
    static constexpr int kStatsWaitRounds = 1000;
    static constexpr uint32_t kStatsWaitSleepMs = 50;
    // Statistics are asked for again after this long.
    static constexpr uint32_t kStatsRefreshMs = 30000;
    // A crash-filter time this far ahead of now means the clock was reset.
    static constexpr int64_t kCrashFilterSkewMs = 10000;
    // Most characters the text-input dialog admits, and its buffer.
    static constexpr uint32_t kTextInputMaxChars = 127;
    static constexpr uint32_t kTextInputBufferSize = 128;
    // The text-input wait gives up after this long without an answer.
    static constexpr uint32_t kTextInputTimeLimitMs = 5 * 60 * 1000;
    // A frame of the wait under the text-input dialog.
    static constexpr uint32_t kTextInputFrameMs = 16;
    // Build date of this build, source of the mini-dump build id.
    static constexpr const char* kBuildDate = "Mar 25 2014";

    // The process-wide Steam state.
    static ESteamState GetSteamState();

    // The clock of the timers and waits: milliseconds since the game started.
    static uint32_t Now();
    // Replaces how the crash filter is installed (null: fatal signals).
    static void SetCrashFilterInstaller(TCrashFilterInstaller pInstaller);
    // The crash filter: writes a mini-dump through Steam when it is started.
    static long CrashFilter(uint32_t uExceptionCode, void* pExceptionInfo);
    // Build id from a build date text ("Mar 25 2014" gives 20140325); 0 when unreadable.
    static uint32_t BuildIdFromDate(const char* szDate);

    CSteamManager();
    virtual ~CSteamManager();
    CSteamManager(const CSteamManager&) = delete;
    CSteamManager& operator=(const CSteamManager&) = delete;

    // Starts the library, identifies the user and waits for the statistics.
    void Start();
    // Stops the library.
    void Stop();
    // One pass of the callback pump with the timers behind it; only when ready.
    void RunCallbacks();
    // Asks for the user's statistics unless a request is pending.
    void RequestStats();
    // The game's name of the user's language ("English" when unknown).
    const char* GetLanguage();
    // The user's two-letter country, or null when not ready.
    const char* GetIPCountry();
    // Runs the gamepad text-input dialog until it closes (see the source).
    bool ShowTextInput(int iLimit, char* pDest, uint32_t* pLength);
    // Takes ownership of the overlay listener (made with base::mem::New); null removes it.
    void SetOverlayListener(IOverlayListener* pListener);

    // Steam started for this user.
    bool IsReady() const { return m_bReady; }
    // The overlay is open (from the overlay callback).
    bool IsOverlayActive() const { return m_bOverlayActive; }
    // A gamepad text-input dialog is open.
    bool IsTextInputActive() const { return m_bTextInputActive; }
    // A statistics request awaits its callback.
    bool IsStatsPending() const { return m_bStatsPending; }
    // The user's 64-bit id (0 before start).
    uint64_t GetUserId() const { return m_uUserId; }
    // The application id (0 before start).
    uint32_t GetAppId() const { return m_uAppId; }
    // The "Version" statistic as last received.
    int32_t GetVersionStat() const { return m_iVersion; }
    // Time of the last statistics request.
    uint32_t GetStatsRequestedAt() const { return m_uStatsRequestedAt; }
    // Time of the last crash-filter installation.
    uint32_t GetCrashFilterInstalledAt() const { return m_uCrashFilterInstalledAt; }
    // The cloud holder.
    cloud::CCloudManager& GetCloud() { return m_cloud; }
    // The list of the game's Steam achievements.
    achievement::CAchievementManager& GetAchievements() { return m_achievements; }
    // The leaderboard manager.
    leaderboards::CLeaderboardManager& GetLeaderboards() { return m_leaderboards; }

private:
    // Reads "Version" when this game's statistics arrived; ends the pending request.
    void OnStatsReceived(steam::SUserStatsReceived* pData);
    // Statistics stored: nothing for the game.
    void OnStatsStored(steam::SUserStatsStored* pData);
    // Tracks the overlay and tells the listener.
    void OnOverlayActivated(steam::SGameOverlayActivated* pData);
    // Steam shut down: nothing for the game.
    void OnSteamShutdown(steam::SSteamShutdown* pData);
    // Ends the text-input wait.
    void OnTextInputDismissed(steam::SGamepadTextInputDismissed* pData);
    // One frame of the wait under the text-input dialog; false once the game is to end.
    bool CountTextInputFrame();
    // Installs the crash filter through the installer in use.
    void InstallCrashFilter();

    steam::CCallback<CSteamManager, steam::SUserStatsReceived> m_cbStatsReceived;
    steam::CCallback<CSteamManager, steam::SUserStatsStored> m_cbStatsStored;
    steam::CCallback<CSteamManager, steam::SGameOverlayActivated> m_cbOverlayActivated;
    steam::CCallback<CSteamManager, steam::SSteamShutdown> m_cbSteamShutdown;
    steam::CCallback<CSteamManager, steam::SGamepadTextInputDismissed> m_cbTextInputDismissed;
    uint32_t m_uAppId = 0;
    bool m_bReady = false;
    uint32_t m_uStatsRequestedAt = 0;
    // Flags a callback sets: the leaderboard waits pump callbacks on worker threads.
    std::atomic<bool> m_bOverlayActive{false};
    IOverlayListener* m_pOverlayListener = nullptr;
    uint32_t m_uCrashFilterInstalledAt = 0;
    uint64_t m_uUserId = 0;
    int32_t m_iVersion = 0;
    cloud::CCloudManager m_cloud;
    achievement::CAchievementManager m_achievements;
    leaderboards::CLeaderboardManager m_leaderboards;
    std::atomic<bool> m_bTextInputActive{false};
    std::atomic<bool> m_bStatsPending{false};
};

}  // namespace base::sys::win::steamworks
