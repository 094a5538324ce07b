// SMovementSeams: what the movement, animation and callbacks components ask of
// sibling components whose classes are not built yet (life, the player attack,
// the positional sound, the attack's event handling, the player movement).
// The siblings themselves are found by key and class name; each entry here
// stands for one question to such a sibling. An empty entry answers as an
// entity without that component would. The issue building each component
// replaces its entries.
#pragma once

#include <cstdint>

class CComponent;

struct SMovementSeams {
    // Life component: its life state (4 dead, 2 finishing). Empty: 0 (alive).
    int32_t (*GetLifeState)(CComponent* pLife) = nullptr;
    // Player attack component: drops what it holds on the animation component's
    // actions before that component dies. Empty: nothing.
    void (*ReleaseHeldActions)(CComponent* pPlayerAttack, CComponent* pAnimation) = nullptr;
    // Positional-sound component: whether its sound stops when its owner's action changes. Empty: false.
    bool (*IsStoppedOnActionChange)(CComponent* pPositionalSound) = nullptr;
    // Attack component: sets or clears its event-busy flag. Empty: nothing.
    void (*SetAttackEventBusy)(CComponent* pAttack, bool bBusy) = nullptr;
    // Player movement: whether the air-combo test lets "DC_Root" drive the displacement. Empty: false.
    bool (*IsAirComboRootControlled)(CComponent* pPlayerMovement) = nullptr;
};

// The movement seams; every entry starts empty.
extern SMovementSeams g_MovementSeams;
