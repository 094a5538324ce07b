// knight_tables: the attack rows of the two beasts that fight the friendly
// knight (the werewolf and the creature): ground attacks of range class 0,
// each with one preset for behaviour preset 0 that the first line may use on
// orders against a standing target, at once after the last attack.
#pragma once

#include <cstddef>

class CEnemyDefinition;
class CType;

namespace knight_tables {

struct SAttackRow {
    const char* m_pName;
    const char* m_pAnimation;
    bool m_bRequireOnScreen;
    // The preset's class: CAttackPreset_Default or a subclass.
    const CType* m_pPresetClass;
    float m_fMinDistance;
    float m_fMaxDistance;
    float m_fMaxNextAttackTime;
    float m_fAbuseTime;
    // Short, medium and long distance.
    float m_afProbability[3];
};

// Appends the attacks in row order; stops at the first allocation that fails.
void AddAttacks(CEnemyDefinition& definition, const SAttackRow* pRows, size_t uCount);

}  // namespace knight_tables
