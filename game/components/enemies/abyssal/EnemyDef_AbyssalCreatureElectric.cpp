// CEnemyDef_AbyssalCreatureElectric: the electric creature's tables.
#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreatureElectric.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"

DEFINE_TYPE(CEnemyDef_AbyssalCreatureElectric) {}

// Does not call the plain creature's BuildPresets, so the variants' preset replaces the plain one.
void CEnemyDef_AbyssalCreatureElectric::BuildPresets() { BuildVariantPresets(); }

void CEnemyDef_AbyssalCreatureElectric::BuildAttackTable() {
    // Must run: it sets the distance classes and adds the "BITE" that the variants' preset names
    // as its counter-attack.
    CEnemyDef_AbyssalCreature::BuildAttackTable();
    // Reaches 600, twice as far as the bite, and admits position 2 where the inherited attacks
    // stop at 1. It raises the short class's total probability from 1.0 to 1.7.
    attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                           {.m_pName = "ELECTROCUTION", .m_pAnimation = "attackelectrocution"},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 600.0f,
                            .m_iMaxPosition = 2,
                            .m_bAllowOnOrder = true,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.7f, 0.5f, 0.5f},
                            .m_afAbuse = {1.0f, 1.0f, 1.0f}});
}
