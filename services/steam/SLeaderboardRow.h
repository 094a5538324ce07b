// One downloaded leaderboard entry as the game reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base::sys::win::steamworks::leaderboards {

// Bytes of the persona name (at most 127 characters and the terminator).
constexpr size_t kLeaderboardNameSize = 128;

struct SLeaderboardRow {
    char szName[kLeaderboardNameSize];
    uint64_t uUserId;
    int32_t iScore;
    int32_t iGlobalRank;
};
static_assert(sizeof(SLeaderboardRow) == 144, "leaderboard row layout");
static_assert(offsetof(SLeaderboardRow, uUserId) == 128 && offsetof(SLeaderboardRow, iScore) == 136 &&
                  offsetof(SLeaderboardRow, iGlobalRank) == 140,
              "leaderboard row layout");

}  // namespace base::sys::win::steamworks::leaderboards
