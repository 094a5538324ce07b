// CTestPlayerAttack: the player attack for tests of its callers
// ("CTestPlayerAttack"), whose attack flags, air marks, secondary-weapon state
// and unlock table a test sets as it needs them. Everything else is the real
// component's.
#pragma once

#include <cstdint>

#include "game/components/combat/attack/PlayerAttackComponent.h"

class CTestPlayerAttack : public CPlayerAttackComponent {
    DECLARE_TYPE(CTestPlayerAttack, CPlayerAttackComponent)

public:
    // The attack-running and hit-landed flags as they are, without starting or ending an attack.
    void ForceState(bool bRunning, bool bHitLanded);
    // The kind of the attack started last (an input index, -1 none).
    void ForceLastAttackKind(int32_t iKind) { m_iLastAttackKind = iKind; }
    // The unlock table's entry.
    void ForceUnlocked(const char* szItem, bool bUnlocked);
    // The air throws of this jump (the air-throw mark set when above 0).
    void ForceAirThrows(int32_t iCount);
    void ForceAirFlag(EAirFlag eFlag, bool bOn) { m_abAirFlags[eFlag] = bOn ? 1 : 0; }
    void ForceAirComboHits(int32_t iHits) { m_iAirComboHits = iHits; }
    // A weapon held for the time, super charged or not.
    void ForceSecondary(bool bHeld, float fHoldTime, bool bSuperCharged);
    void ForceSecondaryAllowed(bool bAllowed) { m_bSecondaryAllowed = bAllowed; }
    void ForceCounterWindow(float fSeconds) { m_fCounterWindowLeft = fSeconds; }
};
