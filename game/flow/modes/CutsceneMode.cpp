// CCutsceneMode: requests, the intro's fade and skip, the viewer's clock.
#include "game/flow/modes/CutsceneMode.h"

#include <cmath>
#include <cstdio>

#include "engine/facade/Engine.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/flow/modes/MainMenuMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "game/flow/qte/QTEManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClassManager.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "services/music/MusicManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// Wraps the cutscene player in a game mode: it hands the player a requested cutscene, updates it
// each frame and asks for the next mode when an intro or viewer playback is over. A request waits
// in m_sCutsceneToPlay until ProcessRequest takes it, at once when the mode is current, otherwise
// at the end of Enter. Update then splits by use: the intro fades out and moves on to the logos,
// the viewer shows a clock and returns to the main menu. The chain fields filled by ProcessRequest
// let that clock run across several linked cutscenes.
constexpr const char* kViewerScreen = "gui/scripts/MainMenuCinematicsScreen.lua";
// A total at or below this shows no clock.
constexpr float kMinClockTotal = 1.1920929e-7f;
// The longest real step the play time counts.
constexpr float kMaxPlayTimeStep = 1.0f;

// Asked from outside the game's frame too (sounds, scripts): no game manager, no cutscene mode.
CCutsceneMode* CurrentCutsceneMode() {
    const CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? dynamic_cast<CCutsceneMode*>(pManager->GetCurrentGameMode()) : nullptr;
}

// The player has a current cutscene that runs, or a name to start.
bool PlayerIsBusy(const CCutscenePlayer* pPlayer) {
    // A pending start counts as busy. Otherwise the intro and the viewer would take the gap before
    // a cutscene starts for its end and leave the mode.
    return pPlayer != nullptr && (pPlayer->IsPlaying() || pPlayer->IsStartPending());
}

}  // namespace

bool CCutsceneMode::IsCurrentIntro() {
    const CCutsceneMode* pMode = CurrentCutsceneMode();
    return pMode != nullptr && pMode->IsIntro();
}

CCutsceneMode::CCutsceneMode() : CGameModeBase("CUTSCENE") {}

CCutsceneMode::~CCutsceneMode() {
    CQTEManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
}

bool CCutsceneMode::TogglePause() {
    m_bPaused = m_bPaused != 0 ? 0 : 1;
    return m_bPaused != 0;
}

// Only one request is held, so a second one made before the mode is entered replaces the first.
// The loading screen script is told before ProcessRequest runs, which reports back to it under the
// same story path test.
void CCutsceneMode::RequestCutscene(const CRntString& sName, bool bPreloadChain, bool bViewer) {
    m_sCutsceneToPlay = sName;
    m_bPreloadChain = bPreloadChain ? 1 : 0;
    m_bViewer = bViewer ? 1 : 0;
    m_iLoadMode = kDefaultLoadMode;
    if (m_bIntro == 0 && IsStoryCutscenePath(sName))
        CallLuaFunction("loadingscreen.OnCutsceneLoadingRequest", "s", sName.CStr());
    if (CGameManager::Get().GetCurrentGameMode() == this) ProcessRequest();
}

void CCutsceneMode::ProcessRequest() {
    // Lets Enter call this without a request waiting.
    if (m_sCutsceneToPlay.GetLength() == 0) return;
    m_fChainOffset = 0.0f;
    m_fChainTotal = 0.0f;
    m_fCurrentLength = 0.0f;
    m_bChainActive = 0;
    m_sCurrentChainCutscene = "";
    // Walks the linked cutscenes before playback to learn their total length: members of 10, 20
    // and 15 seconds give a total of 45 and a current length of 10. A member that is not found
    // ends the walk, and the total keeps what was summed so far.
    if (m_bPreloadChain != 0) {
        CCharClassManager* pClasses = CCharClassManager::GetInstance();
        if (pClasses != nullptr) {
            pClasses->PreloadCutscene(m_sCutsceneToPlay);
            const CCutscene* pCutscene = pClasses->FindPreloadedCutscene(m_sCutsceneToPlay);
            m_bChainActive = 1;
            m_sCurrentChainCutscene = m_sCutsceneToPlay;
            m_fCurrentLength = pCutscene != nullptr ? pCutscene->GetDuration() : 0.0f;
            m_fChainTotal += m_fCurrentLength;
            // A chain that loops back on itself ends after kMaxChainLength members.
            for (int32_t i = 1;
                 pCutscene != nullptr && pCutscene->GetNextCutscene().GetLength() > 0 && i < kMaxChainLength; ++i) {
                const CRntString sNext = pCutscene->GetNextCutscene();
                pClasses->PreloadCutscene(sNext);
                pCutscene = pClasses->FindPreloadedCutscene(sNext);
                if (pCutscene != nullptr) m_fChainTotal += pCutscene->GetDuration();
            }
        }
    }
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();
    pPlayer->SetViewerMode(m_bViewer != 0);
    pPlayer->Play(m_sCutsceneToPlay, 0, m_bViewer != 0, m_iLoadMode);
    if (m_bIntro == 0 && IsStoryCutscenePath(m_sCutsceneToPlay))
        CallLuaFunction("loadingscreen.OnCutsceneRequestProcessed", "");
    // Cleared only after the player and the script call used the name. UpdateViewerEnd takes a
    // name left here for a request still waiting and would not leave the mode.
    m_sCutsceneToPlay = "";
    m_iLoadMode = kDefaultLoadMode;
    m_bPreloadChain = 0;
}

void CCutsceneMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    modes::SelectKeysCfg("Ingame");
    modes::FlushInput();
    // A negative end time means that UpdateIntro has not seen the intro's length yet.
    m_fIntroEndTime = -1.0f;
    m_bIntroFaded = 0;
    m_bSkipRequested = 0;

    if (m_bClearSceneOnEnter != 0) {
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->LoadSceneIntoSlot(0, "", "", "", false);
    }
    if (m_bPaused == 0) {
        CFileCacher::GetInstance()->DiscardGroup(1);
    }
    CGameManager::Get().CreateMainCamera();
    CLuaLibraryManager::GetInstance()->ImportLibraryWithName(CRntString("Sound"),
                                                             CRntString("system/scripts/sound.lua"), true);

    if (m_bIntro == 0) {
        if (m_bViewer != 0) {
            m_guiObject = modes::CreateScriptDisplay("CinematicsPlayer", "gui/scripts/cinematicsplayer.lua", nullptr);
        } else {
            m_guiObject = modes::CreateScriptDisplay("CutsceneMenu", "gui/scripts/cutscene.lua", nullptr);
            GUI::CDisplayObject* pObject = m_guiObject.Get();
            GUI::CLabel* pLabel = GUI::CLabel::Find(pObject, "Up.CutsceneNameLabel");
            if (pLabel != nullptr) {
                pLabel->SetEnabled(true);
                const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
                const CCutscene* pCurrent = pPlayer != nullptr ? pPlayer->GetCurrent() : nullptr;
                if (pCurrent != nullptr) pLabel->SetText(pCurrent->GetActionName());
            }
        }
        modes::RefreshRoot();
    }
    // Comes last, because the player must not be given the cutscene before the scene is cleared
    // and the main camera created.
    ProcessRequest();
}

void CCutsceneMode::Update(float fDt) {
    CPlayerStats::GetInstance()->Tick(fDt);
    CScheduledFunctionManager::GetInstance()->Update(IsPaused(), fDt);
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();
    pPlayer->Update(fDt);

    const bool bViewer = pPlayer->IsViewerMode();
    if (!bViewer) {
        CGameManager& manager = CGameManager::Get();
        // Play time follows the frame timer's milliseconds, not fDt, and a long stall is capped:
        // 16 counts as 0.016 seconds, 2500 as 1. The viewer adds nothing.
        float fStep = static_cast<float>(CFrameTimer::GetInstance()->GetElapsed()) / 1000.0f;
        if (fStep > kMaxPlayTimeStep) fStep = kMaxPlayTimeStep;
        manager.SetTotalPlayTime(manager.GetTotalPlayTime() + fStep);
    }
    if (bViewer) UpdateViewerClock();
    if (m_bIntro != 0) {
        UpdateIntro();
        return;
    }
    if (m_bDirectorDriven == 0 && bViewer) UpdateViewerEnd();
}

void CCutsceneMode::UpdateViewerClock() {
    // The mode may run while no cutscene plays (the player gone or idle).
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    const CCutscene* pCurrent = pPlayer != nullptr ? pPlayer->GetCurrent() : nullptr;
    if (pCurrent == nullptr) return;  // see above
    float fPosition = pCurrent->GetTime();
    float fTotal = pCurrent->GetDuration();
    if (m_bChainActive != 0) {
        // A changed path means that the chain moved to its next member. The length of the one just
        // left must join the offset before it is overwritten: with members of 10, 20 and 15
        // seconds, 5 seconds into the second shows 15 of 45.
        if (CRntString::Compare(pCurrent->GetPath().CStr(), m_sCurrentChainCutscene.CStr()) != 0) {
            m_fChainOffset += m_fCurrentLength;
            m_sCurrentChainCutscene = pCurrent->GetPath();
            m_fCurrentLength = pCurrent->GetDuration();
        }
        fTotal = m_fChainTotal;
        if (m_fChainOffset >= 0.0f) fPosition += m_fChainOffset;
    }
    GUI::CDisplayObject* pObject = m_guiObject.Get();
    // Also keeps the division below from a zero total, which a chain has when its first cutscene
    // was not found.
    if (!(fTotal > kMinClockTotal) || pObject == nullptr) return;  // no clock to show, or its display is gone
    if (GUI::CProgressBar* pBar = GUI::CProgressBar::Find(pObject, "Controls.ProgressBar"))
        pBar->SetProgressPct(fPosition / fTotal);
    if (GUI::CLabel* pLabel = GUI::CLabel::Find(pObject, "Controls.ProgressLabel"))
        pLabel->SetText(FormatClock(fPosition, fTotal));
}

