// AchievementTable: the game's 23 achievements as the achievement manager
// registers them, in order. Each row's ids are interned before main and
// compared by identity; the id is the name the game code unlocks by, the text
// key the localised name (also the name Steam knows the achievement by).
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

struct SAchievementRow {
    int32_t iNumber;               // 1 to 23
    base::global::CStrId id;       // "DefeatTheOssivar" ...
    base::global::CStrId textKey;  // "01_ACHIEVEMENT_DEFEAT_THE_OSSIVAR" ...
    uint8_t uFlag;                 // 1, except the last row's 0
};

constexpr int32_t kAchievementCount = 23;
extern const SAchievementRow AchievementTable[kAchievementCount];

// Rows the game code unlocks by (indices into the table).
constexpr int32_t kAchievementObtainAllTheSkills = 12;
constexpr int32_t kAchievementBossRushEasy = 16;  // then normal, hard, hardcore
constexpr int32_t kAchievementKill1000Enemies = 22;
