// CTestAttack: the attack component for tests of its callers ("CTestAttack"),
// whose attack-running and hit-landed flags a test sets as it needs them.
#pragma once

#include "game/components/combat/attack/AttackComponent.h"

class CTestAttack : public CAttackComponent {
    DECLARE_TYPE(CTestAttack, CAttackComponent)

public:
    // Sets the two flags as they are, without starting or ending an attack.
    // (Out of line, so that a test using it links the class for creation by name.)
    void ForceState(bool bRunning, bool bHitLanded);
};
