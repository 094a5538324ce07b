// CFurryScavenMovement: the scaven out of the ball.
#include "game/components/objects/hazards/FurryScavenMovement.h"

#include <algorithm>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// When the ball stops, it is destroyed and an entity from the "scaven" pool takes its place. Stop
// sets the scaven's position and size first, then whichever of its animation, movement, life and
// attack components exist, and finally runs one update on it.
DEFINE_TYPE(CFurryScavenMovement) {}

CFurryScavenMovement::~CFurryScavenMovement() = default;

bool CFurryScavenMovement::Stop() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& ball = *m_pOwner;
    ball.Destroy();
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr();
    CEntity* pScaven = pPools != nullptr ? pPools->TakeEntity(CRntString("scaven")) : nullptr;
    // An empty pool lets the ball go without a scaven.
    if (pScaven == nullptr) return true;
    const CVector3D vAt = ball.GetPosition();
    pScaven->SetPosition(false, vAt);
    pScaven->SetRadius(kScavenSize);
    pScaven->SetHeight(kScavenSize);
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pScaven)) {
        // Position and size are already set here. Another entity at that spot selects the dodge
        // instead of the normal ending action.
        const bool bBlocked = IsCollidingWithAnyEntity(*pScaven, vAt);
        pAnimation->SetAction(CRntString(bBlocked ? "lateraldodge" : "furryend"), true, false, true);
    }
    // Team state value 0 chooses the side: kLeftStateValue gives a negative speed, other values a
    // positive one.
    if (CMovementComponent* pMovement = CMovementComponent::From(pScaven->GetCachedComponent(E_CACHED_MOVEMENT)))
        pMovement->SetSpeed(CTeamManager::GetInstance()->GetStateValue(0) == kLeftStateValue ? -kScavenSpeed
                                                                                             : kScavenSpeed);
    if (CLifeComponent* pLife = CLifeComponent::Of(pScaven)) {
        pLife->SetMaxLife(kScavenLife);
        // Life is only ever lowered to kScavenLife; a scaven that has less keeps what it has.
        pLife->SetLife(std::min(pLife->GetCurrentLife(), kScavenLife), true);
    }
    if (CAIAttackComponent* pAttack = CAIAttackComponent::Of(pScaven)) {
        pAttack->m_fRageTime = kScavenRageTime;
        pAttack->m_bBandOverride = false;
        pAttack->m_bPositionExempt = true;
    }
    // Comes last, so that this first step of a thirtieth already works with all the values set
    // above.
    pScaven->Update(1.0f / 30.0f, false);
    return true;
}
