// The Steam facade: the free functions through which the game reaches the
// Steam manager. Each creates the manager when it is missing; while Steam is
// not ready they answer false, null or do nothing.
#pragma once

#include <cstdint>

// Exit code of the process when Steam cannot start.
constexpr int STEAM_START_FAILED_EXIT_CODE = -1;

// Starts Steam; on failure the message has been shown, Steam is stopped again and the result is false.
bool SteamStart();
// The code main ends with after SteamStart: -1 when Steam failed to start, else 0.
int SteamStartupExitCode();
// Stops Steam and deletes the manager.
void SteamStop();
// Pumps the Steam callbacks and timers (once a paint).
void SteamRunCallbacks();
// The game's language name: "English", "German", "French", "Italian", "Spanish", "Portuguese" or "JAPANESE".
const char* SteamGetLanguage();
// The user's two-letter IP country, or null when not ready.
const char* SteamGetIPCountry();
// True while the Steam overlay is open.
bool SteamIsOverlayActive();
// Runs the gamepad text-input dialog (limit taken as unsigned, at most 127
// characters) and copies the entered UTF-8 text, zero-terminated, into pDest,
// which holds at least 128 bytes; an empty entry leaves pDest untouched. False
// when not ready, a dialog is open, the dialog cannot be shown, or it timed out.
bool SteamShowTextInput(int iLimit, char* pDest, uint32_t* pLength);

namespace base::sys::win::steamworks::leaderboards {
struct SLeaderboardRow;
class CLeaderboardManager;
}  // namespace base::sys::win::steamworks::leaderboards

// Switches the cloud on when it is available.
void SteamEnableCloud();
// Switches achievements on when their list was loaded.
void SteamEnableAchievements();
// Switches leaderboards on when they are available.
void SteamEnableLeaderboards();

// Number of the game's Steam achievements.
int SteamGetAchievementCount();
// Index of an achievement by its API name; -1 when absent or not loaded.
int SteamFindAchievement(const char* szName);
// Sets (bOn) or clears an achievement; true when it changed something.
bool SteamSetAchievement(int iIndex, bool bOn);
// True when Steam reports the achievement achieved.
bool SteamIsAchievementUnlocked(int iIndex);
// Clears every achieved achievement.
void SteamClearAllAchievements();

// Total entries of a found leaderboard; 0 when unavailable, disabled or unknown.
int SteamGetLeaderboardEntryCount(int iIndex);
// Downloads the ranks iFirst to iFirst + iCount (both included) of a found
// board into pRows (iCount + 1 rows, at most 128) and waits; the entry count.
int SteamDownloadLeaderboard(int iIndex, int iRequest, int iFirst, int iCount,
                             base::sys::win::steamworks::leaderboards::SLeaderboardRow* pRows);
// The leaderboard manager (its find and upload), or null when memory is exhausted.
base::sys::win::steamworks::leaderboards::CLeaderboardManager* SteamGetLeaderboards();
