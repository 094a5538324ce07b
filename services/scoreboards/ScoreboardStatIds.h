// ScoreboardStatIds: the names of the game's eight leaderboards, in their
// index order, interned before main and compared by identity. The scoreboard
// definitions, the boss rush and the leaderboards menu all name a board by one
// of these ids.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

constexpr int32_t kScoreboardStatCount = 8;
extern const base::global::CStrId ScoreboardStatIds[kScoreboardStatCount];

// The boss-rush time boards, one per difficulty (0 to 3), from this index on.
constexpr int32_t kScoreboardStatBossRushFirst = 4;
