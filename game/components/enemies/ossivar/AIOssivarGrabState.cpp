// CAIOssivarGrabState: contact with the target during the grab.
#include "game/components/enemies/ossivar/AIOssivarGrabState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Moves the owner along x alone, toward a point where a small gap remains between his radius and
// the target's; y and z stay as they are. Update picks a pull with a limited budget while movement
// is halted, else a walk at fixed speed. CheckTransitions leaves once the grab is active or the
// attack has stopped, so the grab attack must already run when the state begins.
DEFINE_TYPE(CAIOssivarGrabState) {}

namespace {

constexpr float kFps = 30.0f;

// Whether an "Ignore Movement" key holds the current frame (the action time x 30, at most the last frame).
bool IgnoresMovement(const CAnimationComponent& animation) {
    // At 0.5 s this gives frame 15. An action held past its end stays on its last frame: 2 s would
    // be frame 60, but with a last frame of 44 the lookup uses 44.
    const int32_t iFrame = std::min(static_cast<int32_t>(animation.GetTime() * kFps), animation.GetLastFrame());
    return animation.FindEventAt(iFrame, movement_names::kIgnoreMovement) != nullptr;
}

}  // namespace

void CAIOssivarGrabState::SetDefaultName() { m_sName = "GRAB"; }

void CAIOssivarGrabState::BindComponents() {
    CAIState::BindComponents();
    Rebind(m_Grab, "GRAB", CGrabComponent::GetStaticType());
}

CGrabComponent* CAIOssivarGrabState::GetGrab() const { return static_cast<CGrabComponent*>(m_Grab.Get()); }

void CAIOssivarGrabState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    // The pull budget counts for one stay in the state, so each grab starts with the whole of
    // m_fMaxPull.
    m_fPulled = 0.0f;
}

void CAIOssivarGrabState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (const CAnimationComponent* pAnimation = GetAnimation()) {
        // Leaves before both the pull and the walk, so the key stops either. Without an animation
        // component he keeps moving.
        if (IgnoresMovement(*pAnimation)) return;
    }
    const CEntity* pTarget = GetTarget();
    const CVector3D vTarget = pTarget != nullptr ? pTarget->GetPosition() : CVector3D(0.0f, 0.0f, 0.0f);
    const CVector3D vOwn = m_pOwner->GetPosition();
    // The distance between the two centres at contact: radii of 50 and 40 with the gap of 10 give
    // 100.
    const float fReach = m_pOwner->GetRadius() + (pTarget != nullptr ? pTarget->GetRadius() : 0.0f) + kContactGap;
    const float fDx = vTarget.x - vOwn.x;
    const CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr && pMovement->IsHalted()) {
        if (m_fPulled >= m_fMaxPull) return;
        // The reach is added because the step is measured to the target's centre and the reach is
        // taken off again below. With a reach of 100, nothing pulled and the target 700 to the
        // right, the step is 500, he moves 400 and the budget is spent. At 450 he moves 350 and
        // stands in contact.
        const float fAllowance = fReach + m_fMaxPull - m_fPulled;
        const float fStep = std::min(fAllowance, std::fabs(fDx));
        const float fX = fDx > 0.0f ? vOwn.x + fStep - fReach : vOwn.x - fStep + fReach;
        m_pOwner->StorePosition(CVector3D(fX, vOwn.y, vOwn.z));
        m_fPulled += fStep - fReach;
        return;
    }
    // Both sides compare with +reach: a target behind him within reach still draws him back.
    float fX = vOwn.x;
    if (fDx > fReach) fX += kWalkSpeed * fElapsed;
    if (fDx < fReach) fX -= kWalkSpeed * fElapsed;
    const CVector3D vNext(fX, vOwn.y, vOwn.z);
    // A blocked step is dropped whole, not shortened; the next update tries again from the same
    // place.
    if (!IsCollidingWithAnyEntity(*m_pOwner, vNext)) m_pOwner->StorePosition(vNext);
}

void CAIOssivarGrabState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CMovementComponent* pMovement = GetMovement();
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    const bool bGrabbing = pMovement != nullptr && pMovement->IsGrabActive();
    // A missing attack component counts as an attack that is over, so he cannot be stuck in the
    // pose.
    if (bGrabbing || pAttack == nullptr || !pAttack->IsAttackRunning()) SetNextState(m_ReturnState);
}

bool CAIOssivarGrabState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
