// attack_rows: the table builders of the flying and melee enemy families:
// one attack row of any attack class with its attack presets, written with
// named fields so that a row reads like its table, and the base distance
// range scaled on both ends.
#pragma once

#include <cstdint>

class CAttackDefinition;
class CEnemyDefinition;
class CEntity;
class CType;

namespace attack_rows {

// The members of an attack that its rows set; the others keep the attack's defaults.
struct SAttack {
    const char* m_pName = "";
    const char* m_pAnimation = "";
    int32_t m_iKind = 0;
    int32_t m_iRangeClass = 0;
    bool m_bRequireOnScreen = true;
    bool m_bCheckCanDodge = false;
    bool m_bBelowNavPoint = false;
};

// One attack preset: a CAttackPreset_Default, or a CAttackPreset_Grab with the grab's two
// members. Every member starts at the preset's registered or built default.
struct SPreset {
    bool m_bEnabled = true;
    float m_fMinDistance = -1.0f;
    float m_fMaxDistance = -1.0f;
    int32_t m_iMinPosition = -1;
    int32_t m_iMaxPosition = -1;
    bool m_bAllowOnOrder = false;
    bool m_bNotWithSlime = false;
    bool m_bRun = true;
    bool m_bCheckViewDirection = true;
    bool m_bCheckNotViewDirection = true;
    int32_t m_iTargetStateFlags = 0;
    float m_fMinNextAttackTime = 2.5f;
    float m_fMaxNextAttackTime = 5.0f;
    float m_fAbuseTime = -1.0f;
    // Short, medium and long distance; the abuse ones in the same order.
    float m_afProbability[3] = {0.0f, 0.0f, 0.0f};
    float m_afAbuse[3] = {0.0f, 0.0f, 0.0f};
    // At most two scenario markers of which one must accept the attack (null: none).
    const char* m_apAnyMarkers[2] = {nullptr, nullptr};
    bool m_bGrab = false;
    float m_fWaitTimeAfterGrab = 10.0f;
    int32_t m_iMotionRule = 3;
};

// Creates an attack of the class (CAttackDefinition or one of its kinds) from the row and
// appends it to the table; null when memory ran out or the class makes no attack.
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const CType* pClass, const SAttack& row);
// Appends the attack preset of the row for the next behaviour preset; false when memory ran out.
bool AddPreset(CAttackDefinition& attack, const SPreset& row);
// An attack of the class with one attack preset; null when memory ran out (the attack may then
// stand in the table without its preset).
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const CType* pClass, const SAttack& row,
                             const SPreset& preset);

// The base distance range of the definition with both ends multiplied by the factor.
void ScaleDistanceRange(CEnemyDefinition& definition, float fFactor, int32_t iRank, int32_t iSide, int32_t iListIndex,
                        float fBase, CEntity* pEntity, float& fNear, float& fFar);

}  // namespace attack_rows
