// The scoreboard manager and its three jobs.
#include "services/scoreboards/ScoreboardManager.h"

#include <algorithm>
#include <mutex>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "base/thread/SWorkerThread.h"
#include "platform/steam/SteamApi.h"
#include "services/signin/SignInManager.h"
#include "services/steam/LeaderboardManager.h"
#include "services/steam/SLeaderboardRow.h"
#include "services/steam/SteamFacade.h"

using base::global::CRntString;
using base::global::CStrId;
using base::sys::win::steamworks::leaderboards::CLeaderboardManager;
using base::sys::win::steamworks::leaderboards::SLeaderboardRow;

// The request state shared with the job: written by the main thread before a
// job starts, by the job while it runs, read by the main thread after it ended.
struct CScoreboardManager::SJob {
    // Doubles as the busy mark: set by BeginRequest and kept after the job has ended, until Update
    // or Shutdown stops the worker or a launch fails.
    SWorkerThread* pWorker = nullptr;
    int32_t iEntryCount = 0;
    int32_t iResultCode = kResultOk;
    // Points into the manager's definitions, so those may be cleared only once the worker has
    // stopped.
    const CScoreboardDefinition* pDefinition = nullptr;
    int32_t iRangeStart = 1;
    int32_t iRangeCount = kMaxRows;
    // Rows in the order the platform gave them; Update sorts them before the callback sees them.
    base::global::CRntList<CScoreboard> Results;
    // The records of an upload by definition id: the row and whether the provider gave a value.
    struct SRecord {
        CScoreboard row;
        bool bHasValue = false;
    };
    // Created by Init, or by the first records request if that failed or did not run, and freed by
    // Shutdown.
    base::global::CRntDictionary<int32_t, SRecord>* pRecords = nullptr;
};

namespace {

// One static job state serves the static job functions, which get no manager pointer. It is also
// why only one request can run at a time.
CScoreboardManager::SJob& Job() {
    static CScoreboardManager::SJob s_job;
    return s_job;
}

// Stores the persona name of the local user's row as the sign-in user name.
void NoteOwnName(const SLeaderboardRow& row) {
    steam::ISteamUser* pUser = steam::SteamUser();
    CSignInManager* pSignIn = CSignInManager::GetInstancePtr();
    // Rows of other players are skipped, so the jobs can pass in each row they download.
    if (pUser == nullptr || pSignIn == nullptr || row.uUserId != pUser->GetSteamID()) return;
    // The jobs call this on the worker thread, so the name is written under the sign-in manager's
    // lock.
    std::lock_guard<std::recursive_mutex> lock(pSignIn->GetLock());
    pSignIn->SetUserName(row.szName);
}

}  // namespace

CScoreboardManager::~CScoreboardManager() { Shutdown(); }

bool CScoreboardManager::HasWorker() { return Job().pWorker != nullptr; }

// A finished job still counts as busy until Update has collected it, because its results still sit
// in the shared state.
bool CScoreboardManager::IsIdle() const { return m_iRequestState == E_REQUEST_IDLE && !HasWorker(); }

// May be called repeatedly. If the allocation fails the pointer stays null, and the next records
// request tries again.
void CScoreboardManager::Init() {
    SJob& job = Job();
    if (job.pRecords == nullptr)
        job.pRecords = base::mem::New<base::global::CRntDictionary<int32_t, SJob::SRecord>>(base::mem::E_ALLOC_SYS);
}

// Stops the thread before freeing its object. The request state is left alone, so the caller has
// to set it back to idle.
void CScoreboardManager::StopWorker() {
    SJob& job = Job();
    if (job.pWorker == nullptr) return;  // no request running
    StopWorkerThread(job.pWorker);
    base::mem::Delete(job.pWorker);
    job.pWorker = nullptr;
}

void CScoreboardManager::ForgetCallbacks() {
    m_pfnRankingCallback = nullptr;
    m_pRankingUserData = nullptr;
    m_pfnRecordsCallback = nullptr;
    m_pRecordsUserData = nullptr;
}

// Ends a running request without calling its callback. The worker must stop before anything is
// freed, since a job reads the definitions and records through plain pointers.
void CScoreboardManager::Shutdown() {
    ForgetCallbacks();
    // The job ends on its own: every blocking platform wait has a time limit.
    StopWorker();
    SJob& job = Job();
    base::mem::Delete(job.pRecords);
    job.pRecords = nullptr;
    job.Results.Clear();
    job.pDefinition = nullptr;
    // The rows hold pointers to definitions, so they go first.
    m_Scoreboards.Clear();
    m_Definitions.Clear();
    m_iRequestState = E_REQUEST_IDLE;
}

