// CSaveDataRecord: the game manager's record of its last save-data request.
// The save-data manager's result handler fills it (done, a copy of the request,
// the result); the game manager's next update takes it once (handled), resets
// it and hands it to the scripts. A completion stored with a request runs when
// it is handed on. The record is read and written under its own lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "services/savedata/SaveDataRequest.h"

class CSaveDataRecord {
public:
    // The result of no request.
    static constexpr int32_t kNoResult = INT32_MAX;

    // A finished request: its kind, force flag, slots and result.
    struct SResult {
        int32_t iKind = CSaveDataRequest::kNoKind;
        bool bForce = false;
        int32_t iResult = kNoResult;
        base::global::CRntVector<CSaveDataRequest::SSlot> slots{0, 2};
        // Slot 0's name ("" without slots).
        base::global::CRntString GetSlotName() const;
    };
    // The completion of a request: its owner, its context and the result.
    using TCompletion = void (*)(void* pOwner, void* pContext, const SResult& result);
    struct SCompletion {
        TCompletion pfn = nullptr;
        void* pOwner = nullptr;
        void* pContext = nullptr;
    };

    CSaveDataRecord() = default;
    CSaveDataRecord(const CSaveDataRecord&) = delete;
    CSaveDataRecord& operator=(const CSaveDataRecord&) = delete;

    // Done, with a copy of the finished request and its result.
    void SetResult(const CSaveDataRequest& request, int32_t iResult);
    // Stores the completion (an empty one: none) and empties the chapter names.
    void SetCompletion(const SCompletion& completion);
    // Takes the finished request once: false when it is not done or already
    // handled; otherwise it is marked handled, copied out with its completion and true.
    bool TakeForHandling(SResult& result, SCompletion& completion);
    // Back to idle: not done, not handled, no result, no completion.
    void Reset();
    // Drops a finished request not yet handled (its done flag) and its completion.
    void DropDone();

    bool IsDone();
    bool IsHandled();
    bool HasCompletion();
    // The chapter names of a saved-game read (under the lock).
    base::global::CRntList<base::global::CRntString>& GetChapterNames() { return m_ChapterNames; }
    std::recursive_mutex& GetLock() { return m_Lock; }

private:
    std::recursive_mutex m_Lock;
    bool m_bDone = false;
    bool m_bHandled = false;
    SResult m_Result;
    SCompletion m_Completion;
    base::global::CRntList<base::global::CRntString> m_ChapterNames;
};
