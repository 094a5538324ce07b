// CSignOutMode: the mode "SIGNOUT", entered when the user signs out; every
// update asks for the main menu.
#pragma once

#include "game/flow/GameModeBase.h"

class CSignOutMode : public CGameModeBase {
public:
    CSignOutMode();

    // Requests "MAINMENU".
    void Update(float fDt) override;
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
};
