// CAIVarenChaseState: the clone's band, its cycle of attack kinds and its moves.
#include "game/components/enemies/varen/AIVarenChaseState.h"

#include <cmath>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/varen/AIVarenAIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Steers the clone along x and times its attacks with a small mode machine: APPROACH runs into the
// band, HOLD waits there, LAUNCH fires the pending kind, and ATTACKING lasts until the attack
// component reports no running attack. ChooseVarenAttack fills m_iPendingAttack, TryLaunchAttack
// acts on it, and m_AttackKinds remembers the launches so that the next choice can balance the
// mix. BindComponents must have resolved the references and Enter must have set the weights before
// a choice can succeed.
DEFINE_TYPE(CAIVarenChaseState) {}

CAIVarenChaseState::CAIVarenChaseState() = default;

CAIVarenChaseState::~CAIVarenChaseState() = default;

void CAIVarenChaseState::BindComponents() {
    CAIChaseState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_VarenAI, "AI", CAIVarenAIComponent::GetStaticType());
    Rebind(m_TargetComponent, "TARGETCOMP", CTargetComponent::GetStaticType());
}

CAIVarenAIComponent* CAIVarenChaseState::GetVarenAI() const {
    return static_cast<CAIVarenAIComponent*>(m_VarenAI.Get());
}

CTargetComponent* CAIVarenChaseState::GetTargetComponent() const {
    return static_cast<CTargetComponent*>(m_TargetComponent.Get());
}

void CAIVarenChaseState::Enter(CBaseState* pPrevious) {
    CAIChaseState::Enter(pPrevious);
    m_afAttackWeights[E_VAREN_THROW_AXE] = kThrowAxeWeight;
    m_afAttackWeights[E_VAREN_COMBO] = kComboWeight;
}

bool CAIVarenChaseState::UpdateDistanceBand(CAttackDefinition* /*pOrder*/, int32_t /*iRank*/, int32_t /*iSide*/,
                                            int32_t /*iListIndex*/, int32_t /*iBehaviourPreset*/) {
    return true;
}

void CAIVarenChaseState::Update(float fElapsed) {
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    // While a needed component is absent or the AI is ignored, nothing below runs, so neither the
    // time in state nor the attack delay advances.
    if (pAI == nullptr || pNavigation == nullptr || GetChaseModelUpdater() == nullptr || GetAnimation() == nullptr ||
        pAI->IsIgnored())
        return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fTimeInState += fElapsed;
    if (m_fAttackDelay > 0.0f) m_fAttackDelay = std::fmax(m_fAttackDelay - fElapsed, 0.0f);
    m_fBandFar = kBandFar;
    m_fBandNear = kBandNear;

    // A zero step lets the target component find the vampire lord again when he is gone.
    CTargetComponent* pTargetComponent = GetTargetComponent();
    if (pTargetComponent != nullptr) pTargetComponent->Update(0.0f);
    CEntity* pTarget = pTargetComponent != nullptr ? pTargetComponent->GetTarget() : nullptr;
    if (pTarget == nullptr) {
        m_fSpeedFactor = 0.0f;
        return;
    }
    const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
    // Only the sign of the x offset. With the clone at 200 and the target at 1000 it is +1 and the
    // distance 800, so APPROACH runs right; at 800 the distance is 200 and the clone backs off to
    // the left, still facing the target.
    const CVector3D vDirection(fDx > 0.0f ? 1.0f : (fDx < 0.0f ? -1.0f : 0.0f), 0.0f, 0.0f);
    const float fDistance = std::fabs(fDx);
    const bool bOutside = fDistance > kBandFar || fDistance < kBandNear;

    bool bInBand = false;
    if (m_eMode == E_MODE_APPROACH) {
        m_fSpeedFactor = kRun;
        if (fDistance > kBandFar) m_vMoveDirection = vDirection;
        else if (fDistance < kBandNear) m_vMoveDirection = -vDirection;
        else bInBand = true;
    } else if (m_eMode == E_MODE_HOLD) {
        // Leaving the band only changes the mode; the run starts on the next Update, when the
        // APPROACH branch sets direction and speed.
        if (bOutside) SetMode(E_MODE_APPROACH);
        else bInBand = true;
    }
    if (bInBand) {
        m_vMoveDirection = CVector3D();
        m_fSpeedFactor = 0.0f;
        ChooseVarenAttack();
        if (m_iPendingAttack != E_VAREN_NONE) SetMode(E_MODE_LAUNCH);
    }

    // A separate test, not an else of the one above, so a kind just chosen launches in the same
    // Update. The mode then becomes ATTACKING or HOLD at once.
    if (m_eMode == E_MODE_LAUNCH) {
        m_fSpeedFactor = 0.0f;
        if (TryLaunchAttack()) {
            SetMode(E_MODE_ATTACKING);
            // A launch the attack component refused still counts in the cycle.
            m_AttackKinds.PushBack(m_iPendingAttack);
        } else {
            SetMode(E_MODE_HOLD);
        }
        // Cleared only after the push above, since TryLaunchAttack may have changed the kind and
        // the cycle must record the changed one. ChooseVarenAttack picks nothing while this is
        // set.
        m_iPendingAttack = E_VAREN_NONE;
    } else if (m_eMode == E_MODE_ATTACKING) {
        m_fSpeedFactor = 0.0f;
        const CAIAttackComponent* pAttack = GetChaseAttack();
        if (pAttack == nullptr || !pAttack->IsAttackRunning()) {
            SetMode(E_MODE_HOLD);
            m_fAttackDelay = m_fDelayAfterAttack;
        }
    }

    m_vFacing = vDirection;
    if (m_vMoveDirection.SquaredLength() > 0.0f &&
        pNavigation->IsEntityBlockedInDirection(m_pOwner, m_vMoveDirection, fElapsed, kBlockedLookAhead))
        m_fSpeedFactor = 0.0f;
    // The goal lies on the clone's side of the target: target at 1000, clone at 200, goal 450.
    pNavigation->GoTo(pTarget->GetPosition() - vDirection * kGoalDistance, &m_vFacing, &m_fSpeedFactor);
}

