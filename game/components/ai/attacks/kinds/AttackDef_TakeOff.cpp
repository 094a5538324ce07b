/*
 * Weighs standing against flying enemies over both sides together; the landing shares CountLines,
 * so both attacks judge by the same numbers.
 */
#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/world/teams/TeamManager.h"

DEFINE_TYPE(CAttackDef_TakeOff) {}

void CAttackDef_TakeOff::CountLines(int32_t& iGround, int32_t& iAir) {
    const CTeamManager& team = *CTeamManager::GetInstance();
    iGround =
        team.GetLine(CTeamManager::E_GROUND_LEFT).GetCount() + team.GetLine(CTeamManager::E_GROUND_RIGHT).GetCount();
    iAir = team.GetLine(CTeamManager::E_AIR_LEFT).GetCount() + team.GetLine(CTeamManager::E_AIR_RIGHT).GetCount();
}

bool CAttackDef_TakeOff::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    int32_t iGround = 0;
    int32_t iAir = 0;
    CountLines(iGround, iAir);
    const int32_t iAll = iGround + iAir;
    // Two in all means 2 standing and 0 flying. With 2 standing and 1 flying, line position 2 may
    // take off and position 1 may not; a lone enemy never does.
    return iAir < iGround && (iAll == 2 || (iAll > 2 && query.m_iLinePosition > 1));
}
