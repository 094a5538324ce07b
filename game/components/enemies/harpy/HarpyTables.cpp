// harpy_tables: the harpies' defaults, range and attacks.
#include "game/components/enemies/harpy/HarpyTables.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/definitions/EnemyDefinition.h"

namespace harpy_tables {

// Holds the values and functions that the harpy and its boss form share, each function writing
// into the definition it is handed. ApplyDefaults runs after the base defaults, and
// BuildAttackTable fills the distance classes and two attack rows. Both rows, and the boss's extra
// one, take this preset, so retuning it here moves them together.
const attack_rows::SPreset kAttackPreset = {.m_fMaxDistance = 900.0f,
                                            .m_iMaxPosition = 1,
                                            .m_fMinNextAttackTime = 3.0f,
                                            .m_fMaxNextAttackTime = 3.5f,
                                            .m_fAbuseTime = 1.75f,
                                            .m_afProbability = {0.25f, 0.35f, 0.5f},
                                            .m_afAbuse = {1.0f, 1.0f, 1.0f}};

void ApplyDefaults(CEnemyDefinition& definition) {
    definition.m_bCanAttackByAir = true;
    // The offset is negative, so a goal height of 400 becomes a flight at 350.
    definition.m_fFlightHeightOffset = kFlightHeightOffset;
}

void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar) {
    // With a factor of 1.2, a base range of 500 to 700 becomes 600 to 840.
    attack_rows::ScaleDistanceRange(definition, kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void BuildAttackTable(CEnemyDefinition& definition) {
    definition.m_fShortDistance = kShortDistance;
    definition.m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    // Differs from the next row in its name, its animation and m_bBelowNavPoint, which is set for
    // this low pass and left at its default for the shot.
    attack_rows::AddAttack(definition, pPlain,
                           {.m_pName = "LOW_LEVEL_FLIGHT",
                            .m_pAnimation = "attacklowlevelflight",
                            .m_iKind = CAttackDefinition::kKindAir,
                            .m_bCheckCanDodge = true,
                            .m_bBelowNavPoint = true},
                           kAttackPreset);
    attack_rows::AddAttack(definition, pPlain,
                           {.m_pName = "SHOOT",
                            .m_pAnimation = "attackshoot",
                            .m_iKind = CAttackDefinition::kKindAir,
                            .m_bCheckCanDodge = true},
                           kAttackPreset);
}

}  // namespace harpy_tables
