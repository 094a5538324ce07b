// The file cacher: ids, batches of pack loads and their releases.
#include "game/flow/filecacher/FileCacher.h"

#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "services/input/observers/PadObserverManager.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::packages::CPackLoader;

namespace {

constexpr const char* kInputKey = "INPUT";

// Prepare and Discard refuse an id without paths, so it stays idle; Commit asks again before it
// counts a batch.
bool HasPaths(const CFileCacher::TIdInfo& info) { return info.m_Packs.GetCount() > 0 || info.m_Files.GetCount() > 0; }

}  // namespace

CFileCacher::CFileCacher() : m_Ids(kNumBuckets, false, base::mem::E_ALLOC_RNTHASH) {
    // The batch counts belong to this cacher: a new one starts with none in flight.
    s_uStartedBatches.store(0);
    s_uFinishedBatches.store(0);
}

CFileCacher::~CFileCacher() { DeleteIds(-1); }

// The table stores pointers, so the record found here is the live one: a state change made through
// it is what Commit sees later.
CFileCacher::TIdInfo* CFileCacher::Find(const CRntString& sId) const {
    const auto* pElement = m_Ids.Find(sId);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

const CFileCacher::TIdInfo* CFileCacher::FindId(const CRntString& sId) const { return Find(sId); }

bool CFileCacher::RegisterId(const CRntString& sId, int32_t iGroup) {
    // Scripts pass the group: one outside the flags would read and write past them.
    if (!IsGroup(iGroup) || !sId.HasText() || Find(sId) != nullptr) return false;
    // The table holds just the pointer, so this class frees the record: here when the insert
    // fails, otherwise in UnregisterId or DeleteIds.
    TIdInfo* pInfo = base::mem::New<TIdInfo>(base::mem::E_ALLOC_RNTHASH);
    if (pInfo == nullptr) return false;  // out of memory
    pInfo->m_iGroup = iGroup;
    if (m_Ids.Insert(sId, pInfo) == nullptr) {
        base::mem::Delete(pInfo);
        return false;
    }
    return true;
}

bool CFileCacher::UnregisterId(const CRntString& sId) {
    auto* pElement = m_Ids.Find(sId);
    if (pElement == nullptr) return false;  // scripts may name an id never registered
    TIdInfo* pInfo = pElement->GetValue();
    // Read before the release because it is the return value: true tells that the id was in use,
    // not that each of its packs could be released.
    const bool bReleased = pInfo->m_iState != E_STATE_IDLE;
    if (bReleased) ReleaseId(*pInfo);
    // The element goes first, so the table at no time points to a freed record; pInfo was copied
    // out of it above for that reason.
    m_Ids.RemoveElement(pElement);
    base::mem::Delete(pInfo);
    return bReleased;
}

void CFileCacher::DeleteIds(int32_t iGroup) {
    for (auto* pElement = m_Ids.GetHead(); pElement != nullptr;) {
        // The next element is taken before the removal, as pElement must not be used once it has
        // left the table.
        auto* pNext = pElement->GetNext();
        TIdInfo* pInfo = pElement->GetValue();
        if (iGroup == -1 || pInfo->m_iGroup == iGroup) {
            m_Ids.RemoveElement(pElement);
            base::mem::Delete(pInfo);
        }
        pElement = pNext;
    }
}

bool CFileCacher::UnregisterAll(int32_t iGroup) {
    if (iGroup != -1 && !IsGroup(iGroup)) return true;
    // The release has to come first: it needs the path lists and the progress kept in the records,
    // which DeleteIds frees.
    DiscardGroup(iGroup);
    DeleteIds(iGroup);
    return true;
}

bool CFileCacher::AddPath(const CRntString& sId, const CRntString& sPath, bool bPack) {
    TIdInfo* pInfo = Find(sId);
    // Paths can be added just while the id is idle. m_uReleased counts through the packs and then
    // the files, so a pack added during an unfinished release would shift the position of each
    // file.
    if (pInfo == nullptr || pInfo->m_iState != E_STATE_IDLE || !sPath.HasText()) return false;
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    if (pFiles == nullptr || !pFiles->FileExists(base::file::CPath(sPath))) return false;
    // Duplicates are not looked for: a pack added twice is listed twice, and so gets two mount
    // requests and later two unmounts.
    return (bPack ? pInfo->m_Packs : pInfo->m_Files).PushBack(sPath);
}

bool CFileCacher::AddPack(const CRntString& sId, const CRntString& sPack) { return AddPath(sId, sPack, true); }

bool CFileCacher::AddFile(const CRntString& sId, const CRntString& sFile) { return AddPath(sId, sFile, false); }

bool CFileCacher::Prepare(const CRntString& sId) {
    TIdInfo* pInfo = Find(sId);
    if (pInfo == nullptr || !IsGroupEnabled(pInfo->m_iGroup) || !HasPaths(*pInfo)) return false;
    // Preparing an id marked for release takes that mark back. If its packs are still held and
    // none was released, StartLoading then queues nothing for it, as its end index is 0.
    if (pInfo->m_iState != E_STATE_IDLE && pInfo->m_iState != E_STATE_MARKED_RELEASE) return false;
    pInfo->m_iState = E_STATE_MARKED_LOAD;
    return true;
}

bool CFileCacher::Discard(const CRntString& sId) {
    TIdInfo* pInfo = Find(sId);
    if (pInfo == nullptr || !IsGroupEnabled(pInfo->m_iGroup) || !HasPaths(*pInfo)) return false;
    // An id marked for loading may be discarded too. When it was never queued it is not held, so
    // the next Commit finds nothing to release and makes it idle.
    if (pInfo->m_iState == E_STATE_IDLE) return false;
    pInfo->m_iState = E_STATE_MARKED_RELEASE;
    return true;
}

void CFileCacher::StartLoading(TIdInfo& info) {
    CPackLoader* pLoader = CPackLoader::GetInstance();
    // A held id (prepared again after a discard whose release stopped) still
    // holds its packs from the first one not released; only those before are queued.
    const uint32_t uPacks = info.m_Packs.GetCount();
    // With 5 packs and a release that stopped at index 2, packs 0 and 1 are gone and 2 to 4 still
    // held, so uEnd is 2 and two requests are queued. A release that stopped among the files has
    // given back all packs, so all 5 are queued, as for an id not held.
    const uint32_t uEnd = info.m_bHeld && info.m_uReleased < uPacks ? info.m_uReleased : uPacks;
    for (uint32_t i = 0; i < uEnd; ++i) pLoader->Enqueue(CStrId(info.m_Packs[i].CStr()), false, kMountRequest, nullptr);
    info.m_bHeld = true;
    info.m_uReleased = 0;
}

bool CFileCacher::ReleaseId(TIdInfo& info) {
    // Packs never queued were never mounted: there is nothing to give back.
    if (!info.m_bHeld) {
        info.m_uReleased = 0;
        return true;
    }
    CPackLoader* pLoader = CPackLoader::GetInstancePtr();
    base::packages::CPackManagerDevice* pPacks = pLoader != nullptr ? pLoader->GetDevice() : nullptr;
    const uint32_t uPacks = info.m_Packs.GetCount();
    const uint32_t uTotal = uPacks + info.m_Files.GetCount();
    // One index runs over both lists: with 3 packs and 2 files, 0 to 2 are the packs, and 3 and 4
    // are files 0 and 1. It lives in the record, so a call that returns false goes on from the
    // same entry next time.
    while (info.m_uReleased < uTotal) {
        const uint32_t i = info.m_uReleased;
        if (i < uPacks) {
            const CStrId name(info.m_Packs[i].CStr());
            // Not mounted (yet): the loader may still be on its way; tried again later.
            if (pPacks == nullptr || !pPacks->IsPackMounted(name)) return false;
            // Our reference goes; another owner's keeps the pack mounted.
            pPacks->UnmountPack(name, false);
        } else {
            base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr();
            if (pFiles == nullptr || !pFiles->ReleaseFile(base::file::CPath(info.m_Files[i - uPacks]), false))
                return false;
        }
        // Counted after the entry was released, so the one that failed is tried again and those
        // before it are not released twice.
        ++info.m_uReleased;
    }
    info.m_bHeld = false;
    info.m_uReleased = 0;
    return true;
}

bool CFileCacher::Commit(int32_t iMode) {
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(true);
    // Kept for Update, which blocks while this flag is set and the two batch counters differ.
    m_bBlockInput = iMode == E_COMMIT_LOADER_BLOCKING;

    bool bBatch = false;
    for (auto* pElement = m_Ids.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        TIdInfo& info = *pElement->GetValue();
        if (!IsGroupEnabled(info.m_iGroup)) continue;
        if (info.m_iState == E_STATE_MARKED_LOAD) {
            if (HasPaths(info)) {
                // All ids marked at this commit share one batch, so the counter rises once, at the
                // first of them. That is before the end request is queued, so the finished count
                // cannot overtake the started one.
                if (!bBatch) s_uStartedBatches.fetch_add(1);
                bBatch = true;
                StartLoading(info);
            }
            // Set as soon as the requests are queued, not when the packs are mounted; this is why
            // ReleaseId can meet a pack that is not mounted yet.
            info.m_iState = E_STATE_LOADED;
        } else if (info.m_iState == E_STATE_MARKED_RELEASE) {
            // An unfinished release keeps its mark, so the next Commit tries it again.
            if (ReleaseId(info)) info.m_iState = E_STATE_IDLE;
        }
    }
    // A commit that just released ids ends here with false: without mounts there is no batch to
    // close.
    if (!bBatch) return false;

    CPackLoader* pLoader = CPackLoader::GetInstance();
    if (pLoader == nullptr || !pLoader->Enqueue(CStrId(), false, kEndRequest, &CFileCacher::OnBatchLoaded)) {
        // Without its end request the batch would count as loading for ever.
        LOG_WARN("filecacher", "no end request for a batch; counted finished");
        s_uFinishedBatches.fetch_add(1);
        return true;
    }
    // A replay's fixed steps load here too: a load on the loader's thread would end at a
    // frame that hangs on the machine's speed.
    if (iMode != E_COMMIT_HERE && pLoader->IsRunning() && !CFrameTimer::GetInstance()->IsFixedStep()) {
        pLoader->Wake();
    } else {
        // The requests are worked off on this thread, so the batch has ended when Commit returns
        // and does not itself block input, even in the blocking mode.
        pLoader->ProcessRequests();
    }
    return true;
}

// May run on the loader's thread, so it touches just the atomic counter and no id.
void CFileCacher::OnBatchLoaded() { s_uFinishedBatches.fetch_add(1); }

bool CFileCacher::DiscardGroup(int32_t iGroup) {
    if (iGroup != -1 && !IsGroup(iGroup)) return true;
    for (auto* pElement = m_Ids.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        TIdInfo& info = *pElement->GetValue();
        if (!IsGroupEnabled(info.m_iGroup) || (iGroup != -1 && info.m_iGroup != iGroup)) continue;
        // A release that stops here is dropped.
        ReleaseId(info);
        // With the hold and the progress cleared, the next load of this id queues all its packs
        // again.
        info.m_bHeld = false;
        info.m_uReleased = 0;
        info.m_iState = E_STATE_IDLE;
    }
    return true;
}

void CFileCacher::SetGroupEnabled(int32_t iGroup, bool bEnabled) {
    // The ids keep their state: one marked for loading stays marked while its group is off, and a
    // Commit after the group is on again starts it.
    if (IsGroup(iGroup)) m_abGroupEnabled[iGroup] = bEnabled;
}

bool CFileCacher::IsGroupEnabled(int32_t iGroup) const { return IsGroup(iGroup) && m_abGroupEnabled[iGroup]; }

void CFileCacher::ResetForScenarioLoad() {
    for (bool& bEnabled : m_abGroupEnabled) bEnabled = true;
    // The input component is not touched here. If a batch still blocks, the next Update sees a
    // change from false to true and turns off the input of the player it finds then.
    m_bInputBlocked = false;
}

void CFileCacher::Update() {
    // Counts 3 started and 2 finished mean one batch in flight. The test is for inequality, so it
    // also holds when the counters wrap round.
    const bool bBlocking = m_bBlockInput && s_uStartedBatches.load() != s_uFinishedBatches.load();
    if (CPadObserverManager* pObservers = CPadObserverManager::GetInstancePtr()) pObservers->SetEnabled(!bBlocking);
    // The observers are set at each call, but the player's input just when the blocking changes,
    // so other code may switch that component in between.
    if (bBlocking == m_bInputBlocked) return;
    m_bInputBlocked = bBlocking;
    CGameManager* pGame = CGameManager::GetInstancePtr();
    CEntity* pPlayer = pGame != nullptr ? pGame->GetPlayer() : nullptr;
    CComponent* pInput = pPlayer != nullptr ? pPlayer->GetComponentByName(kInputKey) : nullptr;
    if (pInput != nullptr) pInput->SetEnabled(!bBlocking);
}
