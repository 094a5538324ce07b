// CEnemyDef_AbyssalCreature: the plain creature's range and tables, and the
// variants' preset.
#include "game/components/enemies/abyssal/EnemyDef_AbyssalCreature.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

DEFINE_TYPE(CEnemyDef_AbyssalCreature) {}

bool CEnemyDef_AbyssalCreature::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_AbyssalCreature::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                 CEntity* pEntity, float& fNear, float& fFar) {
    // Scales both ends alike, so the width grows too: a base range of 100 to 200 becomes 120 to
    // 240.
    attack_rows::ScaleDistanceRange(*this, kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_AbyssalCreature::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.7f, 1.0f, 0.0f); }

// Shared by the electric and poison creatures, which call it in place of the plain BuildPresets,
// so they get this preset and not both.
void CEnemyDef_AbyssalCreature::BuildVariantPresets() {
    CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, 0.7f, 0.5f, 0.5f);
    if (pPreset == nullptr) return;  // no memory
    SBlockCounterAttack counter;
    // Must stay the same as the name given to the bite in BuildAttackTable. It is the only
    // counter-attack added here.
    counter.m_sAttack = "BITE";
    counter.m_fWeight = 1.0f;
    pPreset->m_BlockCounterAttacks.PushBack(counter);
}

void CEnemyDef_AbyssalCreature::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "BITE", .m_pAnimation = "attackbite"},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 300.0f,
                            .m_iMaxPosition = 1,
                            .m_bAllowOnOrder = true,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.7f, 0.5f, 1.0f},
                            .m_afAbuse = {1.0f, 1.0f, 1.0f}});
    // Reaches 200 against the bite's 300 and has probability 0 in the long class. It names no
    // abuse values, so those stay at the SPreset defaults.
    attack_rows::AddAttack(*this, pPlain,
                           {.m_pName = "STAB", .m_pAnimation = "attackstab1", .m_bRequireOnScreen = false},
                           {.m_fMinDistance = 0.0f,
                            .m_fMaxDistance = 200.0f,
                            .m_iMaxPosition = 1,
                            .m_bAllowOnOrder = true,
                            .m_fMinNextAttackTime = 3.0f,
                            .m_fMaxNextAttackTime = 3.5f,
                            .m_fAbuseTime = 1.75f,
                            .m_afProbability = {0.3f, 0.5f, 0.0f}});
}
