// CEnemyDef_Gargoyle: tuning, presets and attack table of the flying gargoyle.
#include "game/components/enemies/gargoyle/EnemyDef_Gargoyle.h"

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Meteor.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"

// Fills in the tuning of the flying gargoyle: its range, two behaviour presets and a table of four
// fire attacks. The presets of an attack are added in the order of the behaviour presets, so the
// index pairs them and the order of the calls matters. AddFireAttack and AddFirePreset hold the
// values the attacks share. A refused allocation leaves a shorter table instead of stopping the
// setup with an error.
DEFINE_TYPE(CEnemyDef_Gargoyle) {}

void CEnemyDef_Gargoyle::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Set after the base's defaults, which could otherwise overwrite it.
    m_bCanAttackByAir = true;
}

void CEnemyDef_Gargoyle::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                          CEntity* pEntity, float& fNear, float& fFar) {
    CEnemyDefinition::GetDistanceRange(iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
    // Scales what the base has just written, so the base must run first: a range of 500 to 1000
    // becomes 600 to 1200.
    fNear *= kRangeFactor;
    fFar *= kRangeFactor;
}

void CEnemyDef_Gargoyle::BuildPresets() {
    for (int32_t i = 0; i < kPresetCount; ++i) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory: the later presets are skipped
        // A preset that was added belongs to the definition; one that was refused is still ours
        // and must be deleted here.
        if (!AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
        // Index 1 is the preset for half life; the meteor's second attack preset relies on this
        // position.
        if (i == 1) {
            pPreset->m_fLifeRatio = 0.5f;
            pPreset->m_sActivateFunction = "ActivateSmokeFX";
        }
        // Both presets block and react alike; they differ only in the two values above.
        pPreset->m_fReactProbability = 0.5f;
        pPreset->m_fBlockProbability = 1.0f;
        pPreset->m_fDodgeProbability = 0.0f;
    }
}

CAttackDefinition* CEnemyDef_Gargoyle::AddFireAttack(const CType* pType, const char* pName, const char* pAnimation) {
    // Fields not named here keep the defaults of the row. The named ones must stay in the order in
    // which the row declares them.
    return attack_rows::AddAttack(*this, pType,
                                  {.m_pName = pName,
                                   .m_pAnimation = pAnimation,
                                   .m_iKind = CAttackDefinition::kKindAir,
                                   .m_iRangeClass = 0,
                                   .m_bCheckCanDodge = true});
}

// The enabled presets of all four attacks come from here, so a change to a common value retunes
// each of them. Callers choose just the distances and the target flags.
CAttackPreset_Default* CEnemyDef_Gargoyle::AddFirePreset(CAttackDefinition& attack, float fMinDistance,
                                                         float fMaxDistance, int32_t iTargetStateFlags) {
    CAttackPreset* pMade = CreateAttackPreset(CAttackPreset_Default::GetStaticType());
    if (pMade == nullptr) return nullptr;  // no memory: the later presets are missing
    if (!attack.AddPreset(pMade)) {
        base::mem::Delete(pMade);
        return nullptr;
    }
    // The cast holds because the preset was created with exactly this type.
    auto* pPreset = static_cast<CAttackPreset_Default*>(pMade);
    pPreset->m_iMaxPosition = 1;
    pPreset->m_fMinNextAttackTime = 1.5f;
    pPreset->m_fMaxNextAttackTime = 2.0f;
    pPreset->m_fAbuseTime = 1.75f;
    pPreset->m_fShortDistanceProb = 0.33f;
    pPreset->m_fMediumDistanceProb = 0.33f;
    pPreset->m_fLongDistanceProb = 0.33f;
    pPreset->m_fAbuseShortDistanceProb = 1.0f;
    pPreset->m_fAbuseMediumDistanceProb = 1.0f;
    pPreset->m_fAbuseLongDistanceProb = 1.0f;
    pPreset->m_fMinDistance = fMinDistance;
    pPreset->m_fMaxDistance = fMaxDistance;
    pPreset->m_iTargetStateFlags = iTargetStateFlags;
    return pPreset;
}

void CEnemyDef_Gargoyle::BuildAttackTable() {
    m_fShortDistance = 600.0f;
    m_fLongDistance = 900.0f;
    struct SFire {
        const char* m_pName;
        const char* m_pAnimation;
        float m_fMaxDistance;
        int32_t m_iTargetStateFlags;
    };
    static constexpr SFire kFires[] = {
        {"FIRE", "attackfire", 400.0f, 0},
        {"FIREWALL", "attackfirewall", 600.0f, 0},
        {"TSUNAMI", "attacktsunami", 900.0f, 1},
    };
    for (const SFire& fire : kFires) {
        CAttackDefinition* pAttack = AddFireAttack(CAttackDefinition::GetStaticType(), fire.m_pName, fire.m_pAnimation);
        // One attack that cannot be made does not cost the others their place in the table.
        if (pAttack == nullptr) continue;
        // Gives the attack one equal preset for each behaviour preset: FIRE, for example, gets two
        // that both reach from 100 to 400.
        for (int32_t i = 0; i < kPresetCount; ++i) {
            if (AddFirePreset(*pAttack, 100.0f, fire.m_fMaxDistance, fire.m_iTargetStateFlags) == nullptr) break;
        }
    }
    auto* pMeteor =
        static_cast<CAttackDef_Meteor*>(AddFireAttack(CAttackDef_Meteor::GetStaticType(), "METEOR", "attackmeteor"));
    if (pMeteor == nullptr) return;  // allocation refused
    pMeteor->m_sEndAnimation = "attackmeteorend";
    // Preset 0 keeps every default but is disabled: the meteor waits for half life.
    CAttackPreset* pOff = CreateAttackPreset(CAttackPreset_Default::GetStaticType());
    // Going on without this preset would put the enabled one at index 0 and open the meteor from
    // the start, so the meteor is left with no preset instead.
    if (pOff == nullptr) return;  // allocation refused
    if (!pMeteor->AddPreset(pOff)) {
        base::mem::Delete(pOff);
        return;
    }
    pOff->m_bEnabled = false;
    // Lands at index 1, behind the disabled one, and so pairs with the preset for half life.
    AddFirePreset(*pMeteor, 400.0f, 600.0f, 1);
}
