// CGameManager: save data and profiles, through the save-data manager and its thread.
#include "game/flow/GameManager.h"
#include "game/flow/modes/ModeDisplay.h"

#include <chrono>
#include <thread>

#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "services/achievements/AchievementManager.h"
#include "services/savedata/SaveDataManager.h"
#include "services/signin/SignInManager.h"
#include "window/WindowLayer.h"

using base::global::CRntString;

namespace {

// Writes and reads profiles, saved games and checkpoints through the save-data manager's request,
// and tells the scripts what came of it. An operation waits for the save thread, handles a result
// still held in m_SaveRequest, prepares the blackboards and submits. The outcome comes back
// through OnSaveDataRequestDone, which just stores it; ProcessSaveDataResult takes it later, runs
// the completion and calls the script callbacks. Saving moves state from the game blackboard to
// the checkpoint and on to the save-data blackboard; loading moves it the other way.
// UpdateSaveData collects results without waiting.
constexpr const char* kProfileFileName = "pkprfl";
constexpr const char* kSavedGameFileName = "game";
constexpr const char* kSaveFileExtension = ".bqvsv";
constexpr const char* kProfileSlots[2] = {"profile0", "profile1"};
// Error code of a failed device access reported to the file manager.
constexpr int32_t kDeviceErrorCode = 4;
// Poll interval of the wait for the save thread, in ms.
constexpr uint32_t kSaveWaitPollMs = 1;

bool IsIOError(int32_t iResult) {
    return iResult == CSaveDataRequest::E_RESULT_DEVICE_READY || iResult == CSaveDataRequest::E_RESULT_WRITE_FAILED;
}

bool IsWriteKind(int32_t iKind) {
    return iKind == CSaveDataRequest::E_KIND_SAVE || iKind == CSaveDataRequest::E_KIND_SAVE_PROFILE ||
           iKind == CSaveDataRequest::E_KIND_DELETE;
}

// The window title as a narrow text (the saves' title field).
CRntString GameTitle() {
    char szTitle[128];
    size_t i = 0;
    // The bound leaves room for the terminator, so at most 127 characters are kept. A character of
    // 0x80 or above becomes a question mark, since the narrow text holds plain ASCII only.
    for (const wchar_t* p = kWindowTitle; *p != L'\0' && i + 1 < sizeof(szTitle); ++p)
        szTitle[i++] = *p < 0x80 ? static_cast<char>(*p) : '?';
    szTitle[i] = '\0';
    return CRntString(szTitle);
}

}  // namespace

// Polls until the save thread is idle or no longer running, up to m_uSaveWaitLimitMs of real time.
// False means a request is still in progress, and the caller must neither touch the blackboards it
// uses nor submit another.
bool CGameManager::WaitForSaveThread() {
    // Without a save-data manager (shut down, or never made) no thread runs.
    CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr();
    if (pSaveData == nullptr) return true;  // see above
    const auto start = std::chrono::steady_clock::now();
    while (pSaveData->IsSaveDataBusy() && pSaveData->IsRunning()) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed >= std::chrono::milliseconds(m_uSaveWaitLimitMs)) {
            LOG_DEBUG("savedata", "the save thread did not finish within %u ms; the request is given up",
                      m_uSaveWaitLimitMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kSaveWaitPollMs));
    }
    // Delivered here, before the caller goes on: the operations follow a successful wait with
    // ProcessSaveDataResult, so the previous request is settled before its record is used again.
    pSaveData->DeliverResults();
    return true;
}

// Puts the profile and the game blackboards back to an empty state under the given name. The file
// names and extensions are set after the clearing. An empty name means that no profile is chosen,
// which also turns off the saving at checkpoints.
void CGameManager::ResetProfileData(const CRntString& sName) {
    m_Profile.m_sName = sName;
    // A chosen profile is written at each checkpoint; without one there is nowhere to write.
    m_bSaveAtCheckpoint = !sName.IsEmpty();
    CBlackboard& profile = m_Profile.m_Blackboard;
    profile.Clear();
    profile.m_sFileName = kProfileFileName;
    profile.m_sFileExtension = kSaveFileExtension;
    for (CBlackboard& blackboard : m_GameBlackboards) blackboard.Clear();
    GetSaveDataBlackboard().m_sFileName = kSavedGameFileName;
    GetSaveDataBlackboard().m_sFileExtension = kSaveFileExtension;
}

