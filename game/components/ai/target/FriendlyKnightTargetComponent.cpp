// CFriendlyKnightTargetComponent: the enemy choice and the knight counts.
#include "game/components/ai/target/FriendlyKnightTargetComponent.h"

#include <cmath>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

// Picks the enemy a friendly knight fights and spreads several knights over the enemies. Update
// keeps a live target for the period, then ChooseEnemy scores the team manager's candidates and
// Retarget moves the knight over. The counts in m_iKnightsTargeting are shared by the knights
// through the enemies' AI components, and ChooseEnemy reads them as a malus, so a change of target
// has to keep them in step.
DEFINE_TYPE(CFriendlyKnightTargetComponent) {}

namespace {

CMovementComponent* MovementOf(const CEntity* pEntity) {
    return pEntity != nullptr ? CMovementComponent::From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT)) : nullptr;
}

// Adds the change to the count of knights on the entity (with an AI component).
void CountKnight(const CEntity* pEntity, int32_t iChange) {
    if (CAIComponent* pAI = CAIComponent::Of(pEntity)) pAI->m_iKnightsTargeting += iChange;
}

}  // namespace

// This body runs before the base destructor releases m_Target, so the target can still be reached
// here.
CFriendlyKnightTargetComponent::~CFriendlyKnightTargetComponent() {
    // A knight that goes no longer counts on its target.
    CountKnight(m_Target.Get(), -1);
}

void CFriendlyKnightTargetComponent::Retarget(CEntity* pEntity) {
    // The old target must be counted down before AssignTarget replaces it. Choosing the same enemy
    // again gives -1 and +1, so its count stays the same.
    CountKnight(m_Target.Get(), -1);
    AssignTarget(pEntity);
    CountKnight(pEntity, 1);
}

void CFriendlyKnightTargetComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // The time is added after this test, so the new choice comes on the first frame that starts
    // with more than 6 seconds.
    if (m_Target.Get() != nullptr && !(m_fRetargetTime > kRetargetPeriod)) {
        m_fRetargetTime += fElapsed;
        return;
    }
    if (CEntity* pEnemy = ChooseEnemy()) {
        Retarget(pEnemy);
    } else {
        CountKnight(m_Target.Get(), -1);
        AssignTarget(GetPlayer());
    }
    m_fRetargetTime = 0.0f;
}

void CFriendlyKnightTargetComponent::SetTarget(CEntity* pEntity) {
    // The entity is taken without scoring. After a collision 4 seconds into the period, the next
    // choice still follows about 2 seconds later.
    if (pEntity == m_Target.Get()) return;
    Retarget(pEntity);
}

CEntity* CFriendlyKnightTargetComponent::ChooseEnemy() const {
    const CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr) return nullptr;  // no player (between levels, or not made yet)
    const CMovementComponent* pPlayerMovement = MovementOf(pPlayer);
    const CMovementComponent* pOwnMovement = MovementOf(m_pOwner);
    CEntity* pBest = nullptr;
    float fBest = kNoScore;
    float fOrderBonus = kFirstOrderBonus;
    for (const SEntityValue<float>& candidate : CTeamManager::GetInstance()->GetCandidates()) {
        CEntity* pCandidate = candidate.m_Entity.Get();
        if (pCandidate == nullptr) continue;
        // The first live candidate starts at 10, the next at 9. One with two knights on it in
        // another lane gets 10 + 1 - 6 = 5 and loses to a second one in the knight's lane with 9 +
        // 1 + 10 = 20.
        float fScore = fOrderBonus;
        const CMovementComponent* pMovement = MovementOf(pCandidate);
        const bool bOpposite = pMovement != nullptr && pPlayerMovement != nullptr &&
                               pPlayerMovement->FacesOppositeTo(pCandidate->GetName());
        // A candidate without a movement gets this bonus too, since it cannot count as opposite.
        if (!bOpposite) fScore += kFacingBonus;
        if (pMovement != nullptr && pOwnMovement != nullptr &&
            std::fabs(pMovement->GetExtraDepth() - pOwnMovement->GetExtraDepth()) < kSameLaneDistance)
            fScore += kSameLaneBonus;
        if (const CAIComponent* pAI = CAIComponent::Of(pCandidate))
            fScore -= kKnightMalus * float(pAI->m_iKnightsTargeting);
        const CTargetComponent* pTarget = CTargetComponent::Of(pCandidate);
        if (pTarget != nullptr && pTarget->IsTargetOnlyPlayer()) fScore = kNoScore;
        // The comparison is strict: a tie keeps the earlier candidate, and a locked enemy at -1000
        // cannot beat the starting score of -1000.
        if (fScore > fBest) {
            fBest = fScore;
            pBest = pCandidate;
        }
        fOrderBonus -= 1.0f;
    }
    return pBest;
}
