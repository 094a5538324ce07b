// CEnemyDef_MineHarpy: the mine harpy's defaults and tables.
#include "game/components/enemies/harpy/EnemyDef_MineHarpy.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/vampire/VampireTables.h"

// Sets up a harpy that does not use harpy_tables: it takes its preset from the vampire tables and
// its chase state by class name, and adds a single attack row with its own timing. Changes to the
// other harpies' tables do not reach it.
DEFINE_TYPE(CEnemyDef_MineHarpy) {}

void CEnemyDef_MineHarpy::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Held as text, so a renamed state class has to be renamed here as well.
    m_sChaseStateClass = "CAIStandState";
    m_bCanAttackByAir = true;
}

void CEnemyDef_MineHarpy::BuildPresets() { vampire_tables::AddScavenPreset(*this); }

void CEnemyDef_MineHarpy::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // No m_fMaxDistance is given, unlike the 900 of the other harpies' preset, so the default of
    // the preset struct applies.
    attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                           {.m_pName = "SHOOT",
                            .m_pAnimation = "attackshoot",
                            .m_iKind = CAttackDefinition::kKindAir,
                            .m_bCheckCanDodge = true},
                           {.m_iMaxPosition = 1,
                            .m_fMinNextAttackTime = 0.5f,
                            .m_fMaxNextAttackTime = 1.0f,
                            .m_fAbuseTime = 1.5f,
                            .m_afProbability = {1.0f, 1.0f, 1.0f},
                            .m_afAbuse = {1.0f, 1.0f, 1.0f}});
}
