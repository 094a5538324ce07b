// CIngameMenuMode: the mode "INGAME_MENU", the pause menu over a level. The
// level stays loaded and drawn but frozen: entering from "INGAME" stops scene
// slot 0's update, mutes the world's positional, area and trap sounds, takes
// the GUI messages off the screen and blurs the frozen picture; leaving back
// undoes it and lets the in-game mode fade the blur out. The menu's screens are
// the in-game mode's GUI objects; this mode only brackets them.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/flow/GameModeBase.h"

class CIngameMenuMode : public CGameModeBase {
public:
    // The closing callback the in-game mode's start button installs.
    static constexpr const char* kMenuClosedCallback = "menu_root.OnIngameMenuClosed";

    // Also fills the shell's travel-book query (music, rich presence).
    CIngameMenuMode();
    ~CIngameMenuMode() override;

    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    bool UpdatesWhilePaused() const override { return true; }
    bool IsPaused() const override { return true; }
    bool TogglePause() override { return true; }

    // Undoes the menu's effects on the level (Exit toward "INGAME", "MAINMENU", "SIGNOUT").
    void CloseMenu();
    // "ingame_tab_selector.IsTravelBookOpened" answers a table whose "Open" is true.
    static bool IsTravelBookOpened();

    float GetBlurLevel() const { return m_fBlurLevel; }
    const base::global::CRntString& GetClosingCallback() const { return m_sClosingCallback; }
    void SetClosingCallback(const base::global::CRntString& sCallback) { m_sClosingCallback = sCallback; }
    bool GetMessagesWereShown() const { return m_bMessagesWereShown != 0; }
    bool IsCountingPlayTime() const { return m_bCountPlayTime != 0; }
    void SetCountPlayTime(bool bCount) { m_bCountPlayTime = bCount ? 1 : 0; }
    bool IsOpenedFromStart() const { return m_bOpenedFromStart != 0; }
    void SetOpenedFromStart(bool bFromStart) { m_bOpenedFromStart = bFromStart ? 1 : 0; }

private:
    float m_fBlurLevel = 0.0f;
    base::global::CRntString m_sClosingCallback;
    uint8_t m_bMessagesWereShown = 0;
    uint8_t m_bCountPlayTime = 1;
    uint8_t m_bOpenedFromStart = 0;
};
