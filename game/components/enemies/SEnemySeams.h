// SEnemySeams: what the AI framework asks of the enemies' and bosses' own
// components, which are not built yet. An empty entry is skipped; a query then
// gives the answer noted beside it, that of a game without such a component
// (the base result stands). The code that builds them is called directly and
// this table goes.
#pragma once

#include <cstdint>

class CEntity;

struct SEnemySeams {
    // The succubus's snake: its model updater's busy flag. Empty: false.
    bool (*IsSnakeBusy)(CEntity* pSnake) = nullptr;
};

// Every entry starts empty.
extern SEnemySeams g_EnemySeams;
