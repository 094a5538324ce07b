/*
 * Times a ray with a clock stored in the owner's "PLASMA_RAY" section, not in the definition.
 * OnLaunched resets the clock, and Update passes the section, limits and end animation to
 * UpdateTimedRay. That static method holds the whole ending logic, so the sonic blast runs on it
 * with its own values.
 */
#include "game/components/ai/attacks/kinds/AttackDef_PlasmaRay.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

DEFINE_TYPE(CAttackDef_PlasmaRay) {}

namespace {

constexpr const char* kSection = "PLASMA_RAY";

}  // namespace

void CAttackDef_PlasmaRay::OnLaunched(CEntity* pOwner) {
    CAttackDefinition::OnLaunched(pOwner);
    // Without this reset a second ray would go on from the time of the first and end too early.
    attack_context::WriteFloat(pOwner, kSection, "ElapsedTime", 0.0f);
}

void CAttackDef_PlasmaRay::Update(float fElapsed, CEntity* pOwner) {
    UpdateTimedRay(*this, pOwner, fElapsed, kSection, kRayTime, kShortRayTime, m_sEndAnimation);
}

void CAttackDef_PlasmaRay::UpdateTimedRay(CAttackDefinition& attack, CEntity* pOwner, float fElapsed,
                                          const char* szSection, float fLimit, float fShortLimit,
                                          const CRntString& sEndAnimation) {
    if (pOwner == nullptr) return;  // no owner (tools, tests)
    // The clock is advanced and stored before the tests, so it also counts the update in which the
    // ray ends.
    const float fTime = attack_context::ReadFloat(pOwner, szSection, "ElapsedTime") + fElapsed;
    attack_context::WriteFloat(pOwner, szSection, "ElapsedTime", fTime);
    if (attack_context::AttackOf(pOwner) == nullptr) return;  // the class may not give the owner an attack component
    const CAnimationComponent* pAnimation = attack_context::AnimationOf(pOwner);
    // The animation is checked through the attack passed in, so its own loop and end names count.
    // When something else plays, the attack ends without the end animation, which would interrupt
    // that action.
    if (pAnimation != nullptr && !attack.MatchesAnimation(pAnimation->GetCurrentActionName())) {
        attack_context::EndAttack(pOwner);
        return;
    }
    if (const CEntity* pTarget = attack_context::TargetOf(pOwner)) {
        const float fYaw = attack_context::Yaw(pOwner);
        const float fDx = pTarget->GetPosition().x - pOwner->GetPosition().x;
        // Facing away means that the yaw's sign opposes the side of the target: 300 to the right
        // with yaw -1.57 ends the ray. A target at the same x, or a yaw of 0, does not.
        if ((fDx > 0.0f && fYaw < 0.0f) || (fDx < 0.0f && fYaw > 0.0f)) {
            attack_context::EndAttack(pOwner);
            attack_context::RequestAction(pOwner, sEndAnimation, false);
            return;
        }
    }
    const CAIAttackComponent* pAIAttack = CAIAttackComponent::Of(pOwner);
    const bool bShort = pAIAttack != nullptr && pAIAttack->m_bShortRay;
    // The flag is read on each update, so it can shorten a running ray: at 3 s the ray ends with
    // the flag set and goes on to 6.25 s without it.
    if (fTime > (bShort ? fShortLimit : fLimit)) {
        attack_context::EndAttack(pOwner);
        attack_context::RequestAction(pOwner, sEndAnimation, false);
    }
}

bool CAttackDef_PlasmaRay::MatchesAnimation(const CRntString& sName) const {
    return MatchesOwnAnimations(sName) || IsNamed(sName, m_sLoopAnimation) || IsNamed(sName, m_sEndAnimation);
}
