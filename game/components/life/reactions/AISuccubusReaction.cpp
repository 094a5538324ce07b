// CAISuccubusReaction: the shield's pause and the sideways dodges.
#include "game/components/life/reactions/AISuccubusReaction.h"

#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"

using base::global::CRntString;
using base::math::CVector3D;

// Drops attack notices while the shield model shows and otherwise leaves the decision to the base
// class. Dodge picks a sideways or backward animation from the target's position and a path test,
// and IsDodging recognises it by name, so no dodge state is kept here.
DEFINE_TYPE(CAISuccubusReaction) {}

void CAISuccubusReaction::React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance,
                                bool bUnbreakable, bool bResetCounterAttack, bool bHitUp) {
    const CAISuccubusAttack* pAttack = CAISuccubusAttack::From(GetAttack());
    // A null result counts as no shield, so the notice still reaches the base class.
    if (pAttack != nullptr && pAttack->IsShieldModelShown()) return;
    CAIReactionComponent::React(pAttacker, iStrength, bWideAttack, fDistance, bUnbreakable, bResetCounterAttack,
                                bHitUp);
}

bool CAISuccubusReaction::IsDodging() {
    const CAnimationComponent* pAnimation = GetAnimation();
    // Must match all three names Dodge can set.
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains("dodge");
}

bool CAISuccubusReaction::Dodge(bool /*bForward*/, bool bForce) {
    CAnimationComponent* pAnimation = GetAnimation();
    const CEntity* pTarget = GetReactionTarget();
    if (pAnimation == nullptr || pTarget == nullptr) return false;  // a component the class does not give, or no target
    const bool bForced = bForce || AllowsBlockOrDodge();
    const CVector3D vOwn = m_pOwner->GetPosition();
    const bool bTargetRight = pTarget->GetPosition().x > vOwn.x;
    // Probes along x, away from the target: own x 1000 and target x 1300 give 600, while equal x
    // gives 1400.
    const CVector3D vProbe(vOwn.x + (bTargetRight ? -kDodgeProbe : kDodgeProbe), vOwn.y, vOwn.z);
    const bool bClear = IsScenarioPathClear(vProbe, vOwn, *m_pOwner, nullptr);
    // "dodgeback" is the fallback and gets no path test of its own.
    const char* pName = bClear ? (bTargetRight ? "dodgeright" : "dodgeleft") : "dodgeback";
    pAnimation->SetAction(CRntString(pName), bForced, false, true);
    return true;
}
