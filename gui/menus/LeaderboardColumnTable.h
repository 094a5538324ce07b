// LeaderboardColumnTable: what the leaderboards menu shows of each of the
// eight boards, in ScoreboardStatIds' order: the board's statistic id, the
// text of the player's own line, the token in it that the value replaces, and
// the short column heading. Interned before main, compared by identity.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

namespace GUI {

struct SLeaderboardColumn {
    base::global::CStrId statId;
    base::global::CStrId currentValueText;
    base::global::CStrId valueToken;
    base::global::CStrId shortText;
};

constexpr int32_t kLeaderboardColumnCount = 8;
extern const SLeaderboardColumn LeaderboardColumnTable[kLeaderboardColumnCount];

}  // namespace GUI
