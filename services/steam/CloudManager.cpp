// The cloud holder.
#include "services/steam/CloudManager.h"

namespace base::sys::win::steamworks::cloud {

// Holds Steam's remote-storage interface between Start and Stop; the available and enabled flags
// are never reset, so they outlast Stop.
void CCloudManager::Start() {
    m_pRemoteStorage = steam::SteamRemoteStorage();
    if (m_pRemoteStorage != nullptr) m_bAvailable = true;
}

void CCloudManager::Stop() { m_pRemoteStorage = nullptr; }

void CCloudManager::Enable() {
    if (m_bAvailable) m_bEnabled = true;
}

}  // namespace base::sys::win::steamworks::cloud
