// The Steam facade over the Steam manager.
#include "services/steam/SteamFacade.h"

#include "services/steam/SteamManager.h"

using base::sys::win::steamworks::CSteamManager;

namespace {

// The Steam manager works from its first use, with or without a Steam client.
CSteamManager& Steam() { return *CSteamManager::GetInstance(); }

}  // namespace

// Start returns nothing, so success is read from the ready flag, which it sets once SteamAPI_Init
// succeeds. A statistics wait that times out shows a message but still counts as started.
bool SteamStart() {
    Steam().Start();
    if (!Steam().IsReady()) {
        // Deletes the manager, yet the failed state survives: it is static, and Stop resets it
        // only from E_STEAM_STARTED.
        SteamStop();
        return false;
    }
    return true;
}

// Reads the static state without creating a manager, so it still works after a failed SteamStart
// has deleted it.
int SteamStartupExitCode() {
    return CSteamManager::GetSteamState() == base::sys::win::steamworks::E_STEAM_FAILED ? STEAM_START_FAILED_EXIT_CODE
                                                                                        : 0;
}

void SteamStop() {
    Steam().Stop();
    CSteamManager::DestroyInstance();
}

void SteamRunCallbacks() { Steam().RunCallbacks(); }

const char* SteamGetLanguage() { return Steam().GetLanguage(); }

const char* SteamGetIPCountry() { return Steam().GetIPCountry(); }

bool SteamIsOverlayActive() { return Steam().IsReady() && steam::SteamUtils() != nullptr && Steam().IsOverlayActive(); }

// Blocks while pumping callbacks and drawing frames. A limit of -1 becomes 4294967295 as unsigned
// and is cut to 127. An empty entry returns true with pLength untouched too.
bool SteamShowTextInput(int iLimit, char* pDest, uint32_t* pLength) {
    return Steam().ShowTextInput(iLimit, pDest, pLength);
}

void SteamEnableCloud() { Steam().GetCloud().Enable(); }

void SteamEnableAchievements() { Steam().GetAchievements().Enable(); }

// Start marks leaderboards available as its last step, so call this after SteamStart.
void SteamEnableLeaderboards() { Steam().GetLeaderboards().Enable(); }

int SteamGetAchievementCount() { return Steam().GetAchievements().GetCount(); }

int SteamFindAchievement(const char* szName) { return Steam().GetAchievements().Find(szName); }

bool SteamSetAchievement(int iIndex, bool bOn) { return Steam().GetAchievements().Set(iIndex, bOn); }

bool SteamIsAchievementUnlocked(int iIndex) { return Steam().GetAchievements().IsUnlocked(iIndex); }

void SteamClearAllAchievements() { Steam().GetAchievements().ClearAll(); }

int SteamGetLeaderboardEntryCount(int iIndex) { return Steam().GetLeaderboards().GetEntryCount(iIndex); }

// With iFirst 1 and iCount 9 the ranks are 1 to 10, so pRows needs 10 rows.
int SteamDownloadLeaderboard(int iIndex, int iRequest, int iFirst, int iCount,
                             base::sys::win::steamworks::leaderboards::SLeaderboardRow* pRows) {
    return Steam().GetLeaderboards().DownloadEntriesBlocking(iIndex, iRequest, iFirst, iCount, pRows);
}

// Points into the manager itself, so the pointer dies with SteamStop.
base::sys::win::steamworks::leaderboards::CLeaderboardManager* SteamGetLeaderboards() {
    return &Steam().GetLeaderboards();
}
