// The Steam achievement list.
#include "services/steam/AchievementManager.h"

#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "platform/steam/SteamApi.h"

namespace base::sys::win::steamworks::achievement {

namespace {
// More achievements than any game has: a larger count is treated as none.
constexpr uint32_t kMaxAchievements = 4096;
}  // namespace

CAchievementManager::~CAchievementManager() { Free(); }

void CAchievementManager::Load() {
    // Steam's interfaces are null while its client does not run: no achievements
    // then. A name is null for an index out of range, and scripts may give none.
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    if (pStats == nullptr) return;
    // The old list goes only once Steam's interface is there, so a reload without Steam keeps the
    // earlier names.
    Free();
    const uint32_t uCount = pStats->GetNumAchievements();
    if (uCount != 0 && uCount <= kMaxAchievements) {
        // One block holds all names, with slot i at i * 255: index 3 starts at byte 765.
        m_pNames = static_cast<char*>(base::mem::MemAlloc(uCount * kNameSize, 1, base::mem::E_ALLOC_APP));
        if (m_pNames != nullptr) {
            m_iCount = static_cast<int32_t>(uCount);
            for (uint32_t i = 0; i < uCount; ++i) {
                const char* szName = pStats->GetAchievementName(i);
                if (szName == nullptr) szName = "";
                bool bAchieved = false;
                // The state is read for the log alone and not kept; later queries ask Steam again.
                const bool bKnown = pStats->GetAchievement(szName, &bAchieved);
                LOG_DEBUG("steam", "achievement %u '%s'%s", i, szName,
                          !bKnown     ? " unknown"
                          : bAchieved ? " achieved"
                                      : "");
                char* pSlot = m_pNames + i * kNameSize;
                std::strncpy(pSlot, szName, kNameSize - 1);
                // strncpy adds no terminator when the name fills the 254 bytes it may copy, so the
                // last byte is set by hand; longer names are cut.
                pSlot[kNameSize - 1] = 0;
            }
        }
    }
    // Set even when Steam reports no achievements or the allocation fails: the list then counts as
    // loaded but empty.
    m_bLoaded = true;
}

void CAchievementManager::Free() {
    if (m_pNames != nullptr) base::mem::MemFree(m_pNames);
    m_pNames = nullptr;
    m_iCount = 0;
}

void CAchievementManager::Enable() {
    if (m_bLoaded) m_bEnabled = true;
}

const char* CAchievementManager::GetName(int32_t iIndex) const {
    if (m_pNames == nullptr || iIndex < 0 || iIndex >= m_iCount) return nullptr;
    return m_pNames + static_cast<size_t>(iIndex) * kNameSize;
}

// Case-sensitive linear search. A count above 0 implies that the names exist, so GetName gives no
// null to strcmp here.
int32_t CAchievementManager::Find(const char* szName) const {
    if (!m_bLoaded || szName == nullptr) return -1;
    for (int32_t i = 0; i < m_iCount; ++i)
        if (std::strcmp(GetName(i), szName) == 0) return i;
    return -1;
}

bool CAchievementManager::Set(int32_t iIndex, bool bOn) {
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    const char* szName = GetName(iIndex);
    if (!m_bLoaded || pStats == nullptr || szName == nullptr) return false;
    bool bAchieved = false;
    // bAchieved stays false if Steam does not know the name, so clearing it ends below as no
    // change, while setting it is still tried.
    pStats->GetAchievement(szName, &bAchieved);
    if (bAchieved == bOn) return false;
    if (!bOn) return pStats->ClearAchievement(szName);
    const bool bSet = pStats->SetAchievement(szName);
    // Sends the unlock on to Steam's servers; the return value reflects SetAchievement alone.
    pStats->StoreStats();
    return bSet;
}

bool CAchievementManager::IsUnlocked(int32_t iIndex) const {
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    const char* szName = GetName(iIndex);
    if (!m_bLoaded || pStats == nullptr || szName == nullptr) return false;
    bool bAchieved = false;
    return pStats->GetAchievement(szName, &bAchieved) && bAchieved;
}

void CAchievementManager::ClearAll() {
    for (int32_t i = 0; i < m_iCount; ++i) {
        steam::ISteamUserStats* pStats = steam::SteamUserStats();
        if (!m_bLoaded || pStats == nullptr) continue;
        bool bAchieved = false;
        // Achievements that are not achieved are skipped, so Steam is asked to clear just those it
        // reports as unlocked.
        if (pStats->GetAchievement(GetName(i), &bAchieved) && bAchieved) pStats->ClearAchievement(GetName(i));
    }
}

}  // namespace base::sys::win::steamworks::achievement
