// CEnemyDef_RopeSkeletonLight: the rope skeleton's defaults and tables.
#include "game/components/enemies/ropeskeleton/EnemyDef_RopeSkeletonLight.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Describes an enemy with one plain preset and a single melee attack, leaving the rest to the base
// definition. The tables are filled through the shared skeleton and attack row helpers, so this
// class supplies little more than numbers.
DEFINE_TYPE(CEnemyDef_RopeSkeletonLight) {}

void CEnemyDef_RopeSkeletonLight::ApplyDefaults() {
    // Runs first so that the zero delay below is not overwritten by the base's default.
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
}

bool CEnemyDef_RopeSkeletonLight::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_RopeSkeletonLight::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_RopeSkeletonLight::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // Fields not named here keep the defaults of the row types. Named ones must stay in the order
    // of their declaration, or the initialiser does not compile.
    attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                           {.m_pName = "MELEE", .m_pAnimation = "attack1", .m_iKind = CAttackDefinition::kKindGround},
                           {.m_fMaxDistance = 100.0f,
                            .m_iMaxPosition = 1,
                            .m_bAllowOnOrder = true,
                            .m_iTargetStateFlags = CAttackPreset_Default::kTargetStands,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {1.0f, 0.6f, 0.15f}});
}
