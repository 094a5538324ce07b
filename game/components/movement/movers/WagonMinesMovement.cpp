// CWagonMinesMovement: the track, the halts and the end of the ride.
#include "game/components/movement/movers/WagonMinesMovement.h"

#include <algorithm>
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Drives a wagon by its animation's root motion and stops it by freezing that animation. Each
// update runs the dummy movement first, then either the end of the ride or the track and halt
// timers, and last adds the root displacement. Named events in the animation mark the frames where
// a halt may begin and where the wagon and its riders are destroyed.
const CRntString& CanBeDeletedEvent() {
    static const CRntString s("Wagon Hunchback Can Be Deleted");
    return s;
}
const CRntString& CanAttackEvent() {
    static const CRntString s("Wagon Hunchback Can Attack");
    return s;
}

}  // namespace

DEFINE_TYPE(CWagonMinesMovement) {}

CWagonMinesMovement::CWagonMinesMovement() = default;

CWagonMinesMovement::~CWagonMinesMovement() {
    for (auto& rider : m_Riders) rider.Reset();
    m_Friend.Reset();
}

void CWagonMinesMovement::SetFriend(CEntity* pFriend) {
    m_Friend.Assign(pFriend != nullptr ? pFriend->GetWeakRefTarget() : nullptr);
}

void CWagonMinesMovement::SetRider(int32_t iIndex, CEntity* pRider) {
    PROJECT_ASSERT(iIndex >= 0 && iIndex < kRiderCount);
    m_Riders[iIndex].Assign(pRider != nullptr ? pRider->GetWeakRefTarget() : nullptr);
}

CEntity* CWagonMinesMovement::GetRider(int32_t iIndex) const {
    PROJECT_ASSERT(iIndex >= 0 && iIndex < kRiderCount);
    return m_Riders[iIndex].Get();
}

void CWagonMinesMovement::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    vOut = vFrom;
    CAnimationComponent* pAnim = GetAnimation();
    // An animation that does not control the root leaves the wagon in place, just as a frozen or
    // absent one does.
    if (pAnim == nullptr || pAnim->IsFrozen() || !pAnim->IsRootControlled()) return;
    CVector3D vRoot;
    pAnim->GetRootDisplacement(vRoot, fStep);
    vOut = vFrom + vRoot;
}

bool CWagonMinesMovement::ShouldHalt() const {
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return false;  // no player (between levels, or not made yet)
    const float fX = m_pOwner->GetPosition().x;
    const float fPlayerX = pPlayer->GetPosition().x;
    if (const CEntity* pFriend = m_Friend.Get()) {
        const float fFriendX = pFriend->GetPosition().x;
        const float fMiddle = 0.5f * (fFriendX + fPlayerX);
        // The wagon halts in the friend's half of the stretch between friend and player, whichever
        // side each is on. With the friend at 100 and the player at 300 the middle is 200, so X
        // from 100 to 200 halts.
        return fX >= std::min(fMiddle, fFriendX) && fX <= std::max(fMiddle, fFriendX);
    }
    return std::fabs(fX - fPlayerX) < m_fAttackDistance;
}

void CWagonMinesMovement::Update(float fStep) {
    CDummyMovement::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();

    if (m_bCombatEnded) {
        if (pAnim != nullptr) {
            // Cleared on each update, so a halt under way when the combat ends cannot keep the
            // wagon from reaching its deletion frame.
            pAnim->m_bFrozen = false;
            if (pAnim->HasEventAt(CanBeDeletedEvent(), pAnim->GetCurrentFrame())) {
                for (auto& rider : m_Riders) {
                    if (CEntity* pRider = rider.Get()) pRider->Destroy();
                }
                entity.Destroy();
            }
        }
    } else {
        if (pAnim != nullptr && pAnim->CurrentActionNameContains("trackloop")) {
            m_fTrackTime += fStep;
            if (m_fTrackTime >= m_fTrackInterval || !IsPointOnScreen(entity)) {
                pAnim->SetAction(CRntString("track2"), true, false, true);
                m_fTrackTime = 0.0f;
            }
        }
        if (pAnim == nullptr || !pAnim->IsFrozen()) {
            m_fAttackTime += fStep;
            // The timer starts equal to the delay, so the first halt needs almost no wait. It is
            // held at zero during a halt, so the next one needs more than 2 seconds of rolling,
            // then a frame with the event and a player in place.
            if (pAnim != nullptr && m_fAttackTime > m_fAttackDelay &&
                pAnim->HasEventAt(CanAttackEvent(), pAnim->GetCurrentFrame()) && ShouldHalt()) {
                pAnim->m_bFrozen = true;
                m_fHaltTime = 0.0f;
            }
        } else {
            m_fAttackTime = 0.0f;
            m_fHaltTime += fStep;
            if (m_fHaltTime >= m_fHaltDuration || !IsPointOnScreen(entity)) {
                const CEntity* pThrower = m_Riders[0].Get();
                const CAnimationComponent* pThrowerAnim = CAnimationComponent::Of(pThrower);
                // A throw only postpones the release: the halt time keeps growing past its limit,
                // so this test repeats each update until the action changes. A first rider without
                // an animation postpones nothing.
                const bool bThrowing =
                    pThrowerAnim != nullptr && pThrowerAnim->CurrentActionNameContains("attackmolotov");
                if (!bThrowing) pAnim->m_bFrozen = false;
            }
        }
    }

    CVector3D vCandidate;
    // Comes after the halt decision, so a wagon frozen above already stays put in this update.
    ComputeDisplacement(vCandidate, entity.GetPosition(), fStep);
    entity.StorePosition(vCandidate);
}
