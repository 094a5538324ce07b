// CEnemyDef_HarpyBoss: the harpy boss's preset and tables.
#include "game/components/enemies/harpy/EnemyDef_HarpyBoss.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Deafening.h"
#include "game/components/enemies/harpy/HarpyTables.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Reuses the harpy_tables functions for defaults, range and the first two attacks, then adds a
// third attack and its own preset numbers. Edits to the shared tables therefore change the boss as
// well.
DEFINE_TYPE(CEnemyDef_HarpyBoss) {}

void CEnemyDef_HarpyBoss::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    harpy_tables::ApplyDefaults(*this);
}

void CEnemyDef_HarpyBoss::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                           CEntity* pEntity, float& fNear, float& fFar) {
    harpy_tables::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_HarpyBoss::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.75f, 1.0f, 0.0f); }

void CEnemyDef_HarpyBoss::BuildAttackTable() {
    // Sets the distance classes too, so they need no second assignment here.
    harpy_tables::BuildAttackTable(*this);
    // Uses its own attack class where the shared two use plain CAttackDefinition. Passing the
    // shared kAttackPreset keeps the weights equal: where the others have 0.25, this one has 0.25.
    attack_rows::AddAttack(*this, CAttackDef_Deafening::GetStaticType(),
                           {.m_pName = "DEAFENING",
                            .m_pAnimation = "attackdeafening",
                            .m_iKind = CAttackDefinition::kKindAir,
                            .m_bCheckCanDodge = true},
                           harpy_tables::kAttackPreset);
}
