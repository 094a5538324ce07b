/*
 * Lets the attack fire when a path test of radius 50, between the owner and a point 600 units
 * toward the player, finds the way clear.
 */
#include "game/components/ai/attacks/presets/AttackPreset_CreatureDodgeTuto.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"

using base::math::CVector3D;

DEFINE_TYPE(CAttackPreset_CreatureDodgeTuto) {}

namespace {

constexpr float kClearReach = 600.0f;
constexpr float kClearRadius = 50.0f;

}  // namespace

bool CAttackPreset_CreatureDodgeTuto::Decide(SAttackQuery& query) {
    CEntity* pOwner = query.GetOwner();
    CGameManager* pManager = CGameManager::GetInstancePtr();
    const CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
    if (pOwner == nullptr || pPlayer == nullptr) return false;  // a query without owner, or no player
    const CVector3D& vOrigin = pOwner->GetPosition();
    const float fDx = pPlayer->GetPosition().x - vOrigin.x;
    // Only the player's side on x counts: one 40 units to the right still puts the point 600 to
    // the right, and an equal x gives 0, so the point falls on the owner.
    const float fSign = fDx > 0.0f ? 1.0f : (fDx < 0.0f ? -1.0f : 0.0f);
    const CVector3D vPoint = vOrigin + CVector3D(fSign * kClearReach, 0.0f, 0.0f);
    return IsScenarioPathClearWithRadius(vPoint, vOrigin, *pOwner, kClearRadius);
}
