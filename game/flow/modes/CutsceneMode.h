// CCutsceneMode: the mode "CUTSCENE", which shows a cutscene outside play: the
// intro of the start sequence, cutscenes that scripts or the cutscene director
// launch outside the in-game mode, and cutscenes watched from the main menu's
// viewer, with a progress bar and a clock over a chain of cutscenes. Its GUI
// is a script screen under the GUI root, held by a weak reference; it fills the seams
// the cutscenes and the director ask of it while it lives.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/flow/GameModeBase.h"
#include "gui/core/GUIManager.h"

class CCutsceneMode : public CGameModeBase {
public:
    // Seconds into the intro where start jumps to (the cutscene's skip point).
    static constexpr float kIntroSkipTime = 9.333333f;
    // The intro's closing fade: its start before the end, and its length.
    static constexpr float kIntroFadeLead = 1.0f;
    static constexpr float kIntroFadeTime = 0.8f;
    // The load mode of a request.
    static constexpr int32_t kDefaultLoadMode = 2;
    // The longest chain the viewer's clock adds up (a chain may loop back on itself).
    static constexpr int32_t kMaxChainLength = 256;

    CCutsceneMode();
    ~CCutsceneMode() override;

    // Stores the request; processed at once when this mode is current, else at Enter.
    void RequestCutscene(const base::global::CRntString& sName, bool bPreloadChain, bool bViewer);

    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    bool IsPaused() const override { return m_bPaused != 0; }
    bool TogglePause() override;
    // The intro: jump to its skip point once; otherwise the cutscene player's start.
    void OnStartPressed() override;

    bool IsDirectorDriven() const { return m_bDirectorDriven != 0; }
    void SetDirectorDriven(bool bDriven) { m_bDirectorDriven = bDriven ? 1 : 0; }
    bool GetClearSceneOnEnter() const { return m_bClearSceneOnEnter != 0; }
    void SetClearSceneOnEnter(bool bClear) { m_bClearSceneOnEnter = bClear ? 1 : 0; }
    bool IsIntro() const { return m_bIntro != 0; }
    // The cutscene mode is the current game mode and its intro flag is set.
    static bool IsCurrentIntro();
    void SetIntro(bool bIntro) { m_bIntro = bIntro ? 1 : 0; }
    bool IsSkipRequested() const { return m_bSkipRequested != 0; }
    bool IsIntroFaded() const { return m_bIntroFaded != 0; }
    float GetIntroEndTime() const { return m_fIntroEndTime; }
    const base::global::CRntString& GetPendingCutscene() const { return m_sCutsceneToPlay; }
    bool IsChainActive() const { return m_bChainActive != 0; }
    float GetChainOffset() const { return m_fChainOffset; }
    float GetChainTotal() const { return m_fChainTotal; }
    // The GUI object's handle ("CinematicsPlayer" or "CutsceneMenu"), or null.
    GUI::CDisplayObject* GetGUIObject() const { return m_guiObject.Get(); }

    // The clock text "mm:ss / mm:ss" of a position and a total in seconds.
    static base::global::CRntString FormatClock(float fPosition, float fTotal);

private:
    // Plays the pending request (nothing when none is pending).
    void ProcessRequest();
    void UpdateViewerClock();
    // False when the intro is over and "INTROLOGOS" was requested.
    bool UpdateIntro();
    void UpdateViewerEnd();
    void DeleteGUIObject();

    uint8_t m_bPaused = 0;
    uint8_t m_bDirectorDriven = 0;
    uint8_t m_bClearSceneOnEnter = 1;
    uint8_t m_bIntro = 0;
    uint8_t m_bSkipRequested = 0;
    base::global::CRntString m_sCutsceneToPlay;
    uint8_t m_bPreloadChain = 0;
    uint8_t m_bViewer = 0;
    int32_t m_iLoadMode = kDefaultLoadMode;
    uint8_t m_bChainActive = 0;
    base::global::CRntString m_sCurrentChainCutscene;
    float m_fCurrentLength = 0.0f;
    float m_fChainOffset = 0.0f;
    float m_fChainTotal = 0.0f;
    GUI::CDisplayObjectRef m_guiObject;  // weak: null once the GUI destroyed it
    uint8_t m_bIntroFaded = 0;
    float m_fIntroEndTime = -1.0f;
};
