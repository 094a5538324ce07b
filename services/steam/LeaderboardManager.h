// The leaderboard manager: finds boards by name (each found handle keeps its
// index for the whole run), uploads scores and downloads entries with the
// players' persona names. One Steam call is in flight at a time. The blocking
// forms pump Steam's callbacks on the calling thread (a worker of the
// achievements or the scoreboards), sleeping 50 ms between passes; each gives
// up after a time limit, reports failure and leaves the manager free.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/steam/SteamApi.h"
#include "services/steam/SLeaderboardRow.h"

namespace base::sys::win::steamworks::leaderboards {

class CLeaderboardManager {
public:
    // Handle slots; at most kMaxHandles of them are used.
    static constexpr int32_t kHandleSlots = 256;
    static constexpr int32_t kMaxHandles = 255;
    // Entries one download keeps.
    static constexpr int32_t kMaxEntries = 128;
    // Pause between two passes of a blocking wait.
    static constexpr uint32_t kWaitSleepMs = 50;
    // A blocking wait gives up after this long without an answer.
    static constexpr uint32_t kWaitTimeLimitMs = 30000;

    CLeaderboardManager() = default;
    virtual ~CLeaderboardManager();
    CLeaderboardManager(const CLeaderboardManager&) = delete;
    CLeaderboardManager& operator=(const CLeaderboardManager&) = delete;

    // Starts finding a board by name.
    void FindLeaderboard(const char* szName);
    // Finds a board by name and waits; its index, or -1.
    int32_t FindLeaderboardBlocking(const char* szName);
    // Starts uploading a score (the best score is kept).
    void UploadScore(int32_t iIndex, int32_t iScore);
    // Uploads a score and waits; writes the new global rank and the previous rank (-1).
    bool UploadScoreBlocking(int32_t iIndex, int32_t iScore, int32_t* pNewRank, int32_t* pPreviousRank);
    // Starts downloading the ranks iFirst to iFirst + iCount (both included).
    void DownloadEntries(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount);
    // Downloads and waits, then copies the entries into pRows, which holds
    // iCount + 1 rows (at most kMaxEntries); the entry count.
    int32_t DownloadEntriesBlocking(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount,
                                    SLeaderboardRow* pRows);
    // Copies the entries of the last download (null: the count only); the entry count.
    int32_t CopyEntries(SLeaderboardRow* pRows) const;
    // Total entries Steam reports for a board; 0 when unavailable, disabled or unknown.
    int32_t GetEntryCount(int32_t iIndex) const;

    // Marks the service there (at Steam start).
    void SetAvailable(bool bAvailable) { m_bAvailable = bAvailable; }
    // Switches leaderboards on when they are available.
    void Enable();
    // Unbinds the pending call results.
    void CancelCalls();

    bool IsAvailable() const { return m_bAvailable; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsBusy() const { return m_bBusy; }
    int32_t GetHandleCount() const { return m_iHandleCount; }
    // The handle of an index, 0 outside the table.
    steam::SteamLeaderboard_t GetHandle(int32_t iIndex) const;
    int32_t GetLastFoundIndex() const { return m_iLastFoundIndex; }

private:
    void OnFindResult(steam::SLeaderboardFindResult* pResult, bool bIOFailure);
    void OnUploadResult(steam::SLeaderboardScoreUploaded* pResult, bool bIOFailure);
    void OnDownloadResult(steam::SLeaderboardScoresDownloaded* pResult, bool bIOFailure);
    // The starts of the three calls; true when a call is in flight.
    bool StartFind(const char* szName);
    bool StartUpload(int32_t iIndex, int32_t iScore);
    bool StartDownload(int32_t iIndex, int iRequest, int32_t iFirst, int32_t iCount);
    // Claims the manager for one blocking call; false while a call is in flight.
    bool Claim();
    // Pumps the callbacks until the call ends; false (the call unbound) when the time runs out.
    bool Wait();

    std::atomic<bool> m_bBusy{false};
    steam::SteamLeaderboard_t m_aHandles[kHandleSlots] = {};
    int32_t m_iHandleCount = 0;
    bool m_bEnabled = false;
    bool m_bAvailable = false;
    steam::CCallResult<CLeaderboardManager, steam::SLeaderboardFindResult> m_findResult;
    steam::CCallResult<CLeaderboardManager, steam::SLeaderboardScoreUploaded> m_uploadResult;
    steam::CCallResult<CLeaderboardManager, steam::SLeaderboardScoresDownloaded> m_downloadResult;
    int32_t m_iLastFoundIndex = -1;
    bool m_bUploadSucceeded = false;
    int32_t m_iEntryCount = 0;
    int32_t m_iNewGlobalRank = -1;
    int32_t m_iPreviousRank = -1;
    steam::SLeaderboardEntry m_aEntries[kMaxEntries] = {};
};

}  // namespace base::sys::win::steamworks::leaderboards
