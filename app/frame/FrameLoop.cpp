// The frame loop, the paused repaint and the focus hooks.
#include "app/frame/FrameLoop.h"

#include "base/global/StrId.h"
#include "base/global/StringAllocStats.h"
#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "platform/win32/Window.h"
#include "services/achievements/AchievementManager.h"
#include "services/input/InputManager.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/presence/RichPresenceManager.h"
#include "services/savedata/SaveDataManager.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/signin/SignInManager.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

namespace {

// Runs one frame of the game and reacts to the window's focus. RunFrame ticks the clock, updates
// services and input, then the game, and draws last through UpdateEngineFrame, so the picture
// shows the state this frame produced. OnFocusLost and OnFocusGained form a pair guarded by
// g_bFocusLost: one slows and pauses the game and silences pad and sound, the other brings them
// back. The collector timer, the cinematic countdown and the focus flag carry state from frame to
// frame.
float g_fCollectorTimer = 0.0f;
int g_iCinematicCountdown = 0;
bool g_bFocusLost = false;

// Practically a standstill, though not zero: one second of real time becomes 0.00001 seconds of
// game time.
constexpr float kFocusLostTimeScale = 0.00001f;
// Both focus hooks must use this same name, because the request set on loss is removed by name on
// gain.
constexpr const char* kLostFocusRequest = "LostFocus";

// The engine facade works from its first use.
CEngine& Engine() { return *CEngine::GetInstance(); }

bool IsLoadingScreenActive() { return Engine().IsLoadingScreenActive(); }

// The game manager, or null before start-up and after shut-down (no time
// scale, no level load, no pause request then).
CGameManager* Game() { return CGameManager::GetInstancePtr(); }

// The current mode's pause query; false without a game manager.
bool IsGameModePaused() {
    const CGameManager* pGame = Game();
    return pGame != nullptr && pGame->IsGameModePaused();
}

input::CInputManager* Input() { return input::CInputManager::GetInstancePtr(); }

// Null without an input manager and also while the manager has no pad, so callers test the result.
input::IPad* CurrentPad() { return Input() != nullptr ? Input()->GetPad() : nullptr; }

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

void ReportStringAllocations() {
    const base::global::SStringAllocStats stats = base::global::TickStringAllocStats();
    base::stats::SetStat(base::global::kStatNumAllocs, static_cast<float>(stats.m_iNumAllocs));
    base::stats::SetStat(base::global::kStatNumAllocsAverage, stats.m_fNumAllocsAverage);
    base::stats::SetStat(base::global::kStatNumAllocsMax, static_cast<float>(stats.m_iNumAllocsMax));
}

// The level scene's depth of field and whether its post-process runs, from what the game reports.
void ApplyDepthOfField() {
    const SDepthOfFieldInput input = GatherDepthOfFieldInput();
    float aValue[4];
    ComputeDepthOfField(input, aValue);
    CEngine& engine = Engine();
    engine.SetSceneSlotOption(kLevelSceneSlot, engine::render::services::PostprocessParamNames.dofConfig, aValue);
    // Switches the scene post-process off (0) during an active cutscene and on (1) otherwise. Only
    // the first element is rewritten; the other three keep what ComputeDepthOfField left, so this
    // must come after the depth of field has been handed over.
    aValue[0] = (input.bCutscene && input.bCutsceneActive) ? 0.0f : 1.0f;
    engine.SetSceneSlotOption(kLevelSceneSlot, engine::render::services::PostprocessParamNames.enableScenePostprocess,
                              aValue);
}

// Gathers steps until they exceed the interval, then starts again from zero without carrying the
// excess. With steps of 0.2 the timer reads 0.2, 0.4, 0.6; the third passes 0.5, the collector
// runs and the timer returns to 0.
void StepCollector(float fStep) {
    g_fCollectorTimer += fStep;
    if (g_fCollectorTimer > kCollectorInterval) {
        g_fCollectorTimer = 0.0f;
        StepScriptCollector();
    }
}

// Each cinematic frame sets the countdown back to 20, so cutscenes in close succession keep their
// files. After the last one, the 20th counted frame brings it to 0 and discards the group once; at
// 0 neither branch runs.
void CountDownCinematic() {
    if (Engine().IsCinematicMode()) {
        g_iCinematicCountdown = kCinematicDiscardFrames;
    } else if (g_iCinematicCountdown > 0) {
        --g_iCinematicCountdown;
        if (g_iCinematicCountdown == 0) {
            CFileCacher::GetInstance()->DiscardGroup(kCinematicCacheGroup);
        }
    }
}

// Shared by the normal frame and the paused repaint; a step of 0 still renders and ends the frame.
void DriveEngine(float fStep) {
    CEngine& engine = Engine();
    engine.Update(fStep);
    engine.Render();
    engine.EndFrame();
}

}  // namespace

namespace {
uint32_t s_uFramesRun = 0;
}  // namespace

uint32_t GetFramesRun() { return s_uFramesRun; }

