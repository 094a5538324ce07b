// CEnemyDef_SkeletonLight: the light skeleton's preset and attack table.
#include "game/components/enemies/skeleton/EnemyDef_SkeletonLight.h"

#include <iterator>

#include "game/components/enemies/skeleton/SkeletonTables.h"

using skeleton_tables::kAbuseTime;
using skeleton_tables::kMaxNextAttackTime;
using skeleton_tables::kMinNextAttackTime;

// Supplies the light skeleton's data to its base definition: one preset with no counter-attacks,
// two distances and three attack rows. The states come unchanged from the base, and the shared
// skeleton helpers do the adding for the two builders.
DEFINE_TYPE(CEnemyDef_SkeletonLight) {}

namespace {

const skeleton_tables::SAttackRow kAttacks[] = {
    {"SWORD",
     "attack1",
     0,
     false,
     0.0f,
     100.0f,
     1,
     {1.0f, 0.6f, 0.15f},
     {0.0f, 0.0f, 0.0f},
     true,
     1,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
    {"THROWING_AXE",
     "attackthrowingaxe",
     1,
     true,
     400.0f,
     -1.0f,
     -1,
     {0.0f, 0.25f, 0.6f},
     {0.0f, 0.0f, 0.0f},
     false,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
    {"THROWING_AXE_UNBREAKABLE",
     "attackthrowingaxeunbreakable",
     1,
     true,
     400.0f,
     -1.0f,
     -1,
     {0.0f, 0.15f, 0.25f},
     {1.0f, 1.0f, 1.0f},
     false,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
};

}  // namespace

bool CEnemyDef_SkeletonLight::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

// The returned preset is dropped because nothing more is hung on it, so no null check is needed
// here.
void CEnemyDef_SkeletonLight::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.35f, 1.0f, 0.0f); }

void CEnemyDef_SkeletonLight::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    // The count comes from the array itself, so a row added to kAttacks is passed on with no
    // change here.
    skeleton_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
