// skeleton_tables: plain attacks and the plain behaviour preset.
#include "game/components/enemies/skeleton/SkeletonTables.h"

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"

namespace skeleton_tables {

// Turns rows of plain data into attacks on an enemy definition, and appends behaviour presets to
// it. AddAttacks makes one attack per row, hands it to the definition before filling it through
// the kept pointer, then gives it a single default attack preset. Both overloads of AddPlainPreset
// share one creation path; the longer one only writes three probabilities over its result.
// Whatever an add refuses is still owned here and has to be deleted.
void AddAttacks(CEnemyDefinition& definition, const SAttackRow* pRows, size_t uCount) {
    for (size_t i = 0; i < uCount; ++i) {
        const SAttackRow& row = pRows[i];
        CAttackDefinition* pAttack = CEnemyDefinition::CreateAttackDefinition(CAttackDefinition::GetStaticType());
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        // A refused attack is in no list, so it is deleted here. The rows before it stay in the
        // definition and the rows after it are not built.
        if (!definition.AddAttack(pAttack)) {
            base::mem::Delete(pAttack);
            return;
        }
        pAttack->m_sName = row.m_pName;
        pAttack->m_sAnimation = row.m_pAnimation;
        pAttack->m_iKind = CAttackDefinition::kKindGround;
        pAttack->m_iRangeClass = row.m_iRangeClass;
        pAttack->m_bRequireOnScreen = row.m_bRequireOnScreen;
        auto* pPreset = static_cast<CAttackPreset_Default*>(
            CEnemyDefinition::CreateAttackPreset(CAttackPreset_Default::GetStaticType()));
        // The attack is already in the definition at this point: it stays there without a preset,
        // and the remaining rows are skipped.
        if (pPreset == nullptr) return;  // the data may name none
        pPreset->m_fMinDistance = row.m_fMinDistance;
        pPreset->m_fMaxDistance = row.m_fMaxDistance;
        pPreset->m_iMaxPosition = row.m_iMaxPosition;
        pPreset->m_fShortDistanceProb = row.m_afProbability[0];
        pPreset->m_fMediumDistanceProb = row.m_afProbability[1];
        pPreset->m_fLongDistanceProb = row.m_afProbability[2];
        pPreset->m_fAbuseShortDistanceProb = row.m_afAbuseProbability[0];
        pPreset->m_fAbuseMediumDistanceProb = row.m_afAbuseProbability[1];
        pPreset->m_fAbuseLongDistanceProb = row.m_afAbuseProbability[2];
        pPreset->m_bAllowOnOrder = row.m_bAllowOnOrder;
        pPreset->m_iTargetStateFlags = row.m_iTargetStateFlags;
        pPreset->m_fMinNextAttackTime = row.m_fMinNextAttackTime;
        pPreset->m_fMaxNextAttackTime = row.m_fMaxNextAttackTime;
        pPreset->m_fAbuseTime = row.m_fAbuseTime;
        if (!pAttack->AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}

CEnemyPreset* AddPlainPreset(CEnemyDefinition& definition) {
    CEnemyPreset* pPreset = CEnemyDefinition::CreateEnemyPreset(CEnemyPreset::GetStaticType());
    if (pPreset == nullptr) return nullptr;  // no memory
    if (!definition.AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return nullptr;
    }
    return pPreset;
}

CEnemyPreset* AddPlainPreset(CEnemyDefinition& definition, float fReact, float fBlock, float fDodge) {
    CEnemyPreset* pPreset = AddPlainPreset(definition);
    if (pPreset == nullptr) return nullptr;  // no memory
    // The preset already belongs to the definition here, so these writes change it in place; its
    // other members keep their defaults.
    pPreset->m_fReactProbability = fReact;
    pPreset->m_fBlockProbability = fBlock;
    pPreset->m_fDodgeProbability = fDodge;
    return pPreset;
}

}  // namespace skeleton_tables
