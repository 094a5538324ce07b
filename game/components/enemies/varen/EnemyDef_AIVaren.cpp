// CEnemyDef_AIVaren: the hunter clone's defaults, preset and attack table.
#include "game/components/enemies/varen/EnemyDef_AIVaren.h"

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/components/enemies/varen/AIVarenChaseState.h"

// Describes the clone to the enemy system as data: ApplyDefaults replaces a few base values,
// BuildPresets adds a single plain preset, and BuildAttackTable turns the rows of kAttacks into
// attack definitions, each with one disabled preset.
DEFINE_TYPE(CEnemyDef_AIVaren) {}

namespace {

struct SLaunchedAttack {
    const char* m_pName;
    const char* m_pAnimation;
};

constexpr SLaunchedAttack kAttacks[] = {
    {"ATTACK_D", "attack_d"},
    {"ATTACK_W", "attack_w"},
    {"ATTACK_D_RAISE", "attack_d_raise"},
    {"ATTACK_W_RAISE", "attack_w_raise"},
    {"JUMP", "jumpinit"},
    {"THROWAXE", "throwaxeinit"},
};

}  // namespace

void CEnemyDef_AIVaren::ApplyDefaults() {
    // Must come first, since the values below replace the base's.
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    // Taken from the type itself, so the name cannot drift from the class.
    m_sChaseStateClass = CAIVarenChaseState::GetStaticType()->GetName();
    m_bJoinsTeam = false;
}

void CEnemyDef_AIVaren::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_AIVaren::BuildAttackTable() {
    for (const SLaunchedAttack& row : kAttacks) {
        CAttackDefinition* pAttack = CreateAttackDefinition(CAttackDefinition::GetStaticType());
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        // The table owns the attack only once it accepts it; a refused one must be deleted here or
        // it leaks.
        if (!AddAttack(pAttack)) {
            base::mem::Delete(pAttack);
            return;
        }
        pAttack->m_sName = row.m_pName;
        pAttack->m_sAnimation = row.m_pAnimation;
        CAttackPreset* pPreset = CreateAttackPreset(CAttackPreset_Default::GetStaticType());
        // The attack is already in the table by now and stays there without a preset.
        if (pPreset == nullptr) return;  // the data may name none
        // The clone launches them by animation; the team's choice never does.
        pPreset->m_bEnabled = false;
        if (!pAttack->AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}
