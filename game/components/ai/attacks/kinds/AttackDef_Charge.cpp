/*
 * Runs a charge from a start position kept in the owner's "CHARGE" section, so the distance can be
 * measured on later updates. Update first checks that one of the attack's animations still plays,
 * then tests heading, distance, target and contact. A test that succeeds asks for the end
 * animation without forcing it.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"

#include <cmath>

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_Charge) {}

namespace {

constexpr const char* kSection = "CHARGE";

}  // namespace

void CAttackDef_Charge::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    if (pOwner != nullptr) attack_context::WriteFloat(pOwner, kSection, "InitialPosX", pOwner->GetPosition().x);
}

void CAttackDef_Charge::Update(float /*fElapsed*/, CEntity* pOwner) {
    if (pOwner == nullptr || attack_context::AttackOf(pOwner) == nullptr)
        return;  // no owner (tools, tests), or it cannot attack
    if (const CAnimationComponent* pAnimation = attack_context::AnimationOf(pOwner)) {
        if (!MatchesAnimation(pAnimation->GetCurrentActionName())) attack_context::EndAttack(pOwner);
    }
    const float fYaw = attack_context::Yaw(pOwner);
    const float fX = pOwner->GetPosition().x;
    // Both bounds are exclusive and mirrored for the two sides: a yaw of 1.57 or -1.57 runs
    // straight, while 1.0 or 2.0 counts as a turn.
    const bool bStraight =
        (fYaw > kMinStraightYaw && fYaw < kMaxStraightYaw) || (fYaw > -kMaxStraightYaw && fYaw < -kMinStraightYaw);
    if (!bStraight) attack_context::RequestAction(pOwner, m_sEndAnimation, false);
    const float fStartX = attack_context::ReadFloat(pOwner, kSection, "InitialPosX", fX);
    if (std::fabs(fX - fStartX) > m_fMaxChargeDistance) attack_context::RequestAction(pOwner, m_sEndAnimation, false);
    if (const CEntity* pTarget = attack_context::TargetOf(pOwner)) {
        const float fTargetX = pTarget->GetPosition().x;
        // The target is passed when it lies behind the facing side. With the owner at x 1000, yaw
        // 1.57 and the target at x 700, the gap of 300 exceeds 250 and the charge ends; at x 800
        // it goes on.
        const bool bPassed = (fX < fTargetX && fYaw < 0.0f) || (fX > fTargetX && fYaw > 0.0f);
        if (bPassed && std::fabs(fX - fTargetX) > kPassedDistance)
            attack_context::RequestAction(pOwner, m_sEndAnimation, false);
    }
    const CAIAttackComponent* pAIAttack = CAIAttackComponent::Of(pOwner);
    if (pAIAttack != nullptr && pAIAttack->m_bContact) attack_context::RequestAction(pOwner, m_sEndAnimation, false);
}

bool CAttackDef_Charge::MatchesAnimation(const CRntString& sName) const {
    // The end and blocked animations belong to the attack too; without them Update would end it as
    // soon as one of them played.
    return MatchesOwnAnimations(sName) || IsNamed(sName, m_sLoopAnimation) || IsNamed(sName, m_sEndAnimation) ||
           IsNamed(sName, m_sBlockedAnimation);
}
