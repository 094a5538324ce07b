// CGameModeBase: one game mode ("INGAME", "MAINMENU", ...). The game manager
// makes each mode once at start-up and keeps it until shut-down; a switch only
// runs the old mode's Exit and the new mode's Enter. The flags gate which pad
// buttons the game manager delivers to the mode.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CGameModeBase {
public:
    // A mode named sName, start and select delivered, analog input and back not.
    explicit CGameModeBase(const char* szName);
    CGameModeBase(const CGameModeBase&) = delete;
    CGameModeBase& operator=(const CGameModeBase&) = delete;
    virtual ~CGameModeBase();

    // Once a frame with the frame time in seconds.
    virtual void Update(float fDt);
    virtual void Reserved2();
    // The mode became current; sPrevious is the mode before it ("" at the first switch).
    // Tells the music manager the mode's name.
    virtual void Enter(const base::global::CRntString& sPrevious);
    // The mode stops being current; sNext is the mode that follows.
    virtual void Exit(const base::global::CRntString& sNext);
    // Once, right after the game manager registers the mode.
    virtual void Init();
    virtual void Reserved6();
    virtual void Reserved7();
    // Whether Update still runs while IsPaused answers true.
    virtual bool UpdatesWhilePaused() const;
    // Whether the game counts as paused in this mode.
    virtual bool IsPaused() const = 0;
    // Flips the pause state; the new state.
    virtual bool TogglePause() = 0;
    virtual void OnStartPressed();
    virtual void OnSelectPressed();
    // The frame's two analog values.
    virtual void OnAnalogInput(float fFirst, float fSecond);
    virtual void OnBackPressed();
    // The script libraries were reloaded (the argument is not read).
    virtual void OnLuaLibrariesReloaded(int32_t iUnused);

    const base::global::CRntString& GetName() const { return m_sName; }
    bool IsStartButtonEnabled() const { return m_bStartButtonEnabled != 0; }
    void SetStartButtonEnabled(bool bEnabled) { m_bStartButtonEnabled = bEnabled ? 1 : 0; }
    bool IsSelectButtonEnabled() const { return m_bSelectButtonEnabled != 0; }
    void SetSelectButtonEnabled(bool bEnabled) { m_bSelectButtonEnabled = bEnabled ? 1 : 0; }
    bool IsAnalogInputEnabled() const { return m_bAnalogInputEnabled != 0; }
    void SetAnalogInputEnabled(bool bEnabled) { m_bAnalogInputEnabled = bEnabled ? 1 : 0; }
    bool IsStartButtonForbidden() const { return m_bStartButtonForbidden != 0; }
    void SetStartButtonForbidden(bool bForbidden) { m_bStartButtonForbidden = bForbidden ? 1 : 0; }
    bool IsBackButtonEnabled() const { return m_bBackButtonEnabled != 0; }
    void SetBackButtonEnabled(bool bEnabled) { m_bBackButtonEnabled = bEnabled ? 1 : 0; }

protected:
    base::global::CRntString m_sName;
    uint8_t m_bStartButtonEnabled = 1;
    uint8_t m_bSelectButtonEnabled = 1;
    uint8_t m_bAnalogInputEnabled = 0;
    uint8_t m_bStartButtonForbidden = 0;
    uint8_t m_bBackButtonEnabled = 0;
};
