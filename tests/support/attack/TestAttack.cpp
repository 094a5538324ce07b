// The test attack's type record.
#include "tests/support/attack/TestAttack.h"

DEFINE_TYPE(CTestAttack) {}

void CTestAttack::ForceState(bool bRunning, bool bHitLanded) {
    m_bAttackRunning = bRunning;
    m_bHitLanded = bHitLanded;
}
