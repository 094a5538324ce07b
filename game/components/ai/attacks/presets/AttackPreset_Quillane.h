// CAttackPreset_Quillane: the Quillane boss's attack preset: the enabled test
// and a fixed weight; its distance and next-attack times are read by the
// boss's states.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset.h"

class CAttackPreset_Quillane : public CAttackPreset {
    DECLARE_TYPE(CAttackPreset_Quillane, CAttackPreset)

public:
    // m_fProbability.
    float GetWeight(SAttackQuery& query) override;

    // Registered.
    float m_fDistance = -1.0f;
    float m_fMinNextAttackTime = 2.5f;
    float m_fMaxNextAttackTime = 5.0f;
    float m_fProbability = 0.0f;
};
