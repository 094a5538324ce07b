// CEnemyDef_Hunchback: the lone hunchback's distances and the shared tables.
#include "game/components/enemies/hunchback/EnemyDef_Hunchback.h"

#include "game/components/enemies/stationary/HunchbackTables.h"
#include "game/world/teams/TeamManager.h"

// Stretches the base definition's distances when the hunchback is the only entry in the team's
// lines. Both distance methods let the base compute first, then ask IsOnlyEngagedEnemy afresh and
// scale the result, so the change takes effect with the next query. Presets and attacks come from
// the shared hunchback tables.
DEFINE_TYPE(CEnemyDef_Hunchback) {}

bool CEnemyDef_Hunchback::IsOnlyEngagedEnemy() {
    const CTeamManager& team = *CTeamManager::GetInstance();
    int32_t iEntries = 0;
    for (int32_t iLine = 0; iLine < CTeamManager::E_NUM_LINES; ++iLine)
        iEntries += static_cast<int32_t>(team.GetLine(iLine).GetCount());
    // Zero entries also give false, so the base distances hold while nobody is listed.
    return iEntries == 1;
}

void CEnemyDef_Hunchback::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Set after the base call, so the registered defaults cannot replace it.
    m_sChaseStateClass = "CAIHunchbackChaseState";
}

float CEnemyDef_Hunchback::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                             CEntity* pEntity) {
    const float fDistance = CEnemyDefinition::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity);
    return IsOnlyEngagedEnemy() ? fDistance * kAloneDistanceFactor : fDistance;
}

void CEnemyDef_Hunchback::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                           CEntity* pEntity, float& fNear, float& fFar) {
    CEnemyDefinition::GetDistanceRange(iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
    if (!IsOnlyEngagedEnemy()) return;
    // Scaling both edges also moves the band outwards: 100 to 200 becomes 250 to 500.
    fNear *= kAloneRangeFactor;
    fFar *= kAloneRangeFactor;
}

void CEnemyDef_Hunchback::BuildPresets() { hunchback_tables::BuildPresets(*this); }

void CEnemyDef_Hunchback::BuildAttackTable() { hunchback_tables::BuildAttackTable(*this); }
