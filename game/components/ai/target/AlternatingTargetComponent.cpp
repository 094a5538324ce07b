// CAlternatingTargetComponent: stays on the player and on the alternative.
#include "game/components/ai/target/AlternatingTargetComponent.h"

#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"

// Moves a character's target back and forth between the player and one ally, with a randomly drawn
// stay on each. Update lets the subclass hook PreUpdate stop it first, then adds frame time to
// m_fTimeOnTarget until it reaches m_fTimeLimit and the target changes. A new target needs a new
// stay, so Update follows AssignTarget with a draw, as do the subclasses that switch after a hit.
DEFINE_TYPE(CAlternatingTargetComponent) {}

namespace {

// The depth lanes a reused owner chooses from.
constexpr float kFirstLane = 100.0f;
constexpr float kLastLane = -300.0f;
constexpr float kLaneStep = 100.0f;

}  // namespace

CAlternatingTargetComponent::CAlternatingTargetComponent(const char* pAltClass, float fMinOnAlt, float fMaxOnAlt,
                                                         float fMinOnPlayer, float fMaxOnPlayer)
    : m_sAltTargetCharClass(pAltClass),
      m_fMinTimeOnAlt(fMinOnAlt),
      m_fMaxTimeOnAlt(fMaxOnAlt),
      m_fMinTimeOnPlayer(fMinOnPlayer),
      m_fMaxTimeOnPlayer(fMaxOnPlayer) {}

void CAlternatingTargetComponent::DrawStay(float fMin, float fMax) {
    // A range of 5 to 10 with a draw of 0.5 gives a limit of 7.5 seconds.
    m_fTimeLimit = fMin + base::math::RandomRange(0.0f, 1.0f) * (fMax - fMin);
    m_fTimeOnTarget = 0.0f;
}

void CAlternatingTargetComponent::Hold() {
    // With a limit of 7 and 6 seconds spent, 1 second is left, so the limit becomes 8.5. A longer
    // remainder is not shortened.
    if (m_fTimeLimit - m_fTimeOnTarget < kHoldTime) m_fTimeLimit = m_fTimeOnTarget + kHoldTime;
}

void CAlternatingTargetComponent::SelectSpreadLane() {
    CMovementComponent* pMovement =
        m_pOwner != nullptr ? CMovementComponent::From(m_pOwner->GetCachedComponent(E_CACHED_MOVEMENT)) : nullptr;
    if (pMovement != nullptr) pMovement->SelectExtraZDepth(kFirstLane, kLastLane, kLaneStep);
}

bool CAlternatingTargetComponent::IgnoresAI(const CEntity* pEntity) {
    const CAIComponent* pAI = CAIComponent::Of(pEntity);
    // An entity without an AI component gives false here, so Update tests an alternative for that
    // component separately.
    return pAI != nullptr && pAI->IsIgnored();
}

void CAlternatingTargetComponent::Update(float fElapsed) {
    // Skips CTargetComponent::Update on purpose: it would put the target back on the player every
    // frame.
    CComponent::Update(fElapsed);
    if (PreUpdate()) return;
    CEntity* pPlayer = GetPlayer();
    const CEntity* pTarget = m_Target.Get();
    // A live target other than the player whose stay is over falls through to the player below, as
    // does a missing or abandoned one.
    if (pTarget != nullptr && !(LeavesIgnoredTarget() && IgnoresAI(pTarget))) {
        m_fTimeOnTarget += fElapsed;
        if (m_fTimeOnTarget < m_fTimeLimit) return;
        if (pTarget == pPlayer) {
            CEntity* pAlt = CGameManager::Get().GetFirstInstanceOfCharClass(m_sAltTargetCharClass);
            // No ally to turn to: the player stays, and the next frame tries again.
            if (pAlt == nullptr || CAIComponent::Of(pAlt) == nullptr || IgnoresAI(pAlt)) return;
            AssignTarget(pAlt);
            DrawStay(m_fMinTimeOnAlt, m_fMaxTimeOnAlt);
            return;
        }
    }
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    AssignTarget(pPlayer);
    DrawStayOnPlayer();
}