// The first definition of a key wins; a duplicate returns false and changes nothing.
bool CScoreboardManager::AddDefinition(const CStrId& idKey, const CScoreboardDefinition& definition) {
    if (m_Definitions.FindByStrId(idKey) != nullptr) return false;
    return m_Definitions.Add(idKey, definition) != nullptr;
}

const CScoreboardDefinition* CScoreboardManager::GetDefinition(const CStrId& idKey) const {
    auto* pElement = m_Definitions.FindByStrId(idKey);
    return pElement != nullptr ? &pElement->m_value : nullptr;
}

// Null until a records request that included the key has finished, as Update is what fills these
// rows.
CScoreboard* CScoreboardManager::GetScoreboard(const CStrId& idKey) const {
    auto* pElement = m_Scoreboards.FindByStrId(idKey);
    return pElement != nullptr ? &pElement->m_value : nullptr;
}

// Claims the single job slot. After a true result the caller must store its callback and
// parameters and then call LaunchJob, or the manager stays busy. A refusal leaves the request
// state and the callbacks untouched.
bool CScoreboardManager::BeginRequest(int32_t iState, const CStrId* pKey) {
    if (!IsIdle()) return false;
    SJob& job = Job();
    if (pKey != nullptr) {
        job.pDefinition = GetDefinition(*pKey);
        if (job.pDefinition == nullptr) return false;  // a key no definition has
    }
    if (iState == E_REQUEST_RECORDS && job.pRecords == nullptr) Init();
    if (iState == E_REQUEST_RECORDS && job.pRecords == nullptr) return false;  // out of memory
    // The worker is allocated last, so the refusals above have nothing to free.
    job.pWorker = base::mem::New<SWorkerThread>(base::mem::E_ALLOC_SYS);
    if (job.pWorker == nullptr) return false;  // out of memory: the request is refused
    // Reset here because the jobs write the code only on failure.
    job.iResultCode = kResultOk;
    m_iRequestState = iState;
    return true;
}

// Starts the worker claimed by BeginRequest. If the thread does not start, the claim is undone, so
// the manager is idle again and the callback will not be called.
bool CScoreboardManager::LaunchJob(void (*pfnJob)(SWorkerThread*), const char* szName) {
    SJob& job = Job();
    if (!StartWorkerThread(job.pWorker, pfnJob, szName, 0)) {
        base::mem::Delete(job.pWorker);
        job.pWorker = nullptr;
        m_iRequestState = E_REQUEST_IDLE;
        m_pfnRankingCallback = nullptr;
        m_pfnRecordsCallback = nullptr;
        return false;
    }
    job.pWorker->m_pWakeEvent->Set();
    return true;
}

// A false result means the callback will never come; the caller has to handle that itself.
bool CScoreboardManager::RequestRankingByRange(TRankingCallback pfnCallback, void* pUserData, const CStrId& idKey,
                                               int32_t iStart) {
    if (!BeginRequest(E_REQUEST_RANKING, &idKey)) return false;
    // Stored only after BeginRequest accepted, so a refused call cannot replace the callback of a
    // request still running.
    m_pfnRankingCallback = pfnCallback;
    m_pRankingUserData = pUserData;
    Job().iRangeStart = iStart;
    Job().iRangeCount = kRangePageRows;
    return LaunchJob(&RangeJob, kRangeThreadName);
}

// Sets no range, because FriendsJob uses fixed bounds.
bool CScoreboardManager::RequestFriendRanking(TRankingCallback pfnCallback, void* pUserData, const CStrId& idKey) {
    if (!BeginRequest(E_REQUEST_RANKING, &idKey)) return false;
    m_pfnRankingCallback = pfnCallback;
    m_pRankingUserData = pUserData;
    return LaunchJob(&FriendsJob, kFriendsThreadName);
}

// Collects the player's values here, before the thread starts, because the providers read the game
// blackboard and call scripts. The job then works only on the records.
bool CScoreboardManager::RequestRecordRankings(TRecordsCallback pfnCallback, void* pUserData, const TKeyList& keys) {
    if (!BeginRequest(E_REQUEST_RECORDS, nullptr)) return false;
    m_pfnRecordsCallback = pfnCallback;
    m_pRecordsUserData = pUserData;
    auto& records = *Job().pRecords;
    records.Clear();
    for (auto* pElement = m_Definitions.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CScoreboardDefinition& definition = pElement->m_value;
        // Walks the definitions rather than the keys, so a key without a definition is silently
        // ignored and a key listed twice gives one record.
        if (!keys.Contains(pElement->m_key) || records.Find(definition.m_iId) != nullptr) continue;
        const int32_t iValue = definition.GetCurrentValue();
        SJob::SRecord record;
        // A record without a value is not uploaded and so keeps rank 0, unlike the -1 of an
        // unranked row.
        record.row.m_iRank = 0;
        record.row.m_iScore = iValue;
        record.row.m_pDefinition = &definition;
        // Kept apart from the score, because the job may replace a -1 score with the one held
        // online.
        record.bHasValue = iValue >= 0;
        records.Add(definition.m_iId, record);
    }
    return LaunchJob(&RecordsJob, kRecordsThreadName);
}

