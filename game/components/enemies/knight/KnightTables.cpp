// knight_tables: the beasts' attack rows.
#include "game/components/enemies/knight/KnightTables.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/enemies/zombie/ZombieTables.h"

namespace knight_tables {

// Turns constant rows into attacks with one preset each, using the zombie tables' helpers to
// create both and then filling the preset's fields. Distances, longest wait, abuse time and the
// three probabilities come from the row; position, order use, target flag, shortest wait and the
// abuse probabilities of 1 are the same for each. pRows must hold at least uCount rows, and a
// count of 0 adds nothing. A preset that cannot be made ends the loop without removing its row's
// attack.
void AddAttacks(CEnemyDefinition& definition, const SAttackRow* pRows, size_t uCount) {
    for (size_t i = 0; i < uCount; ++i) {
        const SAttackRow& row = pRows[i];
        CAttackDefinition* pAttack =
            zombie_tables::AddAttack(definition, row.m_pName, row.m_pAnimation, row.m_bRequireOnScreen);
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        CAttackPreset_Default* pPreset = zombie_tables::AddPreset(*pAttack, row.m_pPresetClass);
        if (pPreset == nullptr) return;  // the data may name none
        pPreset->m_fMinDistance = row.m_fMinDistance;
        pPreset->m_fMaxDistance = row.m_fMaxDistance;
        pPreset->m_iMaxPosition = 1;
        pPreset->m_bAllowOnOrder = true;
        pPreset->m_iTargetStateFlags = CAttackPreset_Default::kTargetStands;
        pPreset->m_fMinNextAttackTime = 0.0f;
        pPreset->m_fMaxNextAttackTime = row.m_fMaxNextAttackTime;
        pPreset->m_fAbuseTime = row.m_fAbuseTime;
        pPreset->m_fShortDistanceProb = row.m_afProbability[0];
        pPreset->m_fMediumDistanceProb = row.m_afProbability[1];
        pPreset->m_fLongDistanceProb = row.m_afProbability[2];
        pPreset->m_fAbuseShortDistanceProb = pPreset->m_fAbuseMediumDistanceProb = pPreset->m_fAbuseLongDistanceProb =
            1.0f;
    }
}

}  // namespace knight_tables
