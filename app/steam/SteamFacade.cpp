// The Steam facade over the Steam manager.
#include "app/steam/SteamFacade.h"

#include "app/steam/SteamManager.h"

using base::sys::win::steamworks::CSteamManager;

bool SteamStart() {
    CSteamManager* pManager = CSteamManager::GetInstance();
    if (pManager != nullptr) pManager->Start();
    if (pManager == nullptr || !pManager->IsReady()) {
        SteamStop();
        return false;
    }
    return true;
}

int SteamStartupExitCode() {
    return CSteamManager::GetSteamState() == base::sys::win::steamworks::E_STEAM_FAILED ? STEAM_START_FAILED_EXIT_CODE
                                                                                       : 0;
}

void SteamStop() {
    CSteamManager* pManager = CSteamManager::GetInstance();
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
    return pManager != nullptr && pManager->IsReady() && steam::SteamUtils() != nullptr && pManager->IsOverlayActive();
}

bool SteamShowTextInput(int iLimit, char* pDest, uint32_t* pLength) {
    CSteamManager* pManager = CSteamManager::GetInstance();
    return pManager != nullptr && pManager->ShowTextInput(iLimit, pDest, pLength);
}