void CAIVarenChaseState::ChooseVarenAttack() {
    if (m_fAttackDelay > 0.0f || m_iPendingAttack != E_VAREN_NONE) return;
    int32_t aiCount[E_VAREN_KIND_COUNT] = {0, 0};
    for (const int32_t iKind : m_AttackKinds) {
        if (iKind >= 0 && iKind < E_VAREN_KIND_COUNT) ++aiCount[iKind];
    }
    bool abEligible[E_VAREN_KIND_COUNT] = {false, false};
    float fTotal = 0.0f;
    // The share is taken of m_iHistorySize (4), not of the launches so far. After one axe its
    // share is 1/4, no longer below 0.25, so only the combo stays eligible until it reaches 3/4.
    for (int32_t i = 0; i < E_VAREN_KIND_COUNT; ++i) {
        const float fShare = static_cast<float>(aiCount[i]) / static_cast<float>(m_iHistorySize);
        abEligible[i] = fShare < m_afAttackWeights[i];
        if (abEligible[i]) fTotal += m_afAttackWeights[i];
    }
    const float fDraw = fTotal * static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f;
    // The first kind whose running sum reaches the draw (not the strict "below" of the weighted choices).
    float fSum = 0.0f;
    for (int32_t i = 0; i < E_VAREN_KIND_COUNT; ++i) {
        if (!abEligible[i]) continue;
        fSum += m_afAttackWeights[i];
        // The highest draw equals the total, so the inclusive test guarantees a pick whenever a
        // kind is eligible. In a fresh cycle a draw up to 0.25 gives the axe, a higher one the
        // combo.
        if (fDraw <= fSum) {
            m_iPendingAttack = i;
            return;
        }
    }
    // Nothing eligible: a new cycle, launched from the next choice on.
    m_AttackKinds.Clear();
}

bool CAIVarenChaseState::TryLaunchAttack() {
    const CEntity* pTarget = GetTarget();
    const CComponent* pGrab =
        pTarget != nullptr ? pTarget->GetComponentOfClass(CRntString("GRAB"), "CGrabComponent") : nullptr;
    // Replaces the choice before either branch below. An axe turned into a combo counts as a
    // combo, so the axe stays due in the cycle.
    if (pGrab != nullptr && pGrab->IsEnabled()) m_iPendingAttack = E_VAREN_COMBO;
    if (m_iPendingAttack == E_VAREN_COMBO) {
        if (CAIVarenAIComponent* pAI = GetVarenAI()) pAI->StartCombo();
        return true;
    }
    if (m_iPendingAttack == E_VAREN_THROW_AXE) {
        // In the air nothing is thrown, yet the axe counts.
        const CMovementComponent* pMovement = GetMovement();
        CAIAttackComponent* pAttack = GetChaseAttack();
        if (pMovement != nullptr && !pMovement->IsAirborne() && pAttack != nullptr)
            pAttack->LaunchAttackForAnimation(CRntString(kThrowAxeAnimation));
        return true;
    }
    return false;
}