void CGameManager::InitSaveData() {
    CSaveDataManager* pSaveData = CSaveDataManager::GetInstance();
    // The manager is started only while it has no handler, so a repeated call does not start it
    // twice. If there is still no handler afterwards, no device is initialised and the scripts
    // hear nothing.
    if (pSaveData->GetHandler() == nullptr) pSaveData->Start();
    if (ISaveDataRequestHandler* pHandler = pSaveData->GetHandler()) pHandler->Init(&OnSaveDataDeviceInit);
}

// Passes the outcome of the device setup on to the scripts. Only result 2 reports success, to the
// save code and the main menu both; a result outside 2 to 5 is reported as an invalid device along
// with its number.
void CGameManager::OnSaveDataDeviceInit(int32_t iResult, int32_t /*iUnused*/) {
    switch (iResult) {
        case 2:
            CallLuaFunction("SaveGame.OnSaveDataDeviceInitFinished", "");
            CallLuaFunction("qvemenu_mainmenu.OnSaveDataInitialized", "");
            break;
        case 3: CallLuaFunction("SaveGame.OnOverridePermissionNeeded", ""); break;
        case 4: CallLuaFunction("SaveGame.OnNoDeviceSelected", ""); break;
        case 5: CallLuaFunction("SaveGame.NotEnoughSpaceDeviceSelected", "i", iResult); break;
        default: CallLuaFunction("SaveGame.InvalidDeviceSelected", "i", iResult); break;
    }
}

// The common last step of the operations here: fills the manager's request and dispatches it. The
// blackboards are handed over as pointers, so they must outlive the request. With bWait the caller
// gets the final result back, as LoadGameDataPackage needs; otherwise the outcome arrives later
// through OnSaveDataRequestDone.
int32_t CGameManager::SubmitSaveRequest(int32_t iKind, const CRntString& sSlot,
                                        const CSaveDataRequest::TBlackboardList& blackboards, bool bForce, bool bWait,
                                        bool bWithTexts) {
    CSaveDataManager* pSaveData = CSaveDataManager::GetInstance();
    // A request still running (the wait gave up) is not replaced under the thread.
    if (pSaveData->IsSaveDataBusy() && pSaveData->IsRunning()) return kNoSaveResult;
    CSaveDataRequest& request = pSaveData->GetRequest();
    request.Build(iKind, bForce, &CGameManager::OnSaveDataRequestDone, sSlot.CStr(), sSlot.CStr(), blackboards, "");
    // The title, profile name and description go into the first slot only, and only for requests
    // that write a save. They have to be set after Build, which makes the slots.
    if (bWithTexts && request.m_Slots.GetCount() > 0) {
        CSaveDataRequest::SSlot& slot = request.m_Slots[0];
        slot.m_sTitle = GameTitle();
        slot.m_sDisplayName = GetProfileName(sSlot);
        slot.m_sSummary = GetProfileDescription();
    }
    return pSaveData->Dispatch(bWait);
}

// Asks for the list of saved slots, with no slot name and no blackboards. The answer reaches the
// scripts from the enumerate case of ProcessSaveDataResult.
int32_t CGameManager::RetrieveSlotsInfo() {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    return SubmitSaveRequest(CSaveDataRequest::E_KIND_ENUMERATE, CRntString(""), CSaveDataRequest::TBlackboardList(),
                             true, false, false);
}

// Starts a profile from nothing and writes it. The scripts set their default settings after the
// reset, or it would wipe them. The save-data blackboard is then emptied and copied to the
// checkpoint and from there to the game, so that all three agree before mode 2 saves them with the
// profile.
int32_t CGameManager::CreateProfile(const CRntString& sName) {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    ResetProfileData(sName);
    m_Profile.m_Blackboard.Clear();
    CallLuaFunction("Init.InitDefaultSettings", "");
    GetSaveDataBlackboard().Clear();
    GetCheckpointBlackboard().CopyFrom(&GetSaveDataBlackboard());
    GetGameBlackboard().CopyFrom(&GetCheckpointBlackboard());
    return SaveProfile(2);
}

// Resets the current state first, so nothing of the previous profile mixes with the loaded one.
// The saved game travels as a second blackboard behind the profile; OnProfileLoaded tells the two
// kinds of load apart by that count.
int32_t CGameManager::LoadProfile(const CRntString& sName, bool bWithSavedGame) {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    ResetProfileData(sName);
    CSaveDataRequest::TBlackboardList blackboards;
    blackboards.PushBack(&m_Profile.m_Blackboard);
    if (bWithSavedGame) blackboards.PushBack(&GetSaveDataBlackboard());
    m_SaveRequest.SetCompletion({&CGameManager::OnProfileLoaded, this, nullptr});
    return SubmitSaveRequest(CSaveDataRequest::E_KIND_LOAD_PROFILE, m_Profile.m_sName, blackboards, true, false, false);
}

