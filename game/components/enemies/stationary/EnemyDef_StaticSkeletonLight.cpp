// CEnemyDef_StaticSkeletonLight: the standing skeleton's defaults and tables.
#include "game/components/enemies/stationary/EnemyDef_StaticSkeletonLight.h"

#include <iterator>

#include "game/components/enemies/skeleton/SkeletonTables.h"

using skeleton_tables::kAbuseTime;
using skeleton_tables::kMaxNextAttackTime;
using skeleton_tables::kMinNextAttackTime;

// Describes a standing fighter by a constant table of three attacks, which BuildAttackTable gives
// to the shared row builder after setting the distance classes that the weights refer to. The
// behaviour preset comes from the same shared helpers, with its reactions set to zero.
DEFINE_TYPE(CEnemyDef_StaticSkeletonLight) {}

namespace {

// The distance ranges meet at 100 units: "MELEE" ends there, and both axes start there with no
// upper end. Weights run short, medium, long, so in the medium class the two axes weigh 0.25 and
// 0.15. Among the abuse weights only the unbreakable axe has 1.0; the other two rows have 0.
const skeleton_tables::SAttackRow kAttacks[] = {
    {"MELEE",
     "attack1",
     0,
     true,
     -1.0f,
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
     100.0f,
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
     100.0f,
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

void CEnemyDef_StaticSkeletonLight::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_sChaseStateClass = "CAIStandState";
    m_fTimeToChangeDirection = 0.0f;
}

bool CEnemyDef_StaticSkeletonLight::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_StaticSkeletonLight::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_StaticSkeletonLight::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    skeleton_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
