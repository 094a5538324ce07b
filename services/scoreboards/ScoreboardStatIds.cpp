// The names of the game's leaderboards.
#include "services/scoreboards/ScoreboardStatIds.h"

// Gives each board index its name; boss-rush index 4 plus difficulty 2 is entry 6,
// BossRushTimeHard.
const base::global::CStrId ScoreboardStatIds[kScoreboardStatCount] = {
    "EnemiesKilled",    "CompletionPercentaje", "TimePlayed",       "LevelReached",
    "BossRushTimeEasy", "BossRushTimeNormal",   "BossRushTimeHard", "BossRushTimeHardcore",
};
