// CEnemyDef_ArmouredSkeleton: the armoured skeleton's preset and attack table.
#include "game/components/enemies/skeleton/EnemyDef_ArmouredSkeleton.h"

#include <iterator>

#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

using skeleton_tables::kAbuseTime;
using skeleton_tables::kMaxNextAttackTime;
using skeleton_tables::kMinNextAttackTime;

// Supplies the armoured skeleton's data to its base definition. The constructor switches on both
// walk flags, BuildPresets adds one preset and hangs the block counter-attacks on it, and
// BuildAttackTable sets the two distances and hands over the rows. The shared skeleton helpers do
// the adding; the two builders are tied only by the attack names they both use.
DEFINE_TYPE(CEnemyDef_ArmouredSkeleton) {}

namespace {

const skeleton_tables::SAttackRow kAttacks[] = {
    {"CHOP",
     "attackchopa",
     0,
     false,
     -1.0f,
     300.0f,
     1,
     {1.0f, 0.5f, 0.25f},
     {0.0f, 0.0f, 0.0f},
     true,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
    {"BONE_BREAKER",
     "attackbonebreaker",
     0,
     true,
     -1.0f,
     400.0f,
     1,
     {0.0f, 0.25f, 0.35f},
     {0.25f, 0.25f, 0.25f},
     true,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
    {"CHARGE",
     "attackcharge",
     0,
     true,
     -1.0f,
     300.0f,
     1,
     {0.0f, 0.25f, 0.4f},
     {0.75f, 0.75f, 0.75f},
     true,
     0,
     kMinNextAttackTime,
     kMaxNextAttackTime,
     kAbuseTime},
};

// Each name repeats the first field of a row in kAttacks. The compiler doesn't check the match, so
// rename both together.
constexpr const char* kCounters[] = {"BONE_BREAKER", "CHARGE", "CHOP"};

}  // namespace

CEnemyDef_ArmouredSkeleton::CEnemyDef_ArmouredSkeleton() {
    m_bPlayWalkInit = true;
    m_bPlayWalkEnd = true;
}

void CEnemyDef_ArmouredSkeleton::BuildPresets() {
    CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, 0.85f, 0.0f, 1.0f);
    if (pPreset == nullptr) return;  // no memory
    // Three counters at 0.33 each give a total weight of 0.99. If a push fails, those already
    // added stay.
    for (const char* pName : kCounters) {
        SBlockCounterAttack counter;
        counter.m_sAttack = pName;
        counter.m_fWeight = kCounterWeight;
        if (!pPreset->m_BlockCounterAttacks.PushBack(counter)) return;  // no memory
    }
}

void CEnemyDef_ArmouredSkeleton::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    skeleton_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
