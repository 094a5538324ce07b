// CEnemyDef_Armour: the armour's defaults, camera box and table.
#include "game/components/enemies/armour/EnemyDef_Armour.h"

#include <algorithm>

#include "base/math/Box.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using attack_rows::SPreset;
using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CEnemyDef_Armour) {}

namespace {

// The maximum distance comes before the minimum, the reverse of the field order. Both are floats,
// so swapped arguments would still compile. The last six values are two triples, each in the order
// short, medium, long.
SPreset Row(float fMax, float fMin, bool bAllowOnOrder, float fShort, float fMedium, float fLong, float fAbuseShort,
            float fAbuseMedium, float fAbuseLong) {
    return {.m_fMinDistance = fMin,
            .m_fMaxDistance = fMax,
            .m_iMaxPosition = 1,
            .m_bAllowOnOrder = bAllowOnOrder,
            .m_fMinNextAttackTime = 1.0f,
            .m_fMaxNextAttackTime = 1.5f,
            .m_fAbuseTime = 1.25f,
            .m_afProbability = {fShort, fMedium, fLong},
            .m_afAbuse = {fAbuseShort, fAbuseMedium, fAbuseLong}};
}

// The members of the side in its ground and air lines.
int32_t SideCount(const CTeamManager& team, int32_t iSide) {
    // iSide is 0 for left and 1 for right. Adding it to the left line's value relies on each right
    // line following its left one directly in the enum.
    return static_cast<int32_t>(team.GetLine(CTeamManager::E_GROUND_LEFT + iSide).GetCount() +
                                team.GetLine(CTeamManager::E_AIR_LEFT + iSide).GetCount());
}

}  // namespace

void CEnemyDef_Armour::ApplyDefaults() {
    // The base runs first so that its defaults cannot overwrite the values set below.
    CEnemyDef_Boss::ApplyDefaults();
    m_fDropEnergyVelocityFactor = 1.4f;
    m_bDropEnergyInFront = true;
    m_bIgnoreCrazyConditions = true;
    m_bListAsFlyer = true;
}

// Widens the base's box by one point beside the player when exactly one side has team members. In
// all other cases the base's box stands.
void CEnemyDef_Armour::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDef_Boss::GetEntityBounds(pEntity, box);
    CAIComponent* pAI = CAIComponent::Of(pEntity);
    if (pAI == nullptr) return;  // the class may not give the entity this component
    // Starts at 0 so that a missing "DEFAULT" section ends in the early return below and leaves
    // the box alone.
    float fOffset = 0.0f;
    if (CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString("DEFAULT")))
        pSection->GetFloat(CRntString("CameraBoundingPlayerOffset"), fOffset);
    CEntity* pPlayer = world::GetPlayer();
    if (!(fOffset > 0.0f) || pPlayer == nullptr) return;  // no player
    const CTeamManager& team = *CTeamManager::GetInstance();
    const int32_t iLeft = SideCount(team, 0);
    const int32_t iRight = SideCount(team, 1);
    // Stays 0 when both sides have members or neither has. With 0 on the left and 2 on the right
    // it becomes 1, and the point moves towards +x.
    float fDirection = 0.0f;
    if (iLeft == 0 && iRight >= 1) fDirection = 1.0f;
    if (iRight == 0 && iLeft >= 1) fDirection = -1.0f;
    if (fDirection == 0.0f) return;
    CVector3D vPoint = pPlayer->GetPosition();
    // Only x is shifted; y and z stay the player's own. With the player at x 1000 and a product of
    // 300, the point lies at 1300 for direction 1 and at 700 for -1.
    vPoint.x += fDirection * kOffsetFactor * fOffset;
    // Taking the minimum and maximum per axis can only grow the box. One spanning x 800 to 1200
    // ends at 800 to 1300 for a point at 1300, and a point already inside changes nothing.
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}

void CEnemyDef_Armour::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

// All four attacks are limited to position 1. In the long class only "ROLLER" has a probability
// above 0, so lowering it there would leave that class without a weighted attack.
void CEnemyDef_Armour::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "ROLLER", .m_pAnimation = "attackroller"},
                           Row(800.0f, -1.0f, true, 0.0f, 0.25f, 1.0f, 0.33f, 0.4f, 1.0f));
    // No animation is named in the row, because this kind gets two of its own below, one for the
    // ground and one for the air. It is also the only row with a real minimum distance, 350.
    CAttackDefinition* pDemolition = attack_rows::AddAttack(
        *this, CAttackDef_AnimSelectByPlayerState::GetStaticType(), {.m_pName = "CIRCULAR_DEMOLITION"},
        Row(600.0f, 350.0f, false, 0.75f, 0.5f, 0.0f, 0.33f, 0.3f, 0.0f));
    // The static_cast relies on the type passed to AddAttack just above; change both together. A
    // null result stays null through the cast and skips the animations.
    if (auto* pSelect = static_cast<CAttackDef_AnimSelectByPlayerState*>(pDemolition)) {
        pSelect->m_sGroundAnimation = "attackcirculardemolitiondown";
        pSelect->m_sAirAnimation = "attackcirculardemolitionup";
    }
    attack_rows::AddAttack(*this, pPlain, {.m_pName = "GROUND_BREAKER", .m_pAnimation = "attackgroundbreaker"},
                           Row(400.0f, -1.0f, true, 0.25f, 0.25f, 0.0f, 0.33f, 0.3f, 0.0f));
    // Weighted in the short class only, at 0.5. It is also the one row here that turns
    // m_bRequireOnScreen off.
    attack_rows::AddAttack(*this, pPlain,
                           {.m_pName = "CHARGE", .m_pAnimation = "attackbump", .m_bRequireOnScreen = false},
                           Row(400.0f, -1.0f, true, 0.5f, 0.0f, 0.0f, 0.33f, 0.3f, 0.0f));
}
