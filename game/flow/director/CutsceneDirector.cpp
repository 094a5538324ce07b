// CCutsceneDirector: configuration, the loading of stage 0, the stage changes
// and the end of a run.
#include "game/flow/director/CutsceneDirector.h"

#include <cstring>

#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::packages::CPackLoader;
using base::packages::CPackManagerDevice;

namespace {

// ClearItems levels of a stage's clean-up and of a stage change.
constexpr int kClearLevelCleanup = 4;
constexpr int kClearLevelStageChange = 1;
// The texts of the loading-screen start call.
constexpr const char* kLoadingTextStart = "    ";
constexpr const char* kLoadingTextWait = " ";

// Without a manager no QTE counts as running, so PlayStage then loads the effect textures.
bool IsQTEActive() {
    const CQTEManager* pQTEs = CQTEManager::GetInstancePtr();
    return pQTEs != nullptr && pQTEs->IsQTERunning();
}

// The lengths are tested first, so texts of different length never reach Compare.
bool SameTextIgnoringCase(const CRntString& a, const CRntString& b) {
    return a.GetLength() == b.GetLength() && CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

CPackManagerDevice* PackDevice() {
    CPackLoader* pLoader = CPackLoader::GetInstancePtr();
    return pLoader != nullptr ? pLoader->GetDevice() : nullptr;
}

// Only queues the mount; KickLoader or StartLoading gets the queue processed. An empty name means
// the stage has no such pack.
void QueueMount(const CRntString& sPack) {
    if (sPack.IsEmpty()) return;
    if (CPackLoader* pLoader = CPackLoader::GetInstancePtr())
        pLoader->Enqueue(CStrId(sPack.CStr()), true, CCutsceneDirector::kMountValue, nullptr);
}

void UnmountPack(const CRntString& sPack) {
    if (sPack.IsEmpty()) return;
    if (CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountPack(CStrId(sPack.CStr()), false);
}

// The pack's entry is kept from the release of unreferenced packs.
void KeepPack(const CRntString& sPack) {
    if (sPack.IsEmpty()) return;
    if (CPackLoader* pLoader = CPackLoader::GetInstancePtr()) pLoader->SetPackReleasable(CStrId(sPack.CStr()), false);
}

void DestroyUnreferencedPacks() {
    if (CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountUnreferenced();
}

CGameModeBase* CutsceneMode() {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    return pGame != nullptr ? pGame->GetGameMode(CRntString(CCutsceneDirector::kCutsceneMode)) : nullptr;
}

void RequestMode() {
    if (CGameManager* pGame = CGameManager::GetInstancePtr())
        pGame->RequestGameMode(CRntString(CCutsceneDirector::kCutsceneMode));
}

void ReleaseSoundBanks() {
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(true);
}

// The pointer is nulled after the destruction, so a second call for the same model does nothing.
void DestroyModelItem(CCutsceneDirector::SPreInitModel& model) {
    if (model.m_pModelItem == nullptr) return;  // the model did not load
    CEngine::GetInstance()->DestroyItem(model.m_pModelItem);
    model.m_pModelItem = nullptr;
}

}  // namespace

CCutsceneDirector::CCutsceneDirector() = default;

CCutsceneDirector::~CCutsceneDirector() = default;

// Sets how many stages a run has and drops the models to create ahead, so AddPreInitFile calls
// belong after it. A failed allocation returns false before the models or the count are touched.
bool CCutsceneDirector::SetNumStages(int32_t iCount) {
    // A negative count would read as about 4 G stages.
    if (iCount < 0) return false;
    const uint32_t uCount = static_cast<uint32_t>(iCount);
    if (m_Stages.GetCapacity() < uCount && !m_Stages.Resize(uCount)) return false;
    for (SPreInitModel& model : m_PreInitModels) DestroyModelItem(model);
    m_PreInitModels.Resize(0);
    m_uNumStages = uCount;
    // Grows only: 3 stages with 1 element present grow to index 2. A count of 0 never gets here,
    // so uCount - 1 can't wrap. A smaller count leaves the extra elements in place, and
    // m_uNumStages is the bound the other methods test.
    if (m_Stages.GetCount() < uCount) m_Stages.GrowToIndex(uCount - 1);
    return true;
}

// Replaces the whole configuration, the preload list included, so AddStagePreload must follow it.
// An index outside the stage count is ignored.
void CCutsceneDirector::SetStageCfg(int32_t iIndex, const CRntString& sCutscenePack, const CRntString& sCutsceneFile,
                                    const CRntString& sScenePack, const CRntString& sLevelName,
                                    const CRntString& sSceneName) {
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_uNumStages) return;
    TStageCfg& stage = m_Stages[static_cast<uint32_t>(iIndex)];
    stage.m_sCutscenePack = sCutscenePack;
    stage.m_sCutsceneFile = sCutsceneFile;
    stage.m_sScenePack = sScenePack;
    stage.m_sLevelName = sLevelName;
    stage.m_sSceneName = sSceneName;
    stage.m_Preloads.Resize(0);
}

// Names are kept in call order and duplicates are not filtered; PlayStage hands them to the game
// manager in that order.
void CCutsceneDirector::AddStagePreload(int32_t iIndex, const CRntString& sCutsceneFile) {
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_uNumStages) return;
    m_Stages[static_cast<uint32_t>(iIndex)].m_Preloads.PushBack(sCutsceneFile);
}

// The length and the folded hash rule out most entries before the texts are compared. The result
// points into m_PreInitModels, so don't hold it across a change of that list.
CCutsceneDirector::SPreInitModel* CCutsceneDirector::FindPreInitModel(const CRntString& sPath) {
    for (SPreInitModel& model : m_PreInitModels) {
        if (model.m_sPath.GetLength() == sPath.GetLength() && model.m_sPath.GetFoldedHash() == sPath.GetFoldedHash() &&
            SameTextIgnoringCase(model.m_sPath, sPath))
            return &model;
    }
    return nullptr;
}

// A path already listed is ignored, so each file gets one model.
void CCutsceneDirector::AddPreInitFile(const CRntString& sPath) {
    if (FindPreInitModel(sPath) != nullptr) return;
    SPreInitModel model;
    model.m_sPath = sPath;
    m_PreInitModels.PushBack(model);
}

// Loads stage 0 without asking for play: Update then rests in the ready state until Play is
// called.
void CCutsceneDirector::Prepare() {
    if (m_uNumStages == 0 || m_iState != E_STATE_IDLE) return;
    m_iState = E_STATE_LOADING;
    if (m_bLoadingScreen) StartLoadingScreen(kLoadingTextStart);
    StartLoading();
}

// Only records a request, which the next Update carries out. While loading or playing the call
// leaves no request.
void CCutsceneDirector::Play() {
    if (m_uNumStages == 0) return;
    if (m_iState == E_STATE_IDLE) {
        m_iRequest = E_REQUEST_LOAD_AND_PLAY;
    } else if (m_iState == E_STATE_READY) {
        m_iRequest = E_REQUEST_PLAY_NOW;
    }
}

void CCutsceneDirector::StartLoadingScreen(const char* szText) {
    CallLuaFunction("loadingscreen.OnCutsceneLoadingStarts", "s", szText);
    m_bLoading = true;
}

// Requests the mode and switches within this call, whereas RequestCutsceneMode only requests it
// and lets later updates test for it.
void CCutsceneDirector::SwitchToCutsceneMode() {
    RequestMode();
    CGameManager::Get().SwitchGameMode();
}

bool CCutsceneDirector::IsCutsceneModeCurrent() {
    const CGameManager* pGame = CGameManager::GetInstancePtr();
    return pGame != nullptr &&
           SameTextIgnoringCase(CRntString(pGame->GetCurrentGameModeName()), CRntString(kCutsceneMode));
}

// Carries out the request first and then steps the state, in the same call, so a play request from
// the ready state reaches UpdatePlaying at once. Load-and-play takes longer: with a loader that is
// already idle, the first update ends ready, the second ends playing and the third runs
// UpdatePlaying.
void CCutsceneDirector::Update() {
    if (m_iRequest == E_REQUEST_LOAD_AND_PLAY) {
        SwitchToCutsceneMode();
        m_bPlayRequested = true;
        m_iState = E_STATE_LOADING;
        if (m_bLoadingScreen) StartLoadingScreen(kLoadingTextStart);
        StartLoading();
    } else if (m_iRequest == E_REQUEST_PLAY_NOW) {
        SwitchToCutsceneMode();
        m_iState = E_STATE_PLAYING;
        m_uCurrentStage = 0;
        m_bPlayRequested = false;
        m_bStageStarted = false;
    }
    // Cleared once handled, or the next update would start the run again.
    m_iRequest = E_REQUEST_NONE;

    switch (m_iState) {
        case E_STATE_LOADING: {
            // Ready once nothing waits and the loader is idle. The queue is read first:
            // a loader that took the last request stays busy until it is mounted, while
            // the busy flag alone reads idle before a woken loader has begun.
            CPackLoader* pLoader = CPackLoader::GetInstancePtr();
            if (pLoader == nullptr || (pLoader->GetPendingCount() == 0 && !pLoader->IsBusy())) m_iState = E_STATE_READY;
            break;
        }
        case E_STATE_READY:
            // After Prepare nothing has asked for play, so the state stays here.
            if (!m_bPlayRequested) break;
            if (IsCutsceneModeCurrent()) {
                m_iState = E_STATE_PLAYING;
                m_uCurrentStage = 0;
                m_bPlayRequested = false;
                m_bStageStarted = false;
            } else {
                // Asked again on each update until the mode is current.
                RequestCutsceneMode();
            }
            break;
        case E_STATE_PLAYING: UpdatePlaying(); break;
        default: break;
    }
}

// The scene pack is queued ahead of the cutscene pack. An index past the last stage queues
// nothing.
void CCutsceneDirector::QueueStageMounts(uint32_t uStage) const {
    if (uStage >= m_uNumStages) return;
    QueueMount(m_Stages[uStage].m_sScenePack);
    QueueMount(m_Stages[uStage].m_sCutscenePack);
}

void CCutsceneDirector::KickLoader() {
    CPackLoader* pLoader = CPackLoader::GetInstancePtr();
    if (pLoader == nullptr) return;  // no loader: nothing to wake
    // Wake takes the loader's run lock for the signal alone. A replay's fixed steps load
    // here, so the cutscene is ready at the same frame on any machine.
    if (pLoader->IsRunning() && !CFrameTimer::GetInstance()->IsFixedStep()) {
        pLoader->Wake();
    } else {
        // Processes the queue on the calling thread; this also serves a loader that isn't running,
        // which a wake would not help.
        pLoader->ProcessRequests();
    }
}

// With a loading screen the work is done here, on the calling thread: models first, then the
// queued packs. Otherwise KickLoader chooses between waking the loader and processing here.
void CCutsceneDirector::StartLoading() {
    QueueStageMounts(0);
    if (m_bLoadingScreen) {
        PreInitModels();
        if (CPackLoader* pLoader = CPackLoader::GetInstancePtr()) pLoader->ProcessRequests();
        return;
    }
    KickLoader();
}

// Runs once until ReleasePreInitModels clears the flag.
void CCutsceneDirector::PreInitModels() {
    if (m_bModelsPreCreated) return;
    CEngine* pEngine = CEngine::GetInstance();
    base::res::CResManager* pRes = base::res::CResManager::GetInstance();
    for (SPreInitModel& model : m_PreInitModels) {
        const char* szPath = model.m_sPath.CStr();
        const char* szSlash = std::strrchr(szPath, '/');
        const bool bPushed = szSlash != nullptr;
        if (bPushed) {
            // The length includes the slash: "models/hero/hero.mdl" has its last slash at index
            // 11, so 12 characters are taken and the folder is "models/hero/textures/". A path
            // without a slash pushes nothing.
            const CRntString sFolder(szPath, static_cast<int32_t>(szSlash - szPath + 1), "textures/", 9);
            pRes->PushSearchPath(CStrId(sFolder.CStr()));
        }
        engine::items::model::CSkeletalModel* pModel = pEngine->CreateSkeletalModel(szPath);
        if (pModel != nullptr) pEngine->AddItemToSceneSlot(pModel, 0);
        // Null is stored for a model that did not load; DestroyModelItem skips it.
        model.m_pModelItem = pModel;
        // Popped only when pushed, or another caller's search path would be removed.
        if (bPushed) pRes->PopSearchPath();
        // Hidden, as the model is created ahead and must not show in the scene yet.
        if (pModel != nullptr) pModel->SetVisible(false);
    }
    m_bModelsPreCreated = true;
}

// Destroys the items but keeps the paths, so a later run can create the models again.
void CCutsceneDirector::ReleasePreInitModels() {
    if (!m_bModelsPreCreated) return;
    for (SPreInitModel& model : m_PreInitModels) DestroyModelItem(model);
    m_bModelsPreCreated = false;
}

// The cast of a null mode gives null, so this does nothing without a game manager or the mode.
void CCutsceneDirector::SetDirectorDriven(bool bDriven) {
    if (auto* pMode = dynamic_cast<CCutsceneMode*>(CutsceneMode())) pMode->SetDirectorDriven(bDriven);
}

// The options are set before the request, so the mode has them by the time it is entered.
void CCutsceneDirector::RequestCutsceneMode() const {
    if (auto* pMode = dynamic_cast<CCutsceneMode*>(CutsceneMode())) {
        pMode->SetDirectorDriven(true);
        pMode->SetClearSceneOnEnter(m_bClearScenarioOnPlay);
    }
    RequestMode();
}

// Shared by the stage's end and its start; only the item clear level differs, 4 from UpdatePlaying
// and 1 from PlayStage. The class manager may be absent, but the game manager and the engine are
// used unchecked.
void CCutsceneDirector::CleanupStage(int32_t iClearLevel) {
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    CGameManager::Get().DestroyAllEntities(true);
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->UnloadSceneSlot(0);
    pEngine->ClearItems(iClearLevel);
    ReleaseSoundBanks();
}

// Clears the old content, loads the stage's scene, preloads its listed cutscenes and starts its
// own, then queues the following stage's packs so they can load while this one plays.
void CCutsceneDirector::PlayStage() {
    CleanupStage(kClearLevelStageChange);
    DestroyUnreferencedPacks();
    const uint32_t uStage = m_uCurrentStage;
    if (uStage >= m_uNumStages) return;
    const TStageCfg& stage = m_Stages[uStage];
    CEngine* pEngine = CEngine::GetInstance();
    if (!stage.m_sScenePack.IsEmpty()) {
        KeepPack(stage.m_sScenePack);
        pEngine->LoadSceneIntoSlot(0, "", stage.m_sLevelName.CStr(), stage.m_sSceneName.CStr(), true);
        if (!IsQTEActive()) pEngine->LoadFxTexturePack();
        KeepPack(stage.m_sScenePack);
    } else if (uStage > 0) {
        // A later stage without a scene pack loads slot 0 with null names; the first stage leaves
        // the slot as CleanupStage unloaded it.
        pEngine->LoadSceneIntoSlot(0, nullptr, nullptr, nullptr, true);
    }
    KeepPack(stage.m_sCutscenePack);
    if (stage.m_Preloads.GetCount() > 0) {
        CGameManager* pGame = CGameManager::GetInstance();
        for (const CRntString& sFile : stage.m_Preloads) pGame->PreloadCutscene(sFile);
        pGame->PreloadCutscenes();
    }
    // Mode 0 is the player's synchronous one, so the cutscene starts within this call.
    // UpdatePlaying relies on that: it takes a player with no current cutscene as the stage's end.
    CCutscenePlayer::GetInstance()->Play(stage.m_sCutsceneFile, 0, false, 0);
    // The last stage has no packs to queue and gives up the director's hold on the mode. With 3
    // stages that is stage 2, as 2 + 1 reaches the count.
    if (uStage + 1 >= m_uNumStages) {
        SetDirectorDriven(false);
        return;
    }
    QueueStageMounts(uStage + 1);
    KickLoader();
}

// Before the first stage it waits for the cutscene mode; after that it polls the player and moves
// on when no cutscene is current. With 2 stages, the end of stage 0 plays stage 1, and the end of
// stage 1 raises the index to 2 and closes the run.
void CCutsceneDirector::UpdatePlaying() {
    if (m_bStageStarted) {
        const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        if (pPlayer != nullptr && pPlayer->GetCurrent() != nullptr) return;
        CleanupStage(kClearLevelCleanup);
        // Tested again because SetNumStages doesn't look at the state and may have lowered the
        // count during the run.
        if (m_uCurrentStage < m_uNumStages) {
            UnmountPack(m_Stages[m_uCurrentStage].m_sCutscenePack);
            UnmountPack(m_Stages[m_uCurrentStage].m_sScenePack);
        }
        DestroyUnreferencedPacks();
        ++m_uCurrentStage;
        if (m_uCurrentStage < m_uNumStages) {
            // The flag is up only while PlayStage loads, and is lowered again before returning.
            if (m_bLoadingScreen) m_bLoading = true;
            PlayStage();
            if (m_bLoadingScreen) m_bLoading = false;
            return;
        }
        // Idle before the script calls below, because Prepare does nothing in another state and
        // Play would not ask for a load.
        m_iState = E_STATE_IDLE;
        CallLuaFunction("loadingscreen.HideCutsceneLoadingScreen", "");
        m_bLoading = false;
        CleanupStage(kClearLevelCleanup);
        DestroyUnreferencedPacks();
        ReleasePreInitModels();
        // Called last, so a run prepared by the callback isn't torn down by the clean-up above.
        if (!m_sOnEndCallback.IsEmpty()) CallLuaFunction(m_sOnEndCallback.CStr(), "");
        return;
    }
    if (IsCutsceneModeCurrent()) {
        // Set before the stage plays, so the next update watches the player instead of starting
        // stage 0 again.
        m_bStageStarted = true;
        m_bLoading = false;
        PlayStage();
        CallLuaFunction("loadingscreen.HideCutsceneLoadingScreen", "");
        m_bLoading = false;
        return;
    }
    // Reached on each update until the mode is current, so the loading-screen call and the request
    // are repeated.
    if (m_bLoadingScreen) StartLoadingScreen(kLoadingTextWait);
    RequestCutsceneMode();
}
