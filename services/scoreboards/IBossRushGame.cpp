// The boss rush's view of the game manager.
#include "services/scoreboards/IBossRushGame.h"

namespace {
const IBossRushGame s_nullGame;
const IBossRushGame* s_pGame = nullptr;
}  // namespace

void SetBossRushGame(const IBossRushGame* pGame) { s_pGame = pGame; }
const IBossRushGame& GetBossRushGame() { return s_pGame != nullptr ? *s_pGame : s_nullGame; }
