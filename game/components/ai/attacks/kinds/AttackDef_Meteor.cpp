/*
 * Drives a dive in three stages whose state lives in the owner's "METEOR" section. OnLaunched
 * looks up the floor height once, Update waits in the loop animation until the owner is near that
 * height or has stopped, then starts the end animation and the explosion. The "EndAnimLaunched"
 * flag records that the end has begun, and FinishUnlessEnded, which the scissor also uses, does
 * nothing once it is set.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Meteor.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CAttackDef_Meteor) {}

namespace {

constexpr const char* kSection = "METEOR";

}  // namespace

void CAttackDef_Meteor::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    if (pOwner == nullptr) return;  // no owner (tools, tests)
    // Without a floor (or a movement) below, the dive ends where it starts.
    float fFloorY = pOwner->GetPosition().y;
    if (const CMovementComponent* pMovement = attack_context::MovementOf(pOwner)) {
        const float fDepth = pMovement->GetFloorDistanceBelow(pOwner->GetPosition(), kFloorReach);
        // A depth beyond the reach counts as no floor. From y 500 with a depth of 300 the stored
        // height is 200; with a depth above 1000 it stays 500.
        if (fDepth <= kFloorReach) fFloorY -= fDepth;
    }
    attack_context::WriteFloat(pOwner, kSection, "DestY", fFloorY);
    attack_context::WriteBool(pOwner, kSection, "EndAnimLaunched", false);
}

void CAttackDef_Meteor::Update(float /*fElapsed*/, CEntity* pOwner) {
    if (pOwner == nullptr || m_sEndAnimation.IsEmpty()) return;
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(pOwner);
    // The end can start only from an action whose name holds "loop", so the opening animation is
    // not cut short.
    if (pAnimation == nullptr || !pAnimation->CurrentActionNameContains("loop")) return;
    const CVector3D& vPosition = pOwner->GetPosition();
    const float fFloorY = attack_context::ReadFloat(pOwner, kSection, "DestY", vPosition.y);
    const CMovementComponent* pMovement = attack_context::MovementOf(pOwner);
    const bool bStopped = pMovement != nullptr && pMovement->GetFrameSpeed() == 0.0f;
    // With the floor at 200, an owner at y 240 gives -40, which is above -50, and the end starts;
    // at y 260 it gives -60 and the dive goes on unless the frame speed is exactly 0.
    if (!(fFloorY - vPosition.y > -kEndHeight) && !bStopped) return;
    // A refused request leaves the flag false and spawns nothing, so a later update can try again.
    if (!attack_context::RequestAction(pOwner, m_sEndAnimation, true)) return;
    attack_context::WriteBool(pOwner, kSection, "EndAnimLaunched", true);
    if (pOwner->GetComponent<CFXComponent>(CRntString("FX")) != nullptr)
        CFXComponent::SpawnUnlinkedRagdollEffect(CVector3D(vPosition.x, fFloorY, vPosition.z), CVector3D(),
                                                 kExplosionEffect, CFXPoolManager::GetInstancePtr());
}

void CAttackDef_Meteor::OnFinished(CEntity* pOwner) { FinishUnlessEnded(*this, pOwner, kSection); }

void CAttackDef_Meteor::FinishUnlessEnded(CAttackDefinition& attack, CEntity* pOwner, const char* szSection) {
    const CAIAttackComponent* pAIAttack = CAIAttackComponent::Of(pOwner);
    // Compares addresses, so another definition that has become current is not ended by this one.
    if (pAIAttack == nullptr || pAIAttack->GetCurrentAttackDefinition() != &attack) return;
    if (attack_context::ReadBool(pOwner, szSection, "EndAnimLaunched")) return;
    attack_context::EndAttack(pOwner);
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(pOwner);
    // The default loop is forced only while the attack's base animation plays; a different action
    // is left running.
    if (pAnimation != nullptr && pAnimation->IsCurrentActionName(attack.m_sAnimation.CStr()))
        attack_context::RequestAction(pOwner, pAnimation->GetDefaultLoop(), true);
}