bool CScoreboardManager::RequestAllRecordRankings(TRecordsCallback pfnCallback, void* pUserData) {
    TKeyList keys;
    for (auto* pElement = m_Definitions.GetHead(); pElement != nullptr; pElement = pElement->GetNext())
        keys.PushBack(pElement->m_key);
    return RequestRecordRankings(pfnCallback, pUserData, keys);
}

// Shared body of the range and friends jobs; it runs on the worker thread and leaves its outcome
// in the job state for Update.
void CScoreboardManager::DownloadRows(int iRequest, int32_t iFirst, int32_t iCount) {
    SJob& job = Job();
    job.Results.Clear();
    job.iEntryCount = 0;
    // Without a Steam client the boards find nothing.
    CLeaderboardManager* pBoards = SteamGetLeaderboards();
    PROJECT_ASSERT(job.pDefinition != nullptr);
    const int32_t iBoard = pBoards->FindLeaderboardBlocking(job.pDefinition->m_idKey.CStr());
    job.iEntryCount = SteamGetLeaderboardEntryCount(iBoard);
    // The platform answers ranks iFirst to iFirst + iCount, both included.
    SLeaderboardRow aRows[kMaxRows + 1];
    // The rank is preset to -1 so that an unfilled row would read as unranked, not as rank 0.
    for (SLeaderboardRow& row : aRows) {
        row = SLeaderboardRow{};
        row.iGlobalRank = -1;
    }
    // With iFirst 1 and iCount 10 the ranks 1 to 11 are asked for, hence the one extra row in the
    // buffer.
    const int32_t iRows = SteamDownloadLeaderboard(iBoard, iRequest, iFirst, iCount, aRows);
    // The callback still runs in this case, with this code and an empty list.
    if (iRows < 0) {
        job.iResultCode = kResultBadRowCount;
        return;
    }
    // The answered count is capped at the buffer size, so a larger one cannot read past the array.
    for (int32_t i = 0; i < std::min(iRows, kMaxRows + 1); ++i) {
        const SLeaderboardRow& row = aRows[i];
        NoteOwnName(row);
        CScoreboard out;
        out.m_sName = row.szName;
        out.m_iRank = row.iGlobalRank;
        out.m_iScore = row.iScore;
        out.m_pDefinition = job.pDefinition;
        job.Results.PushBack(out);
    }
}

void CScoreboardManager::RangeJob(SWorkerThread*) {
    const SJob& job = Job();
    // Ranks start at 1, so a lower start is raised to 1. The count is capped because the buffer in
    // DownloadRows holds kMaxRows + 1 rows.
    DownloadRows(steam::LEADERBOARD_REQUEST_GLOBAL, std::max(job.iRangeStart, 1), std::min(job.iRangeCount, kMaxRows));
}

void CScoreboardManager::FriendsJob(SWorkerThread*) { DownloadRows(steam::LEADERBOARD_REQUEST_FRIENDS, 1, kMaxRows); }

// For each record, fetches the player's own entry, keeps the better of the held and the current
// score, uploads it and notes the rank.
void CScoreboardManager::RecordsJob(SWorkerThread*) {
    SJob& job = Job();
    CLeaderboardManager* pBoards = SteamGetLeaderboards();
    PROJECT_ASSERT(job.pRecords != nullptr);
    for (auto* pElement = job.pRecords->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        SJob::SRecord& record = pElement->m_value;
        const CScoreboardDefinition& definition = *record.row.m_pDefinition;
        const int32_t iBoard = pBoards->FindLeaderboardBlocking(definition.m_idKey.CStr());
        SLeaderboardRow own[1] = {};
        // A range of 0 to 0 around the user asks for the user's own entry alone. With no entry
        // yet, the current value stands.
        if (pBoards->DownloadEntriesBlocking(iBoard, steam::LEADERBOARD_REQUEST_AROUND_USER, 0, 0, own) > 0) {
            // The own row keeps the user's name, so the leaderboards menu finds it among the others.
            record.row.m_sName = own[0].szName;
            NoteOwnName(own[0]);
            // A record without a value never beats the held entry (its -1 is no time).
            const int32_t iHeld = own[0].iScore;
            // For a time board, held 90000 against a new 95000 keeps 90000. For a count board,
            // held 40 against a new 52 fails the test and 52 stays.
            const bool bHeldBetter = !record.bHasValue || (definition.m_bAscending ? iHeld < record.row.m_iScore
                                                                                   : iHeld >= record.row.m_iScore);
            if (bHeldBetter) record.row.m_iScore = iHeld;
        }
        // Without a value nothing is uploaded; the row shows the held score, or -1 when there is
        // none.
        if (!record.bHasValue) continue;
        int32_t iNewRank = -1, iPreviousRank = -1;
        // When the upload returns false the previous rank is used, which stays -1 if the call did
        // not fill it.
        record.row.m_iRank = pBoards->UploadScoreBlocking(iBoard, record.row.m_iScore, &iNewRank, &iPreviousRank)
                                 ? iNewRank
                                 : iPreviousRank;
    }
}

