// vampire_tables: the shared bite and behaviour preset.
#include "game/components/enemies/vampire/VampireTables.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

namespace vampire_tables {

// Holds the one bite and the one behaviour preset that several flying enemies build from, so an
// edit here reaches each of them.
const attack_rows::SAttack kBite = {
    .m_pName = "BITE", .m_pAnimation = "attackbite", .m_iKind = CAttackDefinition::kKindAir};

// Read-only for its users: a definition that wants other weights copies the row and changes the
// copy, as the flying scaven does.
const attack_rows::SPreset kBitePreset = {.m_fMinDistance = 100.0f,
                                          .m_fMaxDistance = 900.0f,
                                          .m_iMaxPosition = 1,
                                          .m_fMinNextAttackTime = 3.0f,
                                          .m_fMaxNextAttackTime = 3.5f,
                                          .m_fAbuseTime = 1.75f,
                                          .m_afProbability = {0.75f, 0.65f, 0.65f},
                                          .m_afAbuse = {0.0f, 0.0f, 0.0f}};

// The arguments are react, block and dodge, in that order.
void AddScavenPreset(CEnemyDefinition& definition) { skeleton_tables::AddPlainPreset(definition, 0.5f, 1.0f, 0.0f); }

}  // namespace vampire_tables
