/*
 * Moves through a rush by watching the owner's speed and its x against the target's. A standing
 * owner is tested for a wall ahead, a moving one for having reached the target, and closing plays
 * the loop animation. "EndAnimLaunched" in the "SCISSOR" section marks that the ending is settled,
 * which keeps the meteor's shared FinishUnlessEnded from ending the attack again.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Scissor.h"

#include <cmath>

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/kinds/AttackDef_Meteor.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CAttackDef_Scissor) {}

namespace {

constexpr const char* kSection = "SCISSOR";

void CloseOn(CEntity* pOwner, const CRntString& sLoop) {
    // The flag follows an accepted request, so a refused one leaves the ending open.
    if (attack_context::RequestAction(pOwner, sLoop, true))
        attack_context::WriteBool(pOwner, kSection, "EndAnimLaunched", true);
}

}  // namespace

void CAttackDef_Scissor::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    attack_context::WriteBool(pOwner, kSection, "EndAnimLaunched", false);
}

void CAttackDef_Scissor::Update(float /*fElapsed*/, CEntity* pOwner) {
    const CMovementComponent* pMovement = attack_context::MovementOf(pOwner);
    const CEntity* pTarget = attack_context::TargetOf(pOwner);
    // The rush needs all four of movement, target, animation and AI; lacking one, the update
    // changes nothing.
    if (pMovement == nullptr || pTarget == nullptr || attack_context::AnimationOf(pOwner) == nullptr ||
        attack_context::AIOf(pOwner) == nullptr)
        return;
    const float fYaw = attack_context::Yaw(pOwner);
    const CVector3D& vPosition = pOwner->GetPosition();
    const float fTargetX = pTarget->GetPosition().x;
    if (pMovement->GetFrameSpeed() == 0.0f) {
        // A sphere of the owner's radius two radii ahead, against wall-like polygons.
        const float fRadius = pOwner->GetRadius();
        // With a radius of 50 and a positive yaw the sphere sweeps from x to x + 100; otherwise it
        // sweeps to x - 100.
        const CVector3D vAhead = vPosition + CVector3D((fYaw > 0.0f ? 2.0f : -2.0f) * fRadius, 0.0f, 0.0f);
        const CScenario* pScenario = attack_context::CurrentScenario();
        // Standing still without a wall ahead is no reason to end, as on an update where the rush
        // has not yet gained speed.
        if (pScenario == nullptr ||
            pScenario->SweepSphereFiltered(vPosition, vAhead, fRadius, pOwner->GetScenarioMask(),
                                           attack_context::kWallThreshold, nullptr, nullptr) == nullptr)
            return;
        // Radii of 50 and 40 reach 90 along x, so a target 80 away is closed on, while one 120
        // away ends the attack. Height plays no part.
        if (std::fabs(fTargetX - vPosition.x) < fRadius + pTarget->GetRadius()) {
            CloseOn(pOwner, m_sLoopAnimation);
        } else {
            // Set before EndAttack so that FinishUnlessEnded already finds the ending settled.
            attack_context::WriteBool(pOwner, kSection, "EndAnimLaunched", true);
            attack_context::EndAttack(pOwner);
        }
        return;
    }
    // Facing +x, an owner at 510 has reached a target at 500; facing -x, it has done so at 490. A
    // yaw of 0 closes on neither side.
    if ((fYaw > 0.0f && vPosition.x >= fTargetX) || (fYaw < 0.0f && vPosition.x <= fTargetX))
        CloseOn(pOwner, m_sLoopAnimation);
}

void CAttackDef_Scissor::OnFinished(CEntity* pOwner) { CAttackDef_Meteor::FinishUnlessEnded(*this, pOwner, kSection); }

bool CAttackDef_Scissor::MatchesAnimation(const CRntString& sName) const { return IsNamed(sName, m_sLoopAnimation); }
