// The leaderboard manager.
#include "services/steam/LeaderboardManager.h"

#include <climits>
#include <cstring>

#include "platform/win32/Clock.h"

namespace base::sys::win::steamworks::leaderboards {

namespace {
// Shown for a player whose persona name Steam does not give.
constexpr const char* kNoPersonaName = " * ";

// Copies a UTF-8 name cut to the row's size, at a whole character.
void CopyName(char (&szDest)[kLeaderboardNameSize], const char* szName) {
    size_t uLength = std::strlen(szName);
    if (uLength >= kLeaderboardNameSize) {
        // The cut stands at the first byte left out. While that is a continuation byte (10xxxxxx)
        // it moves back, so a three-byte character with just two bytes fitting is dropped whole.
        uLength = kLeaderboardNameSize - 1;
        while (uLength > 0 && (static_cast<unsigned char>(szName[uLength]) & 0xC0) == 0x80) --uLength;
    }
    std::memcpy(szDest, szName, uLength);
    szDest[uLength] = 0;
}
}  // namespace

// The call results are bound to this object, so they are unbound before it goes; a late answer
// would otherwise reach a dead manager.
CLeaderboardManager::~CLeaderboardManager() { CancelCalls(); }

void CLeaderboardManager::Enable() {
    if (m_bAvailable) m_bEnabled = true;
}

// Leaves the busy flag alone: whoever cancels a running call must drop it, as Wait does.
void CLeaderboardManager::CancelCalls() {
    m_findResult.Cancel();
    m_uploadResult.Cancel();
    m_downloadResult.Cancel();
}

// An index outside the table gives 0, which the callers take as no board.
steam::SteamLeaderboard_t CLeaderboardManager::GetHandle(int32_t iIndex) const {
    return iIndex >= 0 && iIndex < kHandleSlots ? m_aHandles[iIndex] : 0;
}

// The compare and the store are one atomic step, so of two threads claiming together one wins and
// the other is turned away without waiting. The winner must drop the flag itself if its call does
// not start, since no answer will then do it.
bool CLeaderboardManager::Claim() {
    bool bFree = false;
    return m_bBusy.compare_exchange_strong(bFree, true);
}

// The answer may also come through a pump on another thread: the busy flag
// is the only thing both sides touch until it drops.
bool CLeaderboardManager::Wait() {
    const uint32_t uStart = win32::timeGetTime();
    while (m_bBusy) {
        // Our own pump may deliver the answer inside this call, so the flag is checked again
        // before the time limit and the sleep.
        steam::SteamAPI_RunCallbacks();
        if (!m_bBusy) break;
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x00000010
        // it gives 32 ms.
        if (win32::timeGetTime() - uStart >= kWaitTimeLimitMs) {
            // Unbinding waits for a delivery under way, so a late answer is either in or gone.
            CancelCalls();
            // Read after the cancel, not before: an answer that came in between the check above
            // and the unbinding still counts.
            const bool bAnswered = !m_bBusy;
            m_bBusy = false;
            return bAnswered;
        }
        win32::Sleep(kWaitSleepMs);
    }
    return true;
}

// --- find ---

void CLeaderboardManager::FindLeaderboard(const char* szName) { StartFind(szName); }

// False means that no call is under way and the busy flag is as the caller left it, so a caller
// that claimed it has to release it.
bool CLeaderboardManager::StartFind(const char* szName) {
    m_iLastFoundIndex = -1;
    // Steam's interfaces are null while its client does not run; scripts may give no name.
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    if (!m_bAvailable || pStats == nullptr || szName == nullptr) return false;
    const steam::SteamAPICall_t hCall = pStats->FindLeaderboard(szName);
    if (hCall == 0) return false;
    // Raised before the result is bound: an answer on another thread could drop the flag at once,
    // and raising it afterwards would leave it up with nothing to lower it.
    m_bBusy = true;
    m_findResult.Set(hCall, this, &CLeaderboardManager::OnFindResult);
    return true;
}

void CLeaderboardManager::OnFindResult(steam::SLeaderboardFindResult* pResult, bool bIOFailure) {
    m_iLastFoundIndex = -1;
    if (pResult->bFound != 0 && !bIOFailure && pResult->hLeaderboard != 0) {
        for (int32_t i = 0; i < m_iHandleCount; ++i)
            if (m_aHandles[i] == pResult->hLeaderboard) m_iLastFoundIndex = i;
        // A board already held keeps its index, so finding it twice uses no second slot. With two
        // boards held, a new one gets index 2 and the count becomes 3; when the table is full it
        // stays at -1.
        if (m_iLastFoundIndex < 0 && m_iHandleCount < kMaxHandles) {
            m_aHandles[m_iHandleCount] = pResult->hLeaderboard;
            m_iLastFoundIndex = m_iHandleCount++;
        }
    }
    // Dropped last, because a waiting thread reads the found index as soon as it sees the flag
    // down.
    m_bBusy = false;
}

int32_t CLeaderboardManager::FindLeaderboardBlocking(const char* szName) {
    if (!m_bAvailable || !m_bEnabled || !Claim()) return -1;
    if (!StartFind(szName)) {
        m_bBusy = false;
        return -1;
    }
    if (!Wait()) m_iLastFoundIndex = -1;
    return m_iLastFoundIndex;
}

// --- upload ---

void CLeaderboardManager::UploadScore(int32_t iIndex, int32_t iScore) { StartUpload(iIndex, iScore); }

bool CLeaderboardManager::StartUpload(int32_t iIndex, int32_t iScore) {
    // Reset before the checks, so a start that fails reads as no success and rank -1 instead of
    // the previous upload's result.
    m_bUploadSucceeded = false;
    m_iNewGlobalRank = -1;
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    const steam::SteamLeaderboard_t hBoard = GetHandle(iIndex);
    if (!m_bAvailable || pStats == nullptr || hBoard == 0) return false;
    // With this method Steam keeps the better score, so uploading a worse one can succeed without
    // changing the player's entry.
    const steam::SteamAPICall_t hCall =
        pStats->UploadLeaderboardScore(hBoard, steam::LEADERBOARD_UPLOAD_KEEP_BEST, iScore, nullptr, 0);
    if (hCall == 0) return false;
    m_bBusy = true;
    m_uploadResult.Set(hCall, this, &CLeaderboardManager::OnUploadResult);
    return true;
}

void CLeaderboardManager::OnUploadResult(steam::SLeaderboardScoreUploaded* pResult, bool bIOFailure) {
    m_bUploadSucceeded = pResult->bSuccess != 0 && !bIOFailure;
    m_iNewGlobalRank = pResult->iGlobalRankNew;
    m_bBusy = false;
}

bool CLeaderboardManager::UploadScoreBlocking(int32_t iIndex, int32_t iScore, int32_t* pNewRank,
                                              int32_t* pPreviousRank) {
    // A call refused here leaves the caller's ranks untouched; after a failed start or a timeout
    // the new rank is written as -1.
    if (!m_bAvailable || !m_bEnabled || !Claim()) return false;
    if (!StartUpload(iIndex, iScore)) {
        m_bBusy = false;
    } else if (!Wait()) {
        m_bUploadSucceeded = false;
        m_iNewGlobalRank = -1;
    }
    if (pNewRank != nullptr) *pNewRank = m_iNewGlobalRank;
    if (pPreviousRank != nullptr) *pPreviousRank = m_iPreviousRank;
    return m_bUploadSucceeded;
}

// --- download ---

void CLeaderboardManager::DownloadEntries(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount) {
    StartDownload(iIndex, iRequest, iFirst, iCount);
}

bool CLeaderboardManager::StartDownload(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount) {
    m_iEntryCount = 0;
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    const steam::SteamLeaderboard_t hBoard = GetHandle(iIndex);
    if (!m_bAvailable || pStats == nullptr || hBoard == 0) return false;
    // Added in 64 bits, since the sum may not fit an int: 2147483647 plus 10 is clamped to
    // 2147483647 instead of overflowing.
    int64_t iLast = static_cast<int64_t>(iFirst) + iCount;
    if (iLast > INT_MAX) iLast = INT_MAX;
    if (iLast < INT_MIN) iLast = INT_MIN;
    const steam::SteamAPICall_t hCall =
        pStats->DownloadLeaderboardEntries(hBoard, iRequest, iFirst, static_cast<int>(iLast));
    if (hCall == 0) return false;
    m_bBusy = true;
    m_downloadResult.Set(hCall, this, &CLeaderboardManager::OnDownloadResult);
    return true;
}

void CLeaderboardManager::OnDownloadResult(steam::SLeaderboardScoresDownloaded* pResult, bool bIOFailure) {
    m_iEntryCount = 0;
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    if (!bIOFailure && pStats != nullptr) {
        int32_t iCount = pResult->iEntryCount;
        // Entries past the fixed array are dropped.
        if (iCount > kMaxEntries) iCount = kMaxEntries;
        for (int32_t i = 0; i < iCount; ++i) {
            // Cleared first, so an entry Steam does not deliver holds zeros and nothing from an
            // earlier download.
            m_aEntries[i] = steam::SLeaderboardEntry{};
            pStats->GetDownloadedLeaderboardEntry(pResult->hEntries, i, &m_aEntries[i], nullptr, 0);
        }
        // A negative count skips the loop and is stored as 0. The count is set after the entries
        // are filled.
        m_iEntryCount = iCount < 0 ? 0 : iCount;
    }
    m_bBusy = false;
}

int32_t CLeaderboardManager::DownloadEntriesBlocking(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount,
                                                     SLeaderboardRow* pRows) {
    if (!m_bAvailable || !m_bEnabled || !Claim()) return 0;
    // After a failed start or a timeout the count is 0, so the copy below writes no rows.
    if (!StartDownload(iIndex, iRequest, iFirst, iCount)) m_bBusy = false;
    else if (!Wait()) m_iEntryCount = 0;
    return CopyEntries(pRows);
}

// Takes no buffer size: pRows needs room for every held entry, at most kMaxEntries. A first call
// with null tells how many there are.
int32_t CLeaderboardManager::CopyEntries(SLeaderboardRow* pRows) const {
    if (pRows == nullptr) return m_iEntryCount;  // only the count asked for
    steam::ISteamFriends* pFriends = steam::SteamFriends();
    for (int32_t i = 0; i < m_iEntryCount; ++i) {
        const steam::SLeaderboardEntry& entry = m_aEntries[i];
        SLeaderboardRow& row = pRows[i];
        row.uUserId = entry.uUserId;
        row.iScore = entry.iScore;
        row.iGlobalRank = entry.iGlobalRank;
        const char* szName = pFriends != nullptr ? pFriends->GetFriendPersonaName(entry.uUserId) : nullptr;
        // A missing friends interface, a null name and an empty name all end in the placeholder,
        // so CopyName is never given null.
        if (szName == nullptr || szName[0] == 0) szName = kNoPersonaName;
        CopyName(row.szName, szName);
    }
    return m_iEntryCount;
}

// The board's total as Steam holds it locally, not the number of downloaded entries; nothing is
// requested or waited for.
int32_t CLeaderboardManager::GetEntryCount(int32_t iIndex) const {
    steam::ISteamUserStats* pStats = steam::SteamUserStats();
    const steam::SteamLeaderboard_t hBoard = GetHandle(iIndex);
    if (!m_bAvailable || !m_bEnabled || pStats == nullptr || hBoard == 0) return 0;
    return pStats->GetLeaderboardEntryCount(hBoard);
}

}  // namespace base::sys::win::steamworks::leaderboards
