// CEnemyDef_AbyssalCreaturePoison: the poison creature's tables.
#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreaturePoison.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"

DEFINE_TYPE(CEnemyDef_AbyssalCreaturePoison) {}

void CEnemyDef_AbyssalCreaturePoison::BuildPresets() { BuildVariantPresets(); }

void CEnemyDef_AbyssalCreaturePoison::BuildAttackTable() {
    // Sets the distance classes and adds "BITE", which the variants' preset names as its
    // counter-attack.
    CEnemyDef_AbyssalCreature::BuildAttackTable();
    const CType* pPlain = CAttackDefinition::GetStaticType();
    // Both next-attack times are 0, so this attack adds no wait before the next one, while the
    // inherited bite and stab ask for 3 to 3.5.
    const attack_rows::SPreset kNear = {.m_fMaxDistance = 700.0f,
                                        .m_iMaxPosition = 1,
                                        .m_bNotWithSlime = true,
                                        .m_fMinNextAttackTime = 0.0f,
                                        .m_fMaxNextAttackTime = 0.0f,
                                        .m_fAbuseTime = 1.0f,
                                        .m_afProbability = {0.7f, 0.5f, 1.0f},
                                        .m_afAbuse = {1.0f, 1.0f, 1.0f}};
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "POISON", .m_pAnimation = "attackpoison"}, kNear);
    // Only the second in line, with a wait after it.
    attack_rows::SPreset far = kNear;
    // The copy keeps the reach of 700, the slime rule, the probabilities and the abuse values;
    // only position and wait differ. With minimum and maximum both 2, the first in line is left to
    // "POISON", whose maximum is 1.
    far.m_iMinPosition = 2;
    far.m_iMaxPosition = 2;
    far.m_fMinNextAttackTime = 3.0f;
    far.m_fMaxNextAttackTime = 4.0f;
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "POISON_FAR", .m_pAnimation = "attackpoisonfar"}, far);
}
