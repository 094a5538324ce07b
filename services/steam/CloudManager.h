// The cloud holder: records whether Steam's remote storage is there and
// switched on. The game reads and writes no cloud files.
#pragma once

#include "platform/steam/SteamApi.h"

namespace base::sys::win::steamworks::cloud {

class CCloudManager {
public:
    CCloudManager() = default;
    virtual ~CCloudManager() = default;
    CCloudManager(const CCloudManager&) = delete;
    CCloudManager& operator=(const CCloudManager&) = delete;

    // Takes the remote-storage interface; available when there is one.
    void Start();
    // Drops the interface.
    void Stop();
    // Switches the cloud on when it is available.
    void Enable();

    bool IsAvailable() const { return m_bAvailable; }
    bool IsEnabled() const { return m_bEnabled; }
    steam::ISteamRemoteStorage* GetRemoteStorage() const { return m_pRemoteStorage; }

private:
    steam::ISteamRemoteStorage* m_pRemoteStorage = nullptr;
    bool m_bAvailable = false;
    bool m_bEnabled = false;
};

}  // namespace base::sys::win::steamworks::cloud