int RunFrame() {
    // Counted ahead of the early returns, so frames cut short by a close signal or a level load
    // are included.
    ++s_uFramesRun;
    ReportStringAllocations();
    CGameManager* pGame = Game();
    // Read before the updates below, so a time scale changed during this frame reaches the clock
    // at the next one.
    const float fTimeScale = pGame != nullptr ? pGame->GetTimeScale() : 1.0f;
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    pTimer->Tick(fTimeScale);
    // A close signal ended the wait: the run ends at this frame's boundary.
    if (win32::WasCloseSignalled()) return 1;
    base::mem::TrimPools();
    const float fStep = pTimer->GetStep();
    // During a level load the frame stops here: the clock has ticked, but services, input, game
    // and drawing are left out.
    if (pGame != nullptr && pGame->IsLoading()) return 1;

    if (CSignInManager* pSignIn = CSignInManager::GetInstancePtr()) pSignIn->TouchLock();
    if (CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr()) pPresence->Update(fStep);
    if (CScoreboardManager* pScoreboards = CScoreboardManager::GetInstancePtr()) pScoreboards->Update();
    if (CAchievementManager* pAchievements = CAchievementManager::GetInstancePtr()) pAchievements->Update();
    CVirtualKeyboard* pTextEntry = CVirtualKeyboard::GetInstancePtr();
    if (pTextEntry != nullptr && pTextEntry->IsEnabled()) pTextEntry->Update();
    // Comes before the game manager's update, so the game acts on this frame's input.
    if (Input() != nullptr) Input()->Update(fStep);
    // Finished save requests reach their callback here, on the main thread; the
    // game manager's update takes this over with its pending save requests.
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->DeliverResults();
    // The game manager's update also runs the music and sound managers' frames.
    if (pGame != nullptr) pGame->Update(fStep);
    ApplyDepthOfField();
    // The loading screen holds back only the engine; the collector and the file cacher below still
    // get their turn.
    if (!IsLoadingScreenActive()) UpdateEngineFrame(fStep);
    StepCollector(fStep);
    CFileCacher::GetInstance()->Update();
    // Leaves before the countdown, so a paused game does not use up the frames before the cutscene
    // files are discarded.
    if (IsGameModePaused()) return 1;
    CountDownCinematic();
    return 1;
}

void UpdateEngineFrame(float fStep) {
    // Nothing is drawn while the director loads in the foreground.
    const CCutsceneDirector* pDirector = CCutsceneDirector::GetInstancePtr();
    if (pDirector != nullptr && pDirector->IsLoading()) return;
    float fDt = fStep;
    const CGameManager* pGame = Game();
    // Only a paused mode that does not step gets a zero step; it is still drawn, so the picture
    // stays up.
    if (pGame != nullptr && pGame->IsGameModePaused() && !pGame->GameModeStepsWhilePaused()) fDt = 0.0f;
    DriveEngine(fDt);
}

// Leaves the frame timer and the frame count alone, unlike RunFrame, and draws nothing while the
// loading screen is up.
int RepaintPaused() {
    if (IsLoadingScreenActive()) return 0;
    DriveEngine(0.0f);
    return 0;
}

// Asks for held pause requests, not for the mode's own pause as IsGameModePaused does.
bool IsRepaintOnly() {
    const CGameManager* pGame = Game();
    return pGame != nullptr && pGame->GetPauseRequestCount() > 0;
}

void OnFocusLost() {
    if (g_bFocusLost) return;
    g_bFocusLost = true;
    if (CGameManager* pGame = Game()) {
        pGame->SetSlomo(kFocusLostTimeScale, 0.0f);
        pGame->SetPauseRequest(base::global::CStrId(kLostFocusRequest), false);
    }
    if (CurrentPad() != nullptr) CurrentPad()->PauseVibration();
    // PauseVibration above runs in either case, but StopVibration only when input was still on.
    if (Input() != nullptr && Input()->IsEnabled()) {
        Input()->SetEnabled(false);
        if (CurrentPad() != nullptr) CurrentPad()->StopVibration();
    }
    if (sound::ISoundSystem* pSound = SoundSystem()) {
        pSound->PauseAllStreams();
        pSound->MuteMaster();
    }
}

void OnFocusGained() {
    if (!g_bFocusLost) return;
    g_bFocusLost = false;
    if (CGameManager* pGame = Game()) {
        pGame->SetSlomo(1.0f, 0.0f);
        // Here true removes the request that OnFocusLost set with false.
        pGame->SetPauseRequest(base::global::CStrId(kLostFocusRequest), true);
    }
    if (CurrentPad() != nullptr) CurrentPad()->RestoreVibration();
    if (Input() != nullptr && !Input()->IsEnabled()) Input()->SetEnabled(true);
    // If the mode is still paused, the streams stay paused and the master stays muted when this
    // returns.
    if (IsGameModePaused()) return;
    if (sound::ISoundSystem* pSound = SoundSystem()) {
        pSound->ResumeAllStreams();
        pSound->UnmuteMaster();
    }
}

float GetCollectorTimer() { return g_fCollectorTimer; }
int GetCinematicCountdown() { return g_iCinematicCountdown; }
bool IsFocusLost() { return g_bFocusLost; }

// Clears only the variables: it does not lift the pause request, the slow motion or the mute of a
// lost focus, and the count of frames run is kept.
void ResetFrameLoop() {
    g_fCollectorTimer = 0.0f;
    g_iCinematicCountdown = 0;
    g_bFocusLost = false;
}
