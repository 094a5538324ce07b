// What the boss rush asks of the game manager above it: the time scale, the
// player entity and the profile blackboard. The game installs its answers at
// start-up; until then the null answers hold (scale 1, no player, no profile).
// The game blackboard comes through IEntityRegistry.
#pragma once

class CBlackboard;
class CEntity;

class IBossRushGame {
public:
    virtual ~IBossRushGame() = default;

    // The game manager's current time scale.
    virtual float GetTimeScale() const { return 1.0f; }
    // The player entity, or null.
    virtual CEntity* GetPlayer() const { return nullptr; }
    // The profile blackboard, or null.
    virtual CBlackboard* GetProfileBlackboard() const { return nullptr; }
};

// Installs the game's answers (null: the null answers).
void SetBossRushGame(const IBossRushGame* pGame);
// The installed answers, never null.
const IBossRushGame& GetBossRushGame();
