/*
 * Registers the boss preset's data and answers each weight query with the registered probability;
 * Decide stays the base's enabled test.
 */
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"

DEFINE_TYPE(CAttackPreset_Quillane) {
    TYPE_VAR(m_fDistance, 'f', -1.0f);
    TYPE_VAR(m_fMinNextAttackTime, 'f', 2.5f);
    TYPE_VAR(m_fMaxNextAttackTime, 'f', 5.0f);
    TYPE_VAR(m_fProbability, 'f', 0.0f);
}

float CAttackPreset_Quillane::GetWeight(SAttackQuery& /*query*/) { return m_fProbability; }
