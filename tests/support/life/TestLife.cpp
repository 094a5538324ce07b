/*
 * Stands in for a full character life: a hit is recorded, then either answered with the forced
 * result or passed through damage, feedback and death, while the state callbacks count their calls
 * before running the base class.
 */
#include "tests/support/life/TestLife.h"

DEFINE_TYPE(CTestLife) {}

int32_t CTestLife::ReceiveHit(SDamageInfo& info) {
    // Recorded before the forced result is looked at, so hits that apply nothing are listed too.
    m_Hits.push_back(info);
    if (m_iForcedResult >= 0) return m_iForcedResult;
    const int32_t iResult = ApplyDamage(info, 1.0f);
    if (iResult == E_HIT_TAKEN) PlayDamageFeedback(info, false);
    // A hit that empties the life kills.
    if (!(m_fCurrentLife > 0.0f)) SetLifeState(E_LIFE_DEAD, &info);
    return iResult;
}

void CTestLife::ApplyHit(SDamageInfo& /*info*/, bool /*bFlag*/) {}

void CTestLife::EndCrazy(bool bRecover, bool bRelease) { m_EndCrazy.emplace_back(bRecover, bRelease); }

void CTestLife::OnAlive(int32_t iPreviousState) {
    ++m_iAliveCalls;
    CCharacterLifeComponent::OnAlive(iPreviousState);
}

void CTestLife::OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) {
    ++m_iDeathCalls;
    m_LastDeath = pInfo != nullptr ? *pInfo : SDamageInfo();
    CCharacterLifeComponent::OnDeath(iPreviousState, pInfo);
}
