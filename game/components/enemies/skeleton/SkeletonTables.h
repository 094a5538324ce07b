// skeleton_tables: the table builders the skeletons and the standing enemies
// share: plain attacks with one default attack preset each, and the one
// behaviour preset of a plain enemy.
#pragma once

#include <cstddef>
#include <cstdint>

class CEnemyDefinition;
class CEnemyPreset;

namespace skeleton_tables {

// One attack of a table: a CAttackDefinition of kind 0 with one CAttackPreset_Default for
// behaviour preset 0. Distances of -1 are open; a maximum position of -1 is the default.
struct SAttackRow {
    const char* m_pName;
    const char* m_pAnimation;
    int32_t m_iRangeClass;
    bool m_bRequireOnScreen;
    float m_fMinDistance;
    float m_fMaxDistance;
    int32_t m_iMaxPosition;
    // Short, medium and long distance; the abuse ones in the same order.
    float m_afProbability[3];
    float m_afAbuseProbability[3];
    bool m_bAllowOnOrder;
    int32_t m_iTargetStateFlags;
    float m_fMinNextAttackTime;
    float m_fMaxNextAttackTime;
    float m_fAbuseTime;
};

// The next-attack times and abuse time of most skeleton attacks.
constexpr float kMinNextAttackTime = 3.0f;
constexpr float kMaxNextAttackTime = 3.5f;
constexpr float kAbuseTime = 1.75f;

// Appends the attacks in row order; stops at the first allocation that fails.
void AddAttacks(CEnemyDefinition& definition, const SAttackRow* pRows, size_t uCount);
// Appends one behaviour preset with its own defaults; null when memory ran out.
CEnemyPreset* AddPlainPreset(CEnemyDefinition& definition);
// Appends one behaviour preset with the three reaction probabilities; null when memory ran out.
CEnemyPreset* AddPlainPreset(CEnemyDefinition& definition, float fReact, float fBlock, float fDodge);

}  // namespace skeleton_tables