// Fractions are cut and hours are not shown, so the minutes wrap at 60: 75.9 of 130 seconds gives
// "01:15 / 02:10", and 3661 seconds shows as 01:01.
CRntString CCutsceneMode::FormatClock(float fPosition, float fTotal) {
    // Negative or non-finite times show as 0.
    const auto seconds = [](float f) {
        // The upper bound lies below the largest uint32_t, 4,294,967,295, because converting a
        // float outside the range of the type is undefined.
        return std::isfinite(f) && f > 0.0f && f < 4.0e9f ? static_cast<uint32_t>(f) : 0u;
    };
    const uint32_t uPosition = seconds(fPosition);
    const uint32_t uTotal = seconds(fTotal);
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%02u:%02u / %02u:%02u", (uPosition / 60u) % 60u, uPosition % 60u,
                  (uTotal / 60u) % 60u, uTotal % 60u);
    return CRntString(acText);
}

// True while the intro still runs or is about to start, false once the logos were requested. That
// also happens when there is no player at all.
bool CCutsceneMode::UpdateIntro() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    if (PlayerIsBusy(pPlayer)) {
        const CCutscene* pCurrent = pPlayer->GetCurrent();
        if (pCurrent == nullptr) return true;  // busy between two cutscenes
        if (m_fIntroEndTime < 0.0f) {
            // Taken once, from the first cutscene seen, so the fade test starts with the next
            // call. m_bIntroFaded then keeps the fade from restarting in each frame.
            m_fIntroEndTime = pCurrent->GetDuration();
        } else if (m_bIntroFaded == 0 && pCurrent->GetTime() > m_fIntroEndTime - kIntroFadeLead) {
            modes::FadeOutToBlack(kIntroFadeTime);
            m_bIntroFaded = 1;
        }
        return true;
    }
    CGameManager::Get().RequestGameMode(CRntString("INTROLOGOS"));
    return false;
}

void CCutsceneMode::UpdateViewerEnd() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    CGameManager& manager = CGameManager::Get();
    // A mode change already under way, perhaps to another mode, is not overridden by a second
    // request.
    if (PlayerIsBusy(pPlayer) || m_sCutsceneToPlay.GetLength() > 0 || manager.IsGameModeChangePending()) return;
    // The screen is set before the menu is requested, so that the menu can open on the cinematics
    // list.
    if (auto* pMenu = dynamic_cast<CMainMenuMode*>(manager.GetGameMode(CRntString("MAINMENU"))))
        pMenu->SetNextScreen(CRntString(kViewerScreen));
    manager.RequestGameMode(CRntString("MAINMENU"));
}

void CCutsceneMode::OnStartPressed() {
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    if (m_bIntro != 0) {
        CCutscene* pCurrent = pPlayer != nullptr ? pPlayer->GetCurrent() : nullptr;
        if (!PlayerIsBusy(pPlayer) || m_bSkipRequested != 0 || pCurrent == nullptr) return;  // nothing to skip
        // The intro is moved forward, not stopped, so UpdateIntro still sees it through to its end
        // and requests the logos. The flag set below limits this to one skip for each Enter.
        pCurrent->JumpToSkipPoint();
        m_bSkipRequested = 1;
        if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusicNow();
        return;
    }
    const bool bUsed = pPlayer != nullptr && pPlayer->OnStartPressed();
    // Shown when the player did not use the press, and also when there is no player.
    if (!bUsed) CallLuaFunction("forbidden_message.Show", "");
}

void CCutsceneMode::DeleteGUIObject() { modes::DeleteDisplay(m_guiObject); }

void CCutsceneMode::Exit(const CRntString& /*sNext*/) {
    // Asks the player for its viewer flag, not m_bViewer, which a newer request may have changed.
    // Playback outside the viewer is not stopped here.
    if (CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr(); pPlayer != nullptr && pPlayer->IsViewerMode()) {
        pPlayer->Stop();
        pPlayer->SetViewerMode(false);
        if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->StopStream();
    }
    // Drops the cutscenes that ProcessRequest preloaded for a chain.
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    DeleteGUIObject();
    modes::UnloadGame(3);
    // The intro setting holds for one stay in the mode; left set, the next cutscene would get no
    // display and end in the logos.
    m_bIntro = 0;
}