void CGameManager::OnProfileLoaded(void* pOwner, void* /*pContext*/, const CSaveDataRecord::SResult& result) {
    PROJECT_ASSERT(pOwner != nullptr);
    CGameManager* pManager = static_cast<CGameManager*>(pOwner);
    // A load that ends in another way leaves no profile chosen: the empty name clears the
    // blackboards and stops the checkpoint saves.
    if (result.iResult != CSaveDataRequest::E_RESULT_DONE) {
        pManager->ResetProfileData(CRntString(""));
        return;
    }
    // A saved game is taken over only if the first slot carries both blackboards, profile and save
    // data, and its text is empty. A load of the profile alone has one blackboard and skips the
    // copies below.
    const bool bWithSavedGame = result.slots.GetCount() > 0 && result.slots[0].m_Blackboards.GetCount() == 2 &&
                                result.slots[0].m_sText.IsEmpty();
    if (bWithSavedGame) {
        CallLuaFunction("Scenario.OnLoadGameFromSaveData", "s", "");
        // The loaded save data goes to the checkpoint first and then to the game, so that a return
        // to the checkpoint finds the same state. The play time is restored after that, from the
        // current blackboard just filled.
        pManager->GetCheckpointBlackboard().CopyFrom(&pManager->GetSaveDataBlackboard());
        pManager->GetGameBlackboard().CopyFrom(&pManager->GetCheckpointBlackboard());
        pManager->RestoreTotalPlayTime(E_BLACKBOARD_CURRENT);
    }
    // The scripts count difficulties from one: GetDifficulty 0 is passed as 1.
    CallLuaFunction("Difficulty.ApplyDifficultySettings", "i", pManager->GetDifficulty() + 1);
}

int32_t CGameManager::DeleteProfile(const CRntString& sName) {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    return SubmitSaveRequest(CSaveDataRequest::E_KIND_DELETE, sName, CSaveDataRequest::TBlackboardList(), true, false,
                             false);
}

// Mode 1 writes the profile with the save-data blackboard as it stands; mode 2 first brings that
// blackboard up to date from the checkpoint; any other mode writes the profile alone. Without a
// profile name, or with the save thread still busy, the completion is called at once with a failed
// result, so its owner is not left waiting.
int32_t CGameManager::SaveProfile(int32_t iMode, const CSaveDataRecord::SCompletion& completion) {
    const bool bIdle = WaitForSaveThread();
    ProcessSaveDataResult();
    if (m_Profile.m_sName.IsEmpty() || !bIdle) {
        if (completion.pfn != nullptr) {
            CSaveDataRecord::SResult result;
            result.iKind = CSaveDataRequest::E_KIND_SAVE_PROFILE;
            result.iResult = CSaveDataRequest::E_RESULT_WRITE_FAILED;
            completion.pfn(completion.pOwner, completion.pContext, result);
        }
        return kNoSaveResult;
    }
    // The in-game minimap's custom marks go into the profile first.
    modes::SaveCustomMarks(m_Profile.m_Blackboard);

    CSaveDataRequest::TBlackboardList blackboards;
    blackboards.PushBack(&m_Profile.m_Blackboard);
    if (iMode == 1) {
        blackboards.PushBack(&GetSaveDataBlackboard());
    } else if (iMode == 2) {
        // The user's id enters the game blackboard before PrepareSaveData runs, so that it is
        // there when the save data is prepared.
        GetGameBlackboard().SetString(CRntString("GAME"), CRntString("UserID"),
                                      CSignInManager::CurrentUserIdString().CStr());
        PrepareSaveData(CRntString("profilesave"), CRntString(kKeepValue), true);
        GetSaveDataBlackboard().MergeFrom(&GetCheckpointBlackboard(), false);
        // The changes have just been merged into the save data, so the checkpoint no longer counts
        // them as modified.
        GetCheckpointBlackboard().ClearModified();
        blackboards.PushBack(&GetSaveDataBlackboard());
    }
    m_SaveRequest.SetCompletion(completion);
    return SubmitSaveRequest(CSaveDataRequest::E_KIND_SAVE_PROFILE, m_Profile.m_sName, blackboards, true, false, true);
}

