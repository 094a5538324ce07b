// CEnemyDef_Werewolf: the werewolf's preset and attack table.
#include "game/components/enemies/knight/EnemyDef_Werewolf.h"

#include <iterator>

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/knight/KnightTables.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Describes a fighter through one behaviour preset and four attacks, both built by the helpers
// shared with the skeletons and knights. The preset answers a block with an attack that it knows
// only by name, so it depends on the table holding that name. State creation is left to the base.
DEFINE_TYPE(CEnemyDef_Werewolf) {}

namespace {

const knight_tables::SAttackRow kAttacks[] = {
    {"ATTACK1",
     "attack1",
     false,
     CAttackPreset_Default::GetStaticType(),
     50.0f,
     250.0f,
     1.25f,
     2.0f,
     {1.0f, 0.6f, 0.15f}},
    {"ATTACK1A",
     "attack1a",
     false,
     CAttackPreset_Default::GetStaticType(),
     0.0f,
     200.0f,
     1.25f,
     2.0f,
     {1.0f, 0.6f, 0.15f}},
    {"ATTACK1B",
     "attack1b",
     false,
     CAttackPreset_Default::GetStaticType(),
     0.0f,
     200.0f,
     1.25f,
     1.5f,
     {1.0f, 0.6f, 0.15f}},
    {"ATTACK2", "attack2", true, CAttackPreset_Default::GetStaticType(), 0.0f, 400.0f, 2.5f, 1.0f, {0.6f, 0.6f, 1.0f}},
};

}  // namespace

bool CEnemyDef_Werewolf::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_Werewolf::BuildPresets() {
    // The helper returns the preset it added, so the fields below are changed in place and there
    // is nothing to add or delete here.
    CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, 0.85f, 0.3f, 0.7f);
    if (pPreset == nullptr) return;  // no memory
    pPreset->m_fAuxValue = 0.7f;
    SBlockCounterAttack counter;
    // Must stay equal to the name of a row in kAttacks.
    counter.m_sAttack = "ATTACK2";
    counter.m_fWeight = 1.0f;
    // The only counter in the list, so its weight has no rival.
    pPreset->m_BlockCounterAttacks.PushBack(counter);
}

void CEnemyDef_Werewolf::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    knight_tables::AddAttacks(*this, kAttacks, std::size(kAttacks));
}