// Insertion sort over pointers: ranked rows ascending, then the unranked ones in arrival order.
// Ranks 7, -1, 3 come out as 3, 7, -1. Equal ranks keep their arrival order, because the search
// steps past them.
void CScoreboardManager::SortRows(const base::global::CRntList<CScoreboard>& rows, SScoreboardList& sorted) {
    const int32_t iMax = rows.GetCount();
    const CScoreboard** ppOrder =
        iMax > 0 ? base::mem::NewArray<const CScoreboard*>(iMax, base::mem::E_ALLOC_SYS) : nullptr;
    if (ppOrder == nullptr) return;  // no rows (or no memory): nothing sorted
    int32_t iCount = 0;
    for (const CScoreboard& row : rows) {
        // An unranked row goes to the end; later ranked rows are inserted before it and push it
        // back.
        int32_t iAt = iCount;
        if (row.m_iRank >= 0) {
            iAt = 0;
            while (iAt < iCount && ppOrder[iAt]->m_iRank >= 0 && ppOrder[iAt]->m_iRank <= row.m_iRank) ++iAt;
            for (int32_t i = iCount; i > iAt; --i) ppOrder[i] = ppOrder[i - 1];
        }
        ppOrder[iAt] = &row;
        ++iCount;
    }
    // The pointers refer into the source list, so the rows are copied out while it is still
    // unchanged.
    for (int32_t i = 0; i < iCount; ++i) sorted.m_Rows.PushBack(*ppOrder[i]);
    base::mem::DeleteArray(ppOrder);
}

// Has to be called regularly: it is what notices a finished job, hands out its results and frees
// the slot for the next request.
void CScoreboardManager::Update() {
    SJob& job = Job();
    if (m_iRequestState == E_REQUEST_IDLE || job.pWorker == nullptr) return;  // nothing to finish
    if (job.pWorker->m_pDoneEvent == nullptr || !job.pWorker->m_pDoneEvent->IsSet()) return;
    // The worker is stopped before the results are read, so nothing else touches the job state
    // from here on.
    StopWorker();
    if (CSignInManager* pSignIn = CSignInManager::GetInstancePtr();
        pSignIn != nullptr && !pSignIn->IsUserSignedInOnline())
        pSignIn->SetSignedInOnline();

    if (m_iRequestState == E_REQUEST_RANKING) {
        SScoreboardList ranked;
        ranked.m_iEntryCount = job.iEntryCount;
        SortRows(job.Results, ranked);
        // Callback, user data and code are copied and the state is set to idle before the call, so
        // the callback may start the next request at once. That request would overwrite the
        // members and the job's results, but not these locals.
        const TRankingCallback pfnCallback = m_pfnRankingCallback;
        void* pUserData = m_pRankingUserData;
        const int32_t iCode = job.iResultCode;
        job.Results.Clear();
        m_iRequestState = E_REQUEST_IDLE;
        if (pfnCallback != nullptr) pfnCallback(pUserData, iCode, ranked);
        return;
    }

    if (job.pRecords != nullptr) {
        for (auto* pElement = job.pRecords->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            const CScoreboard& record = pElement->m_value.row;
            const CStrId& idKey = record.m_pDefinition->m_idKey;
            // A known row is updated in place, so a pointer obtained from GetScoreboard sees the
            // new values.
            if (CScoreboard* pRow = GetScoreboard(idKey)) {
                pRow->m_iRank = record.m_iRank;
                pRow->m_iScore = record.m_iScore;
                pRow->m_sName = record.m_sName;
            } else {
                m_Scoreboards.Add(idKey, record);
            }
        }
    }
    const TRecordsCallback pfnCallback = m_pfnRecordsCallback;
    void* pUserData = m_pRecordsUserData;
    const int32_t iCode = job.iResultCode;
    // Cleared before the callback, not after it: a new records request made from inside the
    // callback fills this same dictionary.
    if (job.pRecords != nullptr) job.pRecords->Clear();
    m_iRequestState = E_REQUEST_IDLE;
    if (pfnCallback != nullptr) pfnCallback(pUserData, iCode);
}