// Prepares and merges the save data, then writes it or leaves the writing to ProcessDeferredSaves.
// PrepareSaveData may refuse the save, in which case the scripts are not told that one has
// started.
int32_t CGameManager::SaveGame(const CRntString& sKey, const CRntString& sStartPoint, bool bForce) {
    if (!PrepareSaveData(sKey, sStartPoint, bForce)) return kNoSaveResult;
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    CallLuaFunction("guicallbacks.OnSaveDataStarted", "b", true);
    GetSaveDataBlackboard().MergeFrom(&GetCheckpointBlackboard(), true);
    GetCheckpointBlackboard().ClearModified();
    // While achievements are being written only the writing is put off; the merge is already done.
    // The call then returns 0, not kNoSaveResult, because the save is still to come.
    if (CAchievementManager::GetInstance()->IsWriting()) {
        m_bSaveRequested = true;
        return 0;
    }
    return WriteSaveGame();
}

int32_t CGameManager::WriteSaveGame() {
    // Waits again although SaveGame has done so, because ProcessDeferredSaves calls this on its
    // own, some time after the save was requested.
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    CSaveDataRequest::TBlackboardList blackboards;
    blackboards.PushBack(&GetSaveDataBlackboard());
    const int32_t iResult =
        SubmitSaveRequest(CSaveDataRequest::E_KIND_SAVE, m_Profile.m_sName, blackboards, false, false, true);
    CallLuaFunction("slots.SetDirtyByProfileID", "s", m_Profile.m_sName.CStr());
    return iResult;
}

// Only stores what a later ReadSaveGame will use. The chapter list is emptied first, so it holds
// exactly the one name given last.
void CGameManager::SetSaveGameRead(const CSaveDataRecord::SCompletion& completion, const CRntString& sChapter) {
    m_ReadCompletion = completion;
    m_ReadChapterNames.Clear();
    m_ReadChapterNames.PushBack(sChapter);
}

int32_t CGameManager::ReadSaveGame() {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    {
        // The completion and the chapter names are set under one lock, so that no other holder of
        // it sees the one without the other. The lock is released before the request is submitted.
        std::lock_guard<std::recursive_mutex> lock(m_SaveRequest.GetLock());
        m_SaveRequest.SetCompletion(m_ReadCompletion);
        for (const CRntString& sChapter : m_ReadChapterNames) m_SaveRequest.GetChapterNames().PushBack(sChapter);
    }
    CSaveDataRequest::TBlackboardList blackboards;
    blackboards.PushBack(&GetSaveDataBlackboard());
    return SubmitSaveRequest(CSaveDataRequest::E_KIND_LOAD, m_Profile.m_sName, blackboards, true, false, false);
}

int32_t CGameManager::LoadGameDataPackage() {
    if (m_Profile.m_sName.IsEmpty()) return CSaveDataRequest::E_RESULT_WRITE_FAILED;
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    CSaveDataRequest::TBlackboardList blackboards;
    blackboards.PushBack(&GetSaveDataBlackboard());
    // This load waits for its end, unlike the others here, so the result can be handled and the
    // data merged into the checkpoint and the game before returning. A load that is not done
    // leaves those two as they were.
    const int32_t iResult =
        SubmitSaveRequest(CSaveDataRequest::E_KIND_LOAD, m_Profile.m_sName, blackboards, true, true, false);
    ProcessSaveDataResult();
    if (iResult == CSaveDataRequest::E_RESULT_DONE) {
        GetCheckpointBlackboard().MergeFrom(&GetSaveDataBlackboard(), false);
        GetGameBlackboard().MergeFrom(&GetCheckpointBlackboard(), false);
    }
    return iResult;
}

int32_t CGameManager::SaveCheckpoint(const CRntString& /*sName*/) {
    if (!WaitForSaveThread()) return kNoSaveResult;
    ProcessSaveDataResult();
    // The checkpoint becomes an exact copy of the game's state, and SaveGame then merges it into
    // the save data. The wait comes before the copy: if the save thread stays busy, the old
    // checkpoint remains.
    GetCheckpointBlackboard().CopyFrom(&GetGameBlackboard());
    return SaveGame(CRntString(kKeepValue), CRntString(kKeepValue), true);
}

void CGameManager::OnSaveDataRequestDone(CSaveDataRequest* pRequest, int32_t iResult) {
    PROJECT_ASSERT(pRequest != nullptr);
    // A result may arrive after the game manager's shut-down: nobody waits for it then.
    CGameManager* pManager = GetInstancePtr();
    if (pManager == nullptr) return;  // see above
    // Only recorded here; the completion and the script calls run when ProcessSaveDataResult takes
    // the result.
    pManager->m_SaveRequest.SetResult(*pRequest, iResult);
}

