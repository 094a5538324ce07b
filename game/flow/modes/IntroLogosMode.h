// CIntroLogosMode: the mode "INTROLOGOS", the first one at start. It shows the
// legal notice, the Japanese notice (Japanese only) and the publisher's logo,
// hands over to the cutscene mode for the intro cutscene, and on its return
// shows the engine logo and the autosave notice, each a timed splash between
// fades, then requests the main menu. Scene slot 2 covers the full screen
// while the splashes show. The splashes are GUI objects in the container
// "IntroLogos" under the GUI root: one that cannot be made is not shown, and
// the timing runs all the same.
#pragma once

#include <cstdint>

#include "game/flow/GameModeBase.h"
#include "gui/core/GUIManager.h"
#include "platform/d3d9/D3D9Types.h"

class CIntroLogosMode : public CGameModeBase {
public:
    // The literal table's language index of Japanese.
    static constexpr int32_t kJapaneseLanguage = 4;
    static constexpr const char* kIntroCutscene = "cutscenes/cs00_introqve/takes/01/cs00_introqve01.bqvcu";
    // Seconds of black before each splash fades in, and its fade-in.
    static constexpr float kFadeInDelay = 0.1f;
    static constexpr float kFadeInTime = 1.0f;

    // The splashes' stages.
    enum EStage : int32_t {
        E_STAGE_NONE = -1,
        E_STAGE_LEGAL = 0,
        E_STAGE_JAPANESE = 1,
        E_STAGE_PUBLISHER = 2,
        E_STAGE_CUTSCENE = 3,
        E_STAGE_ENGINE = 4,
        E_STAGE_AUTOSAVE = 5,
        E_STAGE_DONE = 6
    };

    CIntroLogosMode();

    void Update(float fDt) override;
    // Builds the splashes and starts at the legal notice, or, back from "CUTSCENE", at the engine logo.
    void Enter(const base::global::CRntString& sPrevious) override;
    // Deletes the splashes, gives slot 2 its viewport back and unloads the level.
    void Exit(const base::global::CRntString& sNext) override;
    // Start button enabled, stage -1, timers 0, fade time 2.0.
    void Init() override;
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
    // Calls "Init.LoadNewGame".
    void OnStartPressed() override;

    int32_t GetStage() const { return m_iStage; }
    float GetTimer() const { return m_fTimer; }
    float GetHoldTime() const { return m_fHoldTime; }
    float GetFadeTime() const { return m_fFadeTime; }
    bool IsFadingOut() const { return m_bFadingOut != 0; }
    // The splash display handles (null when not made).
    GUI::CDisplayObject* GetIntroContainer() const { return m_introContainer.Get(); }
    GUI::CDisplayObject* GetSplash(int32_t iStage) const;

private:
    // Hides the current splash and shows the next one.
    void Advance();
    void BuildGUI();
    void DestroyGUI();
    void SetFullScreenViewport() const;
    GUI::CDisplayObjectRef MakeSplash(const char* szName, const char* szItem);

    int32_t m_iStage = E_STAGE_NONE;
    float m_fTimer = 0.0f;
    float m_fHoldTime = 0.0f;
    float m_fFadeTime = 2.0f;
    uint8_t m_bFadingOut = 0;
    // Weak: null once the GUI destroyed them.
    GUI::CDisplayObjectRef m_introContainer;
    GUI::CDisplayObjectRef m_autoSaveLabel;
    GUI::CDisplayObjectRef m_japaneseNotice;
    GUI::CDisplayObjectRef m_legalNotice;
    GUI::CDisplayObjectRef m_publisherLogo;
    GUI::CDisplayObjectRef m_engineLogo;
    d3d9::D3DVIEWPORT9 m_SavedViewport;
};
