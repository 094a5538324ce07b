// CGameManager: the frame update, the entity update and pause requests.
#include "game/flow/GameManager.h"

#include <cstring>

#include <lua.hpp>

#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "engine/facade/Engine.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

float CGameManager::s_fWorldTimeScale = 1.0f;

namespace {

// The fixed step of StepEntitiesOneFrame.
constexpr float kOneFrame = 0.016666668f;
// Motion blur snaps to its target closer than this.
constexpr float kMotionBlurSnap = 0.001f;
// Distance of the fallback listener behind the player.
constexpr float kListenerDistance = 500.0f;
// The mode whose travel book decides whether sounds resume.
constexpr const char* kIngameMenuMode = "INGAME_MENU";

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// The cutscene player plays.
bool IsCutscenePlaying() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying();
}

// "ingame_tab_selector.IsTravelBookOpened" answers "Open".
bool IsTravelBookOpen() {
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return false;  // as every script call: no state, no call
    const int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, "ingame_tab_selector.IsTravelBookOpened")) return false;
    bool bOpen = false;
    if (lua_pcall(pState, 0, 1, 0) == 0 && lua_type(pState, -1) == LUA_TSTRING)
        bOpen = std::strcmp(lua_tostring(pState, -1), "Open") == 0;
    lua_settop(pState, iTop);
    return bOpen;
}

// The entity's update, then its attached entities placed on it.
void UpdateWithAttachments(CEntity* pEntity, float fStep) {
    pEntity->Update(fStep, false);
    pEntity->UpdatePositionalSounds(false, 0.0f);
}

}  // namespace

// The shell's managers (the cutscene director and player, quick-time events,
// effect pools, music, sound, pack loader) are used when they exist: the
// game's start-up makes them all, and tests run the frame with a few.
void CGameManager::Update(float fStep) {
    ++m_iUpdateCount;
    // A deferred saved-game write or read.
    ProcessDeferredSaves();
    // While the cutscene director loads, it and the mode switch are all that run.
    CCutsceneDirector* pDirector = CCutsceneDirector::GetInstancePtr();
    if (pDirector != nullptr && pDirector->IsLoading()) {
        pDirector->Update();
        SwitchGameMode();
        return;
    }
    // Nothing more while a scenario change runs.
    if (m_bLoading) return;
    PreloadCutscenes();
    // The world time scale drives the engine's.
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->SetTimeScale(s_fWorldTimeScale);
    UpdateMotionBlur(fStep);

    if (IsGameModePaused()) {
        // Paused: the mode only when it updates while paused; the free camera; the GUI.
        if (m_pCurrentMode->UpdatesWhilePaused()) m_pCurrentMode->Update(fStep);
        CEntity* pCamera = GetCamera();
        const CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera);
        if (pCameraComponent != nullptr && pCameraComponent->GetActiveFreeCameraCtrl() != nullptr)
            pCamera->Update(fStep, false);
        if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->Update(fStep);
    } else {
        // Running: subtitles, slow motion, effects timer, labels, the mode, the GUI, fader and QTEs.
        if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->Update(fStep);
        UpdateSlomo();
        UpdateLogicFXTimer(fStep);
        UpdateLabels(fStep);
        if (m_pCurrentMode != nullptr) m_pCurrentMode->Update(fStep);
        if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->Update(fStep);
        UpdateFader(fStep);
        if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->Update(fStep);
    }

    // Effects that played out go back to their pools.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->Update();

    // The deferred entity pass. The scenario's pending additions follow its
    // removals once it keeps them.
    if (m_pScenario != nullptr) m_pScenario->UnregisterReturnedEntities();
    DestroyPendingEntities();
    DropReturnedPooledEntities();
    pEngine->ClearItems(1);
    if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr()) {
        if (base::packages::CPackManagerDevice* pDevice = pLoader->GetDevice()) pDevice->UnmountUnreferenced();
    }
    FileLooseEntities();

    ProcessPadEvents();
    SwitchGameMode();
    if (CCutsceneDirector* pStageDirector = CCutsceneDirector::GetInstancePtr()) pStageDirector->Update();
    // Music, and sound unless the loading screen runs.
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->Update(fStep);
    if (!pEngine->IsLoadingScreenActive()) {
        if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->Update(fStep);
    }
    // A pending scenario request, served only in "INGAME"; a hand-over to the
    // recovery mode ends the update here.
    if (ServeScenarioRequest()) return;
    // The save-data job and its finished request.
    UpdateSaveData();
}

void CGameManager::UpdateMotionBlur(float fStep) {
    const float fTarget = IsCutscenePlaying() ? 0.0f : 1.0f;
    if (fStep < 1.0f) {
        m_fMotionBlurLevel = (1.0f - fStep) * m_fMotionBlurLevel + fStep * fTarget;
    } else {
        m_fMotionBlurLevel = fTarget;
    }
    const float fDiff = m_fMotionBlurLevel - fTarget;
    if (fDiff < kMotionBlurSnap && fDiff > -kMotionBlurSnap) m_fMotionBlurLevel = fTarget;
    const float aValue[4] = {m_fMotionBlurLevel, 0.0f, 0.0f, 0.0f};
    CEngine::GetInstance()->SetSceneSlotOption(0, engine::render::services::PostprocessParamNames.motionBlurLevel,
                                               aValue);
}

bool CGameManager::GetCameraView(CVector3D& vPosition, CVector3D& vDirection) {
    const CCameraComponent* pCameraComponent = CCameraComponent::Of(GetCamera());
    return pCameraComponent != nullptr && pCameraComponent->GetView(vPosition, vDirection);
}

