// CTestLife: a concrete character life for tests ("CTestLife"). Taking a hit
// applies its damage once, plays the feedback of a taken hit and kills when the
// life is empty; the impact,
// the end of a crazy state and the state operations are recorded. A forced
// result answers hits without applying them.
#pragma once

#include <utility>
#include <vector>

#include "game/components/life/CharacterLifeComponent.h"

class CTestLife : public CCharacterLifeComponent {
    DECLARE_TYPE(CTestLife, CCharacterLifeComponent)

public:
    int32_t ReceiveHit(SDamageInfo& info) override;
    void ApplyHit(SDamageInfo& info, bool bFlag) override;
    void EndCrazy(bool bRecover, bool bRelease) override;
    void OnAlive(int32_t iPreviousState) override;
    void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) override;

    // Sets the state and the life as they are, without the state operations.
    void ForceState(int32_t iState) { m_iLifeState = iState; }
    void ForceLife(float fLife, float fMax) {
        m_fCurrentLife = fLife;
        m_fMaxLife = fMax;
    }

    // Copies of the records taken, in order.
    std::vector<SDamageInfo> m_Hits;
    std::vector<std::pair<bool, bool>> m_EndCrazy;
    int32_t m_iAliveCalls = 0;
    int32_t m_iDeathCalls = 0;
    // A copy of the record the last death came with (a fresh record without one).
    SDamageInfo m_LastDeath;
    // At 0 or above, ReceiveHit answers it and applies nothing.
    int32_t m_iForcedResult = -1;
};
