// CAttackPreset: the enabled test.
#include "game/components/ai/attacks/presets/AttackPreset.h"

#include "game/components/ai/attacks/AttackQuery.h"

DEFINE_TYPE(CAttackPreset) { TYPE_VAR(m_bEnabled, 'b', true); }

void CAttackPreset::OnCreated() {}

// The query's flag wins, so a disabled preset still passes when m_bIgnoreEnabled is set; a derived
// override replaces this test unless it repeats it.
bool CAttackPreset::Decide(SAttackQuery& query) { return query.m_bIgnoreEnabled || m_bEnabled; }

float CAttackPreset::GetWeight(SAttackQuery& /*query*/) { return 0.0f; }
