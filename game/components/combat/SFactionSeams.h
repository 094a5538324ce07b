// SFactionSeams: what the game asks of factions and their values, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>

class CComponent;

struct SFactionSeams {
    // Its faction value (1 players, 2 neutral, 4 enemies). Empty: 0 (none).
    int32_t (*GetFactionValue)(CComponent* pFaction) = nullptr;
    // GetHostileFactionMask: the faction value hostile to it. Empty: 0 (none).
    int32_t (*GetHostileFactionMask)(CComponent* pFaction) = nullptr;
};

// Every entry starts empty.
extern SFactionSeams g_FactionSeams;
