// CAIReaverChaseState: the bats, the hang above and the slow fall.
#include "game/components/enemies/reaver/AIReaverChaseState.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Each update first settles the reaction to the bats, then either hands over to the generic chase
// or counts down the hang. The two halves are linked by the current action's name, which is read
// again after the bats may have changed it. One timer is the state's only own data.
DEFINE_TYPE(CAIReaverChaseState) {}

void CAIReaverChaseState::Update(float fElapsed) {
    CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnimation = GetAnimation();
    const CAnimationComponent* pTargetAnimation = CAnimationComponent::Of(pTarget);
    if (pTargetAnimation != nullptr && pAnimation != nullptr) {
        const CMovementComponent* pMovement = GetMovement();
        // If any part of this test fails, a running "gluttony" is ended by the branch below, also
        // when the target still throws but no longer stands face to face.
        if (pTargetAnimation->CurrentActionNameContains("throwbats") && pMovement != nullptr &&
            pMovement->FacesOppositeTo(pTarget->GetName())) {
            if (!pAnimation->HasEventAt(CRntString(kIgnoreBatsTrack), pAnimation->GetCurrentFrame()))
                pAnimation->SetAction(CRntString("gluttony"), false, false, true);
        } else if (pAnimation->CurrentActionNameContains("gluttony")) {
            pAnimation->SetAction(CRntString("relax"), true, false, true);
        }
    }
    if (pAnimation == nullptr || !pAnimation->CurrentActionNameContains("up")) {
        // Drawn anew on every update outside the hang, so the countdown starts from the last value
        // drawn before the "up" action began.
        m_fSlowFallTimer = base::math::RandomRange(kMinHangTime, kMaxHangTime);
        CAIChaseState::Update(fElapsed);
        return;
    }
    m_fSlowFallTimer -= fElapsed;
    if (m_fSlowFallTimer > 0.0f) return;
    if (pTargetAnimation != nullptr && pTargetAnimation->CurrentActionNameContains("impact")) {
        // The impact is tested again once this second has run out, so a long reaction can put off
        // the drop several times.
        m_fSlowFallTimer = kImpactWait;
        return;
    }
    pAnimation->SetAction(CRntString("slowfall"), true, false, true);
}
