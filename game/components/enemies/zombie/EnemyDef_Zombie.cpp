// CEnemyDef_Zombie: the zombie's preset and attack table.
#include "game/components/enemies/zombie/EnemyDef_Zombie.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_ZombieThrowHead.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/components/enemies/zombie/AIZombieChaseState.h"
#include "game/components/enemies/zombie/ZombieTables.h"

// Turns a constant table into the zombie's attacks: for each row BuildAttackTable adds an attack,
// adds one preset to it and copies the row's values into that preset. The states come from the set
// shared by the zombies, with their own chase state put in. The single behaviour preset matches
// the single preset that each attack receives.
DEFINE_TYPE(CEnemyDef_Zombie) {}

namespace {

struct SZombieAttack {
    const char* m_pName;
    const char* m_pAnimation;
    bool m_bRequireOnScreen;
    bool m_bThrowHead;  // a CAttackPreset_ZombieThrowHead, else a default preset
    float m_fMinDistance;
    float m_fMaxDistance;
    int32_t m_iMinPosition;
    int32_t m_iMaxPosition;
    float m_fMinNextAttackTime;
    float m_fMaxNextAttackTime;
    // In the order short, medium, long distance, as BuildAttackTable reads them by index.
    float m_afProbability[3];
    bool m_bAllowOnOrder;
    int32_t m_iTargetStateFlags;
};

constexpr float kAbuseTime = 1.75f;
// One value for the three distances of every attack, so it is a constant and not a column.
constexpr float kAbuseProbability = 1.0f;

// The ranges leave a gap: SCRATCH and BITE end at 75 and THROWHEAD starts at 200, so at a distance
// of 120 no row's range fits. THROWHEAD's positions 2 to -1 mean the second line and everything
// behind it, so a maximum of -1 sets no limit.
constexpr SZombieAttack kAttacks[] = {
    {"SCRATCH", "attackscratch1", false, false, 0.0f, 75.0f, -1, 1, 0.0f, 0.5f, {1.0f, 0.5f, 0.15f}, true, 1},
    {"THROWHEAD", "attackthrowhead", true, true, 200.0f, 1500.0f, 2, -1, 3.0f, 3.5f, {0.0f, 0.5f, 0.85f}, false, 0},
    {"BITE", "attackbite", false, true, 0.0f, 75.0f, -1, 1, 0.0f, 0.5f, {1.0f, 0.6f, 0.15f}, false, 1},
};

}  // namespace

bool CEnemyDef_Zombie::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    // The chase state is passed as a type, which lets the shared set create the zombies' version
    // of it.
    return zombie_tables::CreateStates(pMachine, pOwner, CAIZombieChaseState::GetStaticType());
}

void CEnemyDef_Zombie::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_Zombie::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SZombieAttack& row : kAttacks) {
        // The name, the animation and the on-screen rule belong to the attack itself; the rest of
        // the row goes into its preset.
        CAttackDefinition* pAttack =
            zombie_tables::AddAttack(*this, row.m_pName, row.m_pAnimation, row.m_bRequireOnScreen);
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        // Either class is handled through a CAttackPreset_Default pointer below, so the same
        // fields are filled whichever one is chosen.
        const CType* pClass =
            row.m_bThrowHead ? CAttackPreset_ZombieThrowHead::GetStaticType() : CAttackPreset_Default::GetStaticType();
        CAttackPreset_Default* pPreset = zombie_tables::AddPreset(*pAttack, pClass);
        // Stops the whole table, not just this row: the attacks after it are not added either.
        if (pPreset == nullptr) return;  // the data may name none
        pPreset->m_fMinDistance = row.m_fMinDistance;
        pPreset->m_fMaxDistance = row.m_fMaxDistance;
        pPreset->m_iMinPosition = row.m_iMinPosition;
        pPreset->m_iMaxPosition = row.m_iMaxPosition;
        pPreset->m_fMinNextAttackTime = row.m_fMinNextAttackTime;
        pPreset->m_fMaxNextAttackTime = row.m_fMaxNextAttackTime;
        // With SCRATCH's row this gives 1.0 at short, 0.5 at medium and 0.15 at long distance.
        pPreset->m_fShortDistanceProb = row.m_afProbability[0];
        pPreset->m_fMediumDistanceProb = row.m_afProbability[1];
        pPreset->m_fLongDistanceProb = row.m_afProbability[2];
        pPreset->m_fAbuseShortDistanceProb = kAbuseProbability;
        pPreset->m_fAbuseMediumDistanceProb = kAbuseProbability;
        pPreset->m_fAbuseLongDistanceProb = kAbuseProbability;
        pPreset->m_fAbuseTime = kAbuseTime;
        pPreset->m_bAllowOnOrder = row.m_bAllowOnOrder;
        pPreset->m_iTargetStateFlags = row.m_iTargetStateFlags;
    }
}
