// CFileCacher: loads and releases groups of packs ahead of their use, by
// named id. A caller registers an id in a group (0 to 7), attaches pack and
// file paths while the id is idle, marks it for loading (Prepare) or release
// (Discard), and commits: the marked ids' packs are queued on the pack loader
// as one batch, closed by an end request whose callback counts the batch
// finished. While a batch committed with input blocking is in flight, the
// player's input component and the pad-observer dispatch are off.
//
// Ids keep registration order; their keys ignore letter case. Everything runs
// on the main thread but the two batch counters, which the loader's thread
// also writes. A disabled group is frozen: commits and discards skip it.
//
// An id whose packs were never queued holds nothing, so releasing it
// unmounts nothing; a release that stops at a pack not mounted yet goes on
// from that pack next time, so no reference is dropped twice.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"

class CFileCacher : public base::global::ISingleton<CFileCacher> {
public:
    static constexpr int32_t kNumGroups = 8;
    static constexpr uint32_t kNumBuckets = 37;
    // Pack loader request numbers: a mount and the end of a batch.
    static constexpr int32_t kMountRequest = 10;
    static constexpr int32_t kEndRequest = 31;

    // State of an id.
    enum EState : int32_t {
        E_STATE_MARKED_LOAD = 0,
        E_STATE_LOADED = 1,  // loading or loaded
        E_STATE_IDLE = 2,
        E_STATE_MARKED_RELEASE = 3
    };
    // Commit modes.
    enum ECommitMode : int32_t {
        E_COMMIT_HERE = 0,            // the batch is loaded before Commit returns
        E_COMMIT_LOADER = 1,          // the loader's thread loads it
        E_COMMIT_LOADER_BLOCKING = 2  // the same, with the player's input off meanwhile
    };

    // One id.
    struct TIdInfo {
        base::global::CRntVector<base::global::CRntString> m_Packs{0, 10};
        base::global::CRntVector<base::global::CRntString> m_Files{0, 10};
        int32_t m_iState = E_STATE_IDLE;
        int32_t m_iGroup = 0;
        // The packs were queued for mounting and not all released since.
        bool m_bHeld = false;
        // Packs and files already released by an unfinished release.
        uint32_t m_uReleased = 0;
    };

    CFileCacher(const CFileCacher&) = delete;
    CFileCacher& operator=(const CFileCacher&) = delete;

    // A new idle id; false when it is registered already or the group is outside 0 to 7.
    bool RegisterId(const base::global::CRntString& sId, int32_t iGroup);
    // Releases a non-idle id (true then), then forgets it; false for an idle or unknown id.
    bool UnregisterId(const base::global::CRntString& sId);
    // Discards the group (-1: all), then forgets its ids; true.
    bool UnregisterAll(int32_t iGroup);
    // Attaches an existing path to an idle id; false otherwise.
    bool AddPack(const base::global::CRntString& sId, const base::global::CRntString& sPack);
    bool AddFile(const base::global::CRntString& sId, const base::global::CRntString& sFile);
    // Marks an idle or to-be-released id with packs or files of an enabled group for loading.
    bool Prepare(const base::global::CRntString& sId);
    // Marks a non-idle id with packs or files of an enabled group for release.
    bool Discard(const base::global::CRntString& sId);
    // Releases the sound banks, then starts the marked loads as one batch and
    // runs the marked releases. True when a batch was started.
    bool Commit(int32_t iMode);
    // Releases every id of an enabled group (-1: every enabled group) and makes it idle; true.
    bool DiscardGroup(int32_t iGroup);
    // Groups 0 to 7; others are ignored (and read as disabled).
    void SetGroupEnabled(int32_t iGroup, bool bEnabled);
    bool IsGroupEnabled(int32_t iGroup) const;
    // Once a frame: the pad-observer dispatch and the player's input follow the blocking batch.
    void Update();
    // A scenario load: every group on, and the next Update decides the blocking anew.
    void ResetForScenarioLoad();

    // The pack loader's callback at the end of a batch.
    static void OnBatchLoaded();
    // Batches started and finished since the cacher was made.
    static uint32_t GetStartedBatches() { return s_uStartedBatches.load(); }
    static uint32_t GetFinishedBatches() { return s_uFinishedBatches.load(); }

    // The id's record, or null.
    const TIdInfo* FindId(const base::global::CRntString& sId) const;
    int32_t GetIdCount() const { return m_Ids.GetCount(); }
    bool IsBlockInput() const { return m_bBlockInput; }
    bool IsInputBlocked() const { return m_bInputBlocked; }

private:
    friend class base::global::ISingleton<CFileCacher>;
    using TIdHash = base::global::CRntHash<TIdInfo*>;

    // No ids, every group enabled.
    CFileCacher();
    // Frees every id record (releasing nothing).
    ~CFileCacher();

    TIdInfo* Find(const base::global::CRntString& sId) const;
    static bool IsGroup(int32_t iGroup) { return iGroup >= 0 && iGroup < kNumGroups; }
    // Queues a mount request per pack.
    static void StartLoading(TIdInfo& info);
    // Unmounts the packs and releases the files; false at the first failure.
    static bool ReleaseId(TIdInfo& info);
    bool AddPath(const base::global::CRntString& sId, const base::global::CRntString& sPath, bool bPack);
    void DeleteIds(int32_t iGroup);

    TIdHash m_Ids;
    bool m_bBlockInput = true;
    bool m_bInputBlocked = false;
    bool m_abGroupEnabled[kNumGroups] = {true, true, true, true, true, true, true, true};

    static inline std::atomic<uint32_t> s_uStartedBatches{0};
    static inline std::atomic<uint32_t> s_uFinishedBatches{0};
};
