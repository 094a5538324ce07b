// CRecoveryMode: the mode "RECOVERY", a one-frame passage between two stretches
// of play. A scenario load asked for in play comes here after the in-game mode
// has unloaded the level: the game blackboard goes back to the last checkpoint,
// the request is issued again marked so that it is not diverted a second time,
// and "INGAME" is requested; the load then runs on a clean state.
#pragma once

#include "game/flow/GameModeBase.h"
#include "game/flow/SScenarioRequest.h"

class CRecoveryMode : public CGameModeBase {
public:
    CRecoveryMode();

    // The recovery step (runs in the first frame after the switch).
    void Update(float fDt) override;
    // Copies the game manager's pending scenario request; the music is not told.
    void Enter(const base::global::CRntString& sPrevious) override;
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }

    // The copy taken by Enter.
    const SScenarioRequest& GetRequest() const { return m_Request; }

private:
    SScenarioRequest m_Request;
};
