// CEnemyDef_Scaven: the scaven's defaults, preset and attack table.
#include "game/components/enemies/zombie/EnemyDef_Scaven.h"

#include <iterator>

#include "game/components/enemies/skeleton/SkeletonTables.h"

// Builds the scaven's definition from a constant table of two attacks, handed as a whole to the
// helpers shared with the skeletons. Both rows use the same waiting and abuse times.
DEFINE_TYPE(CEnemyDef_Scaven) {}

namespace {

constexpr float kMinNextAttackTime = 3.0f;
constexpr float kMaxNextAttackTime = 3.5f;
constexpr float kAbuseTime = 1.75f;

const skeleton_tables::SAttackRow kAttacks[] = {
    {"ATTACK1",
     "attack1",
     0,
     false,
     0.0f,
     200.0f,
     1,
     {1.0f, 0.6f, 0.15f},
     {0.0f, 0.0f, 0.0f},
     true,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
    {"JUMP",
     "attackjump",
     0,
     true,
     0.0f,
     500.0f,
     1,
     {0.0f, 0.4f, 0.85f},
     {1.0f, 1.0f, 1.0f},
     true,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
};

}  // namespace

void CEnemyDef_Scaven::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Set after the base call, which would otherwise be free to overwrite it with the registered
    // default.
    m_bDropEnergyOnSyncBlockBossRush = false;
}

bool CEnemyDef_Scaven::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_Scaven::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 1.0f, 0.4f, 0.0f); }

void CEnemyDef_Scaven::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // The count is taken from the array, so a new row needs no other change.
    skeleton_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
