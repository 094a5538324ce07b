// What the shell's services ask of the game manager above them: the current
// mode's pause query, whether a level is loading, named pause requests and
// the player entity.
// The game installs its answer at start-up; until then the null answer holds
// (not paused, not loading, requests ignored, no player).
#pragma once

class CEntity;

class IGameFlowServices {
public:
    virtual ~IGameFlowServices() = default;

    // The current game mode's pause query.
    virtual bool IsGameModePaused() const = 0;
    // True while a level load is in progress.
    virtual bool IsLevelLoading() const = 0;
    // Adds a named pause request, or removes it when bRemove is set.
    virtual void SetPauseRequest(const char* szName, bool bRemove) = 0;
    // The player entity, or null.
    virtual CEntity* GetPlayer() const { return nullptr; }
};

// The installed services, or the null answer; never null.
IGameFlowServices& GetGameFlowServices();
// Installs the services (null goes back to the null answer).
void SetGameFlowServices(IGameFlowServices* pServices);
