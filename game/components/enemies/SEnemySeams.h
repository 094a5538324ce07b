// SEnemySeams: what the AI framework asks of the enemies' and bosses' own
// components, which are not built yet. An empty entry is skipped; a query then
// gives the answer noted beside it, that of a game without such a component
// (the base result stands). The code that builds them is called directly and
// this table goes.
#pragma once

#include <cstdint>

class CComponent;
class CEntity;

struct SEnemySeams {
    // Necromancer AI component ("CNecromancerAIComponent"): its live invoked entities and
    // their limit, the invocations made and their limit (-1: none). Empty: false.
    bool (*GetNecromancerInvocations)(CComponent* pNecromancerAI, int32_t& iAlive, int32_t& iMaxAlive, int32_t& iMade,
                                      int32_t& iMaxMade) = nullptr;
    // Necromancer AI component: whether a will-o'-the-wisp of it lives. Empty: false.
    bool (*HasLiveWillOTheWisp)(CComponent* pNecromancerAI) = nullptr;
    // The past-form boss's AI component ("CMorvanePastAIComponent"): its magic mode
    // (0 none, 1 void, 2 chaos). Empty: 0.
    int32_t (*GetPastFormMagicMode)(CComponent* pPastFormAI) = nullptr;
    // The succubus's snake: its model updater's busy flag. Empty: false.
    bool (*IsSnakeBusy)(CEntity* pSnake) = nullptr;
};

// Every entry starts empty.
extern SEnemySeams g_EnemySeams;
