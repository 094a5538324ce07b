// The values the rich presence is made of: what the player does, as stored
// integers (0 is none in every enumeration), and the texts built from them.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

enum EPresenceGameMode : int32_t {
    E_PRESENCE_MODE_NONE = 0,
    E_PRESENCE_MODE_IDLE = 1,
    E_PRESENCE_MODE_MAIN_MENU = 2,
    E_PRESENCE_MODE_INGAME_MENU = 3,
    E_PRESENCE_MODE_TRAVEL_BOOK = 4,
    E_PRESENCE_MODE_STORY_START = 5,  // set only by scripts
    E_PRESENCE_MODE_INGAME = 6,
    E_PRESENCE_MODE_BOSS_RUSH = 7
};

enum EPresencePlayer : int32_t {
    E_PRESENCE_PLAYER_NONE = 0,
    E_PRESENCE_PLAYER_AUREC = 1,
    E_PRESENCE_PLAYER_VAREN = 2,
    E_PRESENCE_PLAYER_ILVARO = 3,
    E_PRESENCE_PLAYER_DORWIN = 4
};

// One value per story scenario, 1 to 51.
enum EPresenceMap : int32_t { E_PRESENCE_MAP_NONE = 0, E_PRESENCE_MAP_FIRST = 1, E_PRESENCE_MAP_LAST = 51 };

// One value per boss-rush arena, 1 to 10.
enum EPresenceBossRush : int32_t { E_PRESENCE_BOSS_NONE = 0, E_PRESENCE_BOSS_FIRST = 1, E_PRESENCE_BOSS_LAST = 10 };

// The text layouts.
enum EPresenceKind : int32_t {
    E_PRESENCE_KIND_NONE = 0,
    E_PRESENCE_KIND_MODE = 1,        // the mode text
    E_PRESENCE_KIND_PLAYER_MAP = 2,  // player - map
    E_PRESENCE_KIND_PROGRESS = 3,    // player level and completion - map
    E_PRESENCE_KIND_BOSS_RUSH = 4    // mode - player versus boss
};

// A presence state: seven integers, in this order.
struct SPresenceState {
    int32_t iMode = 0;        // EPresenceGameMode
    int32_t iPlayer = 0;      // EPresencePlayer
    int32_t iMap = 0;         // EPresenceMap
    int32_t iBoss = 0;        // EPresenceBossRush
    int32_t iKind = 0;        // EPresenceKind
    int32_t iLevel = 0;       // experience level, 0 none
    int32_t iCompletion = 0;  // whole percent
};

// The localised texts of a state and the final text composed from them.
struct SPresenceText {
    base::global::CRntString sMode = "";
    base::global::CRntString sPlayer = "";
    base::global::CRntString sMap = "";
    base::global::CRntString sBoss = "";
    base::global::CRntString sFinal = "";
    int32_t iLevel = 0;
    int32_t iCompletion = 0;
};
