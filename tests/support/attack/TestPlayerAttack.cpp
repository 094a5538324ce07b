// The test player attack's type record and its forced states.
#include "tests/support/attack/TestPlayerAttack.h"

#include "base/global/RntString.h"

DEFINE_TYPE(CTestPlayerAttack) {}

// Only these two flags change, so any other attack state keeps its earlier value.
void CTestPlayerAttack::ForceState(bool bRunning, bool bHitLanded) {
    m_bAttackRunning = bRunning;
    m_bHitLanded = bHitLanded;
}

void CTestPlayerAttack::ForceUnlocked(const char* szItem, bool bUnlocked) {
    SetUnlocked(base::global::CRntString(szItem), bUnlocked);
}

void CTestPlayerAttack::ForceAirThrows(int32_t iCount) {
    m_iAirThrowCount = iCount;
    // The mark follows the count: 2 throws set it to 1, and a count of 0 or below clears it.
    m_abAirFlags[E_AIR_THROWN] = iCount > 0 ? 1 : 0;
}

void CTestPlayerAttack::ForceSecondary(bool bHeld, float fHoldTime, bool bSuperCharged) {
    m_bSecondaryHeld = bHeld;
    m_fHoldTime = fHoldTime;
    m_bSuperCharged = bSuperCharged;
}
