// SEnemySeams: what the AI framework asks of the enemies' and bosses' own
// components, which are not built yet. An empty entry is skipped; a query then
// gives the answer noted beside it, that of a game without such a component
// (the base result stands). The code that builds them is called directly and
// this table goes.
#pragma once

#include <cstdint>

class CEntity;

struct SEnemySeams {
    // The owner's past-form AI component: its magic mode (0 none, 1 void, 2 chaos); false when
    // the owner has no such component. Empty: false.
    bool (*GetPastFormMagicMode)(CEntity* pOwner, int32_t& iMode) = nullptr;
    // The succubus's snake: its model updater's busy flag. Empty: false.
    bool (*IsSnakeBusy)(CEntity* pSnake) = nullptr;
};

// Every entry starts empty.
extern SEnemySeams g_EnemySeams;
