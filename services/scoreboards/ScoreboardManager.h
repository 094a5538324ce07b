// CScoreboardManager: the game's front end to the online leaderboards. Holds
// the definitions, the player's last known row per board, and runs one request
// at a time (a page of global ranks, the friends' ranks, or the upload of the
// player's current values) as a job on a worker thread of its own; Update, once
// a frame on the main thread, notices the end and calls the requester back.
// The request state is back at idle before a callback runs, so a callback may
// start the next request at once.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "services/scoreboards/Scoreboard.h"
#include "services/scoreboards/ScoreboardDefinition.h"

class CScoreboardManager : public base::global::ISingleton<CScoreboardManager> {
public:
    using TRankingCallback = void (*)(void* pUserData, int32_t iCode, const SScoreboardList& rows);
    using TRecordsCallback = void (*)(void* pUserData, int32_t iCode);
    using TKeyList = base::global::CRntList<base::global::CStrId>;

    enum ERequestState : int32_t { E_REQUEST_IDLE = 0, E_REQUEST_RANKING = 1, E_REQUEST_RECORDS = 2 };
    // Result codes.
    static constexpr int32_t kResultOk = 0;
    static constexpr int32_t kResultBadRowCount = 3;
    // Rows of a range page, and most rows of any download.
    static constexpr int32_t kRangePageRows = 23;
    static constexpr int32_t kMaxRows = 100;
    // Thread names of the three jobs.
    static constexpr const char* kRangeThreadName = "RankingRequestByRange";
    static constexpr const char* kFriendsThreadName = "FriendRankingRequest";
    static constexpr const char* kRecordsThreadName = "RecordRankingsRequest";

    CScoreboardManager(const CScoreboardManager&) = delete;
    CScoreboardManager& operator=(const CScoreboardManager&) = delete;

    // Readies the records table.
    void Init();
    // Drops the callbacks, joins a running job, empties every table; idle.
    void Shutdown();

    // Adds a copy under the key; false (the old one kept) when the key is present.
    bool AddDefinition(const base::global::CStrId& idKey, const CScoreboardDefinition& definition);
    // The definition or the player's row of a board, or null.
    const CScoreboardDefinition* GetDefinition(const base::global::CStrId& idKey) const;
    CScoreboard* GetScoreboard(const base::global::CStrId& idKey) const;

    // A page of 23 global rows from rank iStart (at least 1).
    bool RequestRankingByRange(TRankingCallback pfnCallback, void* pUserData, const base::global::CStrId& idKey,
                               int32_t iStart);
    // The rows of the user's friends (up to 100).
    bool RequestFriendRanking(TRankingCallback pfnCallback, void* pUserData, const base::global::CStrId& idKey);
    // Uploads the current values of the listed boards.
    bool RequestRecordRankings(TRecordsCallback pfnCallback, void* pUserData, const TKeyList& keys);
    // RequestRecordRankings with every definition's key, in definition order.
    bool RequestAllRecordRankings(TRecordsCallback pfnCallback, void* pUserData);
    // Each request answers true when its job started; false (no callback
    // follows) while another runs, for a board without definition, or when
    // the worker could not be made.

    // Finishes an ended job and runs its callback; once a frame.
    void Update();
    // Clears both stored callbacks: the running request's results reach nobody.
    void ForgetCallbacks();

    // Idle and no worker: a request would start.
    bool IsIdle() const;
    int32_t GetRequestState() const { return m_iRequestState; }
    int32_t GetDefinitionCount() const { return m_Definitions.GetCount(); }
    // True while a job's thread exists.
    static bool HasWorker();
    // Appends the rows by rank: a ranked row before the first row ranked higher
    // or unranked (equal ranks in arrival order), unranked rows at the end.
    static void SortRows(const base::global::CRntList<CScoreboard>& rows, SScoreboardList& sorted);

    // The request state the jobs share with the main thread (one in the program).
    struct SJob;

private:
    friend class base::global::ISingleton<CScoreboardManager>;

    CScoreboardManager() = default;
    ~CScoreboardManager();

    // What every request begins with: idle check, the definition for ranking requests, the records, the worker.
    bool BeginRequest(int32_t iState, const base::global::CStrId* pKey);
    // Starts the worker thread on the job; false (request undone) when it cannot.
    bool LaunchJob(void (*pfnJob)(struct SWorkerThread*), const char* szName);
    // Stops and frees the worker when there is one.
    static void StopWorker();
    // The job bodies.
    static void RangeJob(struct SWorkerThread* pWorker);
    static void FriendsJob(struct SWorkerThread* pWorker);
    static void RecordsJob(struct SWorkerThread* pWorker);
    static void DownloadRows(int iRequest, int32_t iFirst, int32_t iCount);

    base::global::CRntDictionary<base::global::CStrId, CScoreboardDefinition> m_Definitions;
    base::global::CRntDictionary<base::global::CStrId, CScoreboard> m_Scoreboards;
    int32_t m_iRequestState = E_REQUEST_IDLE;
    void* m_pRankingUserData = nullptr;
    TRankingCallback m_pfnRankingCallback = nullptr;
    void* m_pRecordsUserData = nullptr;
    TRecordsCallback m_pfnRecordsCallback = nullptr;
};
