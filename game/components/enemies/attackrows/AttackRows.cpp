// attack_rows: attacks and attack presets from rows, and the scaled range.
#include "game/components/enemies/attackrows/AttackRows.h"

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_Grab.h"
#include "game/components/ai/definitions/EnemyDefinition.h"

namespace attack_rows {

// Turns rows of named fields into the attacks and attack presets of an enemy definition. An attack
// is first put into the definition's table and only then filled from its row; a preset is filled
// first and handed to its attack last. An object that its receiver refuses is deleted here, so
// failures show up as null or false. The overload with a preset chains both steps, and the range
// helper only scales what the base definition computes.
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const CType* pClass, const SAttack& row) {
    CAttackDefinition* pAttack = CEnemyDefinition::CreateAttackDefinition(pClass);
    if (pAttack == nullptr) return nullptr;  // no memory
    if (!definition.AddAttack(pAttack)) {
        base::mem::Delete(pAttack);
        return nullptr;
    }
    // The fields are copied after the table has accepted the attack, so definition.AddAttack still
    // sees the class defaults, not this row's name or kind.
    pAttack->m_sName = row.m_pName;
    pAttack->m_sAnimation = row.m_pAnimation;
    pAttack->m_iKind = row.m_iKind;
    pAttack->m_iRangeClass = row.m_iRangeClass;
    pAttack->m_bRequireOnScreen = row.m_bRequireOnScreen;
    pAttack->m_bCheckCanDodge = row.m_bCheckCanDodge;
    pAttack->m_bBelowNavPoint = row.m_bBelowNavPoint;
    return pAttack;
}

bool AddPreset(CAttackDefinition& attack, const SPreset& row) {
    const CType* pClass = row.m_bGrab ? CAttackPreset_Grab::GetStaticType() : CAttackPreset_Default::GetStaticType();
    // The row's grab flag picks the class; the cast to CAttackPreset_Default holds for both, and
    // the same flag guards the later downcast to the grab.
    auto* pPreset = static_cast<CAttackPreset_Default*>(CEnemyDefinition::CreateAttackPreset(pClass));
    if (pPreset == nullptr) return false;  // no memory
    pPreset->m_bEnabled = row.m_bEnabled;
    pPreset->m_fMinDistance = row.m_fMinDistance;
    pPreset->m_fMaxDistance = row.m_fMaxDistance;
    pPreset->m_iMinPosition = row.m_iMinPosition;
    pPreset->m_iMaxPosition = row.m_iMaxPosition;
    pPreset->m_bAllowOnOrder = row.m_bAllowOnOrder;
    pPreset->m_bNotWithSlime = row.m_bNotWithSlime;
    pPreset->m_bRun = row.m_bRun;
    pPreset->m_bCheckViewDirection = row.m_bCheckViewDirection;
    pPreset->m_bCheckNotViewDirection = row.m_bCheckNotViewDirection;
    pPreset->m_iTargetStateFlags = row.m_iTargetStateFlags;
    pPreset->m_fMinNextAttackTime = row.m_fMinNextAttackTime;
    pPreset->m_fMaxNextAttackTime = row.m_fMaxNextAttackTime;
    pPreset->m_fAbuseTime = row.m_fAbuseTime;
    pPreset->m_fShortDistanceProb = row.m_afProbability[0];
    pPreset->m_fMediumDistanceProb = row.m_afProbability[1];
    pPreset->m_fLongDistanceProb = row.m_afProbability[2];
    pPreset->m_fAbuseShortDistanceProb = row.m_afAbuse[0];
    pPreset->m_fAbuseMediumDistanceProb = row.m_afAbuse[1];
    pPreset->m_fAbuseLongDistanceProb = row.m_afAbuse[2];
    bool bOk = true;
    for (const char* pMarker : row.m_apAnyMarkers) {
        // PushBack stands left of the && so that a second marker is still tried after a failed
        // first one, while a single failure keeps bOk false.
        if (pMarker != nullptr) bOk = pPreset->m_AnyMarkers.PushBack(base::global::CRntString(pMarker)) && bOk;
    }
    if (row.m_bGrab) {
        auto* pGrab = static_cast<CAttackPreset_Grab*>(pPreset);
        pGrab->m_fWaitTimeAfterGrab = row.m_fWaitTimeAfterGrab;
        pGrab->m_iMotionRule = row.m_iMotionRule;
    }
    // With a failed marker the preset is never offered to the attack, so the delete cannot leave a
    // dangling entry there.
    if (!bOk || !attack.AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return false;
    }
    return true;
}

// The attack is not taken out again when its preset fails, so a caller that simply retried would
// append a second one.
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const CType* pClass, const SAttack& row,
                             const SPreset& preset) {
    CAttackDefinition* pAttack = AddAttack(definition, pClass, row);
    if (pAttack == nullptr || !AddPreset(*pAttack, preset)) return nullptr;
    return pAttack;
}

void ScaleDistanceRange(CEnemyDefinition& definition, float fFactor, int32_t iRank, int32_t iSide, int32_t iListIndex,
                        float fBase, CEntity* pEntity, float& fNear, float& fFar) {
    // The qualified call runs the base version even where the definition's class overrides it, so
    // an override can use this helper without calling itself. A base range of 200 to 400 with
    // factor 1.5 becomes 300 to 600.
    definition.CEnemyDefinition::GetDistanceRange(iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
    fNear *= fFactor;
    fFar *= fFactor;
}

}  // namespace attack_rows