// Takes a stored result, if there is one, and reports it. An I/O error ends the handling early,
// with neither the completion nor the callbacks of the request's kind; other results run the
// completion first and then those callbacks.
void CGameManager::ProcessSaveDataResult() {
    CSaveDataRecord::SResult result;
    CSaveDataRecord::SCompletion completion;
    if (!m_SaveRequest.TakeForHandling(result, completion)) return;
    // Reset before anything runs, so that a completion may start the next request.
    m_SaveRequest.Reset();

    if (IsIOError(result.iResult)) {
        CallLuaFunction("guicallbacks.OnASyncOpIOError", "ii", result.iKind, result.iResult);
        // A write that failed loses only that save: the game goes on with what it holds.
        if (IsWriteKind(result.iKind)) {
            LOG_ERROR("savedata",
                      "the save data of the profile \"%s\" could not be written (request %d, result %d); the game "
                      "goes on",
                      result.GetSlotName().CStr(), result.iKind, result.iResult);
            return;
        }
        if (base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr())
            pFiles->ReportError(kDeviceErrorCode, pFiles->GetDefaultWriteDevice());
        return;
    }
    if (completion.pfn != nullptr) completion.pfn(completion.pOwner, completion.pContext, result);

    const CRntString sSlot = result.GetSlotName();
    switch (result.iKind) {
        case CSaveDataRequest::E_KIND_LOAD: CallLuaFunction("guicallbacks.OnLoadDataFinished", "b", true); break;
        case CSaveDataRequest::E_KIND_SAVE: CallLuaFunction("guicallbacks.OnSaveDataFinished", "b", true); break;
        case CSaveDataRequest::E_KIND_LOAD_PROFILE:
            CallLuaFunction("guicallbacks.OnASyncLoadProfileFinished", "si", sSlot.CStr(), result.iResult);
            break;
        case CSaveDataRequest::E_KIND_DELETE:
            CallLuaFunction("slots.SetDirtyByProfileID", "s", sSlot.CStr());
            CallLuaFunction("guicallbacks.OnASyncProfileDeleteFinished", "si", sSlot.CStr(), result.iResult);
            // Deleting the current profile leaves none chosen, so a later SaveProfile is turned
            // down.
            if (sSlot == m_Profile.m_sName) m_Profile.m_sName = "";
            break;
        case CSaveDataRequest::E_KIND_SAVE_PROFILE:
            CallLuaFunction("slots.SetDirtyByProfileID", "s", sSlot.CStr());
            CallLuaFunction("guicallbacks.OnASyncSaveProfileFinished", "si", sSlot.CStr(), result.iResult);
            break;
        case CSaveDataRequest::E_KIND_ENUMERATE: {
            // One table for each of the two fixed profile slots; slots of other names are passed
            // over. If only "profile1" is found, the first table stays empty and the second is
            // filled, so the scripts can tell the place of a slot by its argument.
            CProps tables[2];
            for (uint32_t i = 0; i < result.slots.GetCount(); ++i) {
                const CSaveDataRequest::SSlot& slot = result.slots[i];
                for (int32_t iTable = 0; iTable < 2; ++iTable) {
                    if (slot.m_sName != kProfileSlots[iTable]) continue;
                    tables[iTable].SetString(CRntString("ProfileID"), slot.m_sName.CStr());
                    tables[iTable].SetString(CRntString("Description"), slot.m_sSummary.CStr());
                    tables[iTable].SetBool(CRntString("ValidData"), slot.m_bFlag);
                }
            }
            CallLuaFunction("slots.OnRetrieveSlotsInfoFinished", "tt", &tables[0], &tables[1]);
            break;
        }
        default: break;
    }
}

// Carries out a save or load that was put off, once the achievements are no longer being written.
// A save goes first, and a load asked for as well waits for a later call, so it reads what was
// just saved. The flag is cleared before the work starts and is not set again if that work fails.
void CGameManager::ProcessDeferredSaves() {
    const bool bWriting = CAchievementManager::GetInstance()->IsWriting();
    if (m_bSaveRequested) {
        if (bWriting) return;
        m_bSaveRequested = false;
        WriteSaveGame();
    } else if (m_bLoadRequested) {
        if (bWriting) return;
        m_bLoadRequested = false;
        ReadSaveGame();
    }
}

void CGameManager::UpdateSaveData() {
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->DeliverResults();
    ProcessSaveDataResult();
}
