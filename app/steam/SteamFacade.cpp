// The Steam facade over the Steam manager.
#include "app/steam/SteamFacade.h"

#include "app/steam/SteamManager.h"

using base::sys::win::steamworks::CSteamManager;

// Forwards free-function calls to the singleton Steam manager and gives a neutral answer when
// there is no instance. SteamStart comes first and SteamStop last, with SteamRunCallbacks pumped
// in between. A failed start already runs SteamStop, so the manager is gone by the time the caller
// sees false. No pointer to the manager is kept here: each call that needs the instance fetches it
// again, which is why a call after SteamStop does not touch a deleted object.
bool SteamStart() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    if (pManager != nullptr) pManager->Start();
    // Start gives no result that is used here; readiness afterwards decides. A missing manager and
    // one that is not ready take the same way out.
    if (pManager == nullptr || !pManager->IsReady()) {
        SteamStop();
        return false;
    }
    return true;
}

int SteamStartupExitCode() {
    // Reads the state through the class and not through an instance, because a failed SteamStart
    // has already destroyed the manager. A state other than failed gives 0, even when SteamStart
    // answered false.
    return CSteamManager::GetSteamState() == base::sys::win::steamworks::E_STEAM_FAILED ? STEAM_START_FAILED_EXIT_CODE
                                                                                        : 0;
}

void SteamStop() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    // Stop needs the live object, so it must run before DestroyInstance.
    if (pManager != nullptr) pManager->Stop();
    CSteamManager::DestroyInstance();
}

void SteamRunCallbacks() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    if (pManager != nullptr) pManager->RunCallbacks();
}

const char* SteamGetLanguage() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr ? pManager->GetLanguage() : "English";
}

const char* SteamGetIPCountry() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr ? pManager->GetIPCountry() : nullptr;
}

bool SteamIsOverlayActive() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    // The checks run left to right: the overlay is asked about only once the manager is ready and
    // the Steam utilities interface exists.
    return pManager != nullptr && pManager->IsReady() && steam::SteamUtils() != nullptr && pManager->IsOverlayActive();
}

bool SteamShowTextInput(int iLimit, char* pDest, uint32_t* pLength) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr && pManager->ShowTextInput(iLimit, pDest, pLength);
}

void SteamEnableCloud() {
    if (CSteamManager* pManager = CSteamManager::GetInstance()) pManager->GetCloud().Enable();
}

void SteamEnableAchievements() {
    if (CSteamManager* pManager = CSteamManager::GetInstance()) pManager->GetAchievements().Enable();
}

void SteamEnableLeaderboards() {
    if (CSteamManager* pManager = CSteamManager::GetInstance()) pManager->GetLeaderboards().Enable();
}

int SteamGetAchievementCount() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr ? pManager->GetAchievements().GetCount() : 0;
}

int SteamFindAchievement(const char* szName) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    // Without a manager the answer is -1 and not 0, since 0 could be taken for an index.
    return pManager != nullptr ? pManager->GetAchievements().Find(szName) : -1;
}

bool SteamSetAchievement(int iIndex, bool bOn) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr && pManager->GetAchievements().Set(iIndex, bOn);
}

bool SteamIsAchievementUnlocked(int iIndex) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr && pManager->GetAchievements().IsUnlocked(iIndex);
}

void SteamClearAllAchievements() {
    if (CSteamManager* pManager = CSteamManager::GetInstance()) pManager->GetAchievements().ClearAll();
}

int SteamGetLeaderboardEntryCount(int iIndex) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr ? pManager->GetLeaderboards().GetEntryCount(iIndex) : 0;
}

int SteamDownloadLeaderboard(int iIndex, int iRequest, int iFirst, int iCount,
                             base::sys::win::steamworks::leaderboards::SLeaderboardRow* pRows) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    // Without a manager the answer is 0 rows and pRows is not touched.
    return pManager != nullptr
               ? pManager->GetLeaderboards().DownloadEntriesBlocking(iIndex, iRequest, iFirst, iCount, pRows)
               : 0;
}

base::sys::win::steamworks::leaderboards::CLeaderboardManager* SteamGetLeaderboards() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    // The pointer comes from the manager, so callers must not keep it past SteamStop.
    return pManager != nullptr ? &pManager->GetLeaderboards() : nullptr;
}