void CGameManager::RemovePlatform(CEntity* pEntity) {
    for (auto* pNode = m_Platforms.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value != pEntity) continue;
        m_Platforms.RemoveNode(pNode);
        return;
    }
}

void CGameManager::UpdateEntities(float fStep, bool bUpdateCamera) {
    CEntity* pPlayer = GetPlayer();
    CEntity* pCamera = GetCamera();
    ProcessDeferredDestroys();
    for (auto* pNode = m_Platforms.GetHead(); pNode != nullptr; pNode = pNode->m_pNext)
        pNode->m_value->Update(fStep * s_fWorldTimeScale, false);
    m_CollidedThisFrame.Clear();
    if (pPlayer != nullptr) UpdateWithAttachments(pPlayer, fStep);
    // The camera and the listener wait while the cutscene player plays.
    const bool bCutscene = IsCutscenePlaying();
    if (bUpdateCamera && pCamera != nullptr && !bCutscene) UpdateWithAttachments(pCamera, fStep);
    if (pCamera != nullptr && pPlayer != nullptr && !bCutscene) PlaceSoundListener(pPlayer, pCamera);
    if (pPlayer != nullptr) {
        const bool bFreezeClock = CIlvaroAttackComponent::Of(pPlayer) != nullptr;
        // By index: an update may add entities (they join at the next filing).
        for (uint32_t i = 0; i < static_cast<uint32_t>(m_Entities.GetCount()); ++i) {
            CEntity* pEntity = m_Entities.GetElementAt(i)->GetValue();
            if (pEntity == nullptr || pEntity == pPlayer || pEntity == pCamera || pEntity->IsUpdatedElsewhere())
                continue;
            const float fEntityStep =
                bFreezeClock && pEntity->IsAffectedByIlvaroClock() ? fStep * s_fWorldTimeScale : fStep;
            UpdateWithAttachments(pEntity, fEntityStep);
        }
    }
    UpdateItemEntities();
}

void CGameManager::PlaceSoundListener(CEntity* pPlayer, CEntity* pCamera) {
    // No sound system (outside the sound manager's Init and Shutdown), or a camera without its component.
    sound::ISoundSystem* pSound = SoundSystem();
    if (pSound == nullptr) return;  // see above
    const CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera);
    if (pCameraComponent == nullptr) return;  // see above
    CVector3D vPosition;
    CVector3D vTarget;
    CVector3D vUp;
    if (pCameraComponent->GetSoundListener(vPosition, vUp, vTarget)) {
        pSound->SetListener(vPosition, vTarget, vUp);
        return;
    }
    CVector3D vCamera;
    CVector3D vView;
    if (!pCameraComponent->GetView(vCamera, vView)) return;
    const CVector3D& vPlayer = pPlayer->GetPosition();
    pSound->SetListener(vPlayer - vView * kListenerDistance, vPlayer, CVector3D(0.0f, 1.0f, 0.0f));
}

void CGameManager::StepEntitiesOneFrame() {
    UpdateEntities(kOneFrame, false);
    CEngine::GetInstance()->Update(kOneFrame);
}

void CGameManager::UpdateItemEntities() {
    const int32_t iCount = m_ItemEntities.GetCount();
    if (iCount <= 0) return;
    if (m_iItemCursor >= 0 && m_iItemCursor < iCount) {
        CEntity* pItem = m_ItemEntities.GetElementAt(static_cast<uint32_t>(m_iItemCursor))->GetValue();
        if (pItem != nullptr && !pItem->IsUpdatedElsewhere()) {
            const float fNow = CFrameTimer::GetInstance()->GetGameTime();
            auto* pLast = m_ItemUpdateTimes.Find(pItem->GetName());
            const float fStep = fNow - (pLast != nullptr ? pLast->GetValue() : 0.0f);
            if (pLast != nullptr) {
                pLast->GetValue() = fNow;
            } else {
                m_ItemUpdateTimes.Insert(pItem->GetName(), fNow);
            }
            pItem->Update(fStep, false);
        }
    }
    ++m_iItemCursor;
    if (m_iItemCursor >= iCount) m_iItemCursor = 0;
}

void CGameManager::SetPauseRequest(const CStrId& id, bool bRemove) {
    const bool bWasEmpty = m_PauseRequests.IsEmpty();
    bool bFound = false;
    for (auto* pNode = m_PauseRequests.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!(pNode->m_value == id)) continue;
        bFound = true;
        if (bRemove) m_PauseRequests.RemoveNode(pNode);
        break;
    }
    if (!bRemove && !bFound) m_PauseRequests.PushBack(id);
    const bool bIsEmpty = m_PauseRequests.IsEmpty();
    sound::ISoundSystem* pSound = SoundSystem();
    if (bWasEmpty && !bIsEmpty) {
        if (pSound != nullptr) {
            pSound->PauseAllStreams();
            pSound->MuteMaster();
        }
        input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
        if (pInput != nullptr && pInput->GetPad() != nullptr) pInput->GetPad()->StopVibration();
        return;
    }
    if (bWasEmpty || !bIsEmpty) return;
    if (std::strcmp(GetCurrentGameModeName(), kIngameMenuMode) == 0) {
        // In the in-game menu the sounds resume only with the travel book open.
        if (!IsTravelBookOpen()) return;
        if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) {
            const CRntString sTrack = pMusic->GetCurrentTrack();
            pMusic->StopMusic(0.0f);
            if (!sTrack.IsEmpty()) pMusic->PlayMusic(sTrack.CStr(), true, 0.0f);
        }
    }
    if (pSound != nullptr) {
        pSound->ResumeAllStreams();
        pSound->UnmuteMaster();
    }
}
