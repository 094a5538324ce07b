// CEntityCollisionComponent: its siblings, its message, and the resolution of
// a move against the other entities with its pushes.
#include "game/components/movement/collision/EntityCollisionComponent.h"

#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// Rows are indexed by ESibling and must keep the enum's order. A row left out would still compile
// and leave null names at the end of the table for BindSiblings to use.
constexpr SSiblingKey kSiblingKeys[CEntityCollisionComponent::E_SIBLING_COUNT] = {
    {"ANIMATION", "CAnimationComponent"},
    {"MOVEMENT", "CMovementComponent"},
    {"INTERPOLATION", "CInterpolationComponent"},
    {"MODELUPDATER", "CModelUpdaterComponent"},
    {"FACTION", "CFactionComponent"},
    {"GRAB", "CGrabComponent"},
};

CEntity* Player() { return IEntityRegistry::Get().GetPlayer(); }

// The game manager's list of the entities resolved this frame; null without a game manager.
CGameManager::TEntityList* CollidedThisFrame() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? &pManager->GetCollidedThisFrame() : nullptr;
}

// Without a game manager there is no list, and no entity counts as collided.
bool HasCollidedThisFrame(CEntity* pEntity) {
    const CGameManager::TEntityList* pList = CollidedThisFrame();
    return pList != nullptr && pList->Contains(pEntity);
}

void MarkCollidedThisFrame(CEntity* pEntity) {
    if (CGameManager::TEntityList* pList = CollidedThisFrame()) pList->PushBack(pEntity);
}

CMovementComponent* MovementOf(const CEntity& entity) {
    return CMovementComponent::From(entity.GetCachedComponent(E_CACHED_MOVEMENT));
}

bool IsGrabEnabled(const CEntity& entity) {
    CComponent* pGrab = entity.GetCachedComponent(E_CACHED_GRAB);
    return pGrab != nullptr && pGrab->IsEnabled();
}

// Lanes apply to every entity but the player while its attack is under way.
bool LanesApply(CEntity& entity) {
    // The attacking player ignores lanes, so it can collide with entities at any depth offset.
    if (&entity != Player()) return true;
    const CAttackComponent* pAttack = CAttackComponent::Of(&entity);
    return pAttack == nullptr || !pAttack->IsAttackRunning();
}

// Exactly the separation already counts as far: offsets 0 and 2 never meet, 0 and 1.5 do.
bool OnFarLanes(const CMovementComponent& a, const CMovementComponent& b) {
    return std::fabs(a.GetExtraDepth() - b.GetExtraDepth()) >= CEntityCollisionComponent::kLaneSeparation;
}

// The direction with its Z dropped, normalised.
CVector3D Flattened(const CVector3D& vDirection) {
    // A direction of (0.6, 0, 0.8) becomes (1, 0, 0). One that points purely along Z has no length
    // left and gives the zero vector instead of a division by zero.
    CVector3D v(vDirection.x, vDirection.y, 0.0f);
    const float fLength = v.Length();
    return fLength > 0.0f ? v / fLength : CVector3D();
}

// True when the movement's sphere at the target touches the scenario (the filtered
// sweep unless flying or airborne).
bool SweepHits(const CEntity& entity, const CMovementComponent& movement, const CVector3D& vTarget) {
    const CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario nothing is in the way
    // Both ends are raised by the vertical offset that EntityCapsuleAt also adds, so the sphere
    // travels at the height of the capsule's centre.
    const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
    const CVector3D vFrom = entity.GetPosition() + vRaise;
    const CVector3D vTo = vTarget + vRaise;
    CVector3D vContact, vNormal;
    if (movement.IsAnimFlying() || movement.IsAirborne()) {
        return pScenario->SweepSphere(vFrom, vTo, entity.GetRadius(), entity.GetScenarioMask(), &vContact, &vNormal) !=
               nullptr;
    }
    return pScenario->SweepSphereFiltered(vFrom, vTo, entity.GetRadius(), entity.GetScenarioMask(),
                                          CMovementComponent::kWallSweepThreshold, &vContact, &vNormal) != nullptr;
}

// An entity without a life component reports 0, which differs from kLifeStateDead, so it can still
// be pushed in a chain.
int32_t LifeStateOf(const CEntity& entity) {
    const CLifeComponent* pLife = CLifeComponent::From(entity.GetCachedComponent(E_CACHED_LIFE));
    return pLife != nullptr ? pLife->GetLifeState() : 0;
}

void NotifyBumps(CEntity& owner, CEntity& other, const CVector3D& vCandidate) {
    CEntity* pPlayer = Player();
    CAIComponent* pOwnerAI = CAIComponent::From(owner.GetCachedComponent(E_CACHED_AI));
    CAIComponent* pOtherAI = CAIComponent::From(other.GetCachedComponent(E_CACHED_AI));
    // Only AI-driven entities carry an AI component; the candidate position is the mover's.
    (void)vCandidate;
    // When the player is one of the pair, only the other entity's AI is told, through OnBumped.
    // OnEntityCollision is kept for pairs without the player.
    if (&owner == pPlayer) {
        if (pOtherAI != nullptr) pOtherAI->OnBumped();
    } else if (&other == pPlayer) {
        if (pOwnerAI != nullptr) pOwnerAI->OnBumped();
    } else {
        if (pOwnerAI != nullptr) pOwnerAI->OnEntityCollision(&owner);
        if (pOtherAI != nullptr) pOtherAI->OnEntityCollision(&owner);
    }
}

}  // namespace

DEFINE_TYPE(CEntityCollisionComponent) {}

CEntityCollisionComponent::CEntityCollisionComponent() = default;

// The weak references drop their records themselves.
CEntityCollisionComponent::~CEntityCollisionComponent() = default;

// A missing component and a disabled one both give null, so callers use this as the test for
// whether an entity takes part in collisions at all.
CEntityCollisionComponent* CEntityCollisionComponent::EnabledOf(const CEntity& entity) {
    CEntityCollisionComponent* pCollision = From(entity.GetCachedComponent(E_CACHED_ENTITY_COLLISION));
    return pCollision != nullptr && pCollision->IsEnabled() ? pCollision : nullptr;
}

bool CEntityCollisionComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
        // References that are still alive are kept. A dead one reads null and is looked up again,
        // so the method can be called repeatedly.
        if (m_Siblings[i].Get() != nullptr) continue;
        CComponent* pSibling =
            m_pOwner->GetComponentOfClass(CRntString(kSiblingKeys[i].m_pKey), kSiblingKeys[i].m_pClass);
        m_Siblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CComponent* CEntityCollisionComponent::GetSibling(ESibling eWhich) const {
    PROJECT_ASSERT(eWhich >= 0 && eWhich < E_SIBLING_COUNT);
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}

CMovementComponent* CEntityCollisionComponent::GetMovement() const {
    return CMovementComponent::From(GetSibling(E_SIBLING_MOVEMENT));
}

int32_t CEntityCollisionComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr || std::strcmp(pName, "IsCollidingWithAnyEntity") != 0) return CComponent::OnMessage(message);
    // The answer is written back into the message's own parameters; if nothing could be written
    // the message counts as failed.
    const uint32_t uWritten = message.m_Parameters.WriteFormat("b", IsOverlappingAnyEntity(*this) ? 1 : 0);
    return uWritten > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
}

// Tests the owner where it stands and moves nobody. Lanes and grabs are not considered, and an
// entity without a movement component still counts, whereas ResolveMovement skips it.
bool CEntityCollisionComponent::IsOverlappingAnyEntity(CEntityCollisionComponent& component) {
    CEntity* pOwner = component.GetOwner();
    if (pOwner == nullptr || pOwner->GetScenario() == nullptr) return false;  // no owner, or outside a scenario
    const SCapsule own = EntityCapsuleAt(*pOwner, pOwner->GetPosition());
    for (CEntity* pOther : pOwner->GetScenario()->GetEntities()) {
        if (pOther == pOwner || pOther == nullptr || EnabledOf(*pOther) == nullptr) continue;
        const CMovementComponent* pMovement = MovementOf(*pOther);
        if (pMovement != nullptr && pMovement->IsHalted()) continue;
        if (ComputeCapsuleOverlap(own, EntityCapsuleAt(*pOther, pOther->GetPosition()), nullptr, nullptr)) return true;
    }
    return false;
}

bool CEntityCollisionComponent::ResolveMovement(CEntityCollisionComponent& component, const CVector3D& vCandidate) {
    CEntity* pOwner = component.GetOwner();
    PROJECT_ASSERT(pOwner != nullptr);
    CMovementComponent* pMovement = component.GetMovement();
    // A disabled, halted or grabbing owner is not resolved; false lets the caller's candidate
    // stand.
    if (!component.IsEnabled() || (pMovement != nullptr && pMovement->IsHalted()) || IsGrabEnabled(*pOwner))
        return false;
    CScenario* pScenario = pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario there is nobody to meet

    const bool bLanes = LanesApply(*pOwner);
    // The capsule is built once at the candidate, since pushing others out of the way does not
    // change where the owner wants to go.
    const SCapsule own = EntityCapsuleAt(*pOwner, vCandidate);
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == pOwner || pOther == nullptr || IsGrabEnabled(*pOther)) continue;
        CEntityCollisionComponent* pOtherCollision = EnabledOf(*pOther);
        const CMovementComponent* pOtherMovement = MovementOf(*pOther);
        if (pOtherCollision == nullptr || pOtherMovement == nullptr || pOtherMovement->IsHalted()) continue;
        if (bLanes && pMovement != nullptr && OnFarLanes(*pMovement, *pOtherMovement)) continue;

        float fDistance = 0.0f;
        CVector3D vDirection;
        // The owner's capsule comes first, so the direction points from the owner to the other.
        // The push below moves the other along it and the step back moves the owner against it.
        if (!ComputeCapsuleOverlap(own, EntityCapsuleAt(*pOther, pOther->GetPosition()), &fDistance, &vDirection))
            continue;
        vDirection = Flattened(vDirection);
        // Sent before the once-a-frame check, so the AIs hear of the contact even when the move is
        // then refused.
        NotifyBumps(*pOwner, *pOther, vCandidate);

        // The owner is marked at its first overlap, so this also catches a second overlap within
        // the same call. It then stays at its present position, even if the first entity was
        // pushed away.
        if (HasCollidedThisFrame(pOwner)) {
            component.m_vResolvedPosition = pOwner->GetPosition();
            PlaceEntitySmoothly(*pOwner, component.m_vResolvedPosition);
            return true;
        }
        MarkCollidedThisFrame(pOwner);

        bool bForced = false;
        if (pOwner == Player()) {
            if (CPlayerMovement* pPlayerMovement = CPlayerMovement::From(pMovement)) {
                // With 0.7 seconds of wall contact the push is only forced; with 2.5 seconds the
                // player also gets the downward impulse, which makes it count as falling in
                // ResolveEntityCollisions.
                bForced = pPlayerMovement->m_fWallContactAirTime > kForcePushAirTime;
                if (pPlayerMovement->m_fWallContactAirTime > kThrowDownAirTime)
                    pPlayerMovement->SetImpulseVelocity(CVector3D(0.0f, kThrowDownImpulse, 0.0f));
            }
        }
        // A successful push leaves the candidate as it is, and the loop goes on to the remaining
        // entities.
        if (ResolveEntityCollisions(*pOtherCollision, pOwner, fDistance, vDirection, bForced)) continue;

        // Blocked: the owner steps back out of the other.
        const float fPenetration = (pOwner->GetRadius() + pOther->GetRadius()) - (component.m_fPushMargin + fDistance);
        const CVector3D vNew = vCandidate - vDirection * fPenetration;
        const bool bHit = pMovement != nullptr && SweepHits(*pOwner, *pMovement, vNew);
        // If the scenario blocks the step back, the owner keeps its present position.
        component.m_vResolvedPosition = bHit ? pOwner->GetPosition() : vNew;
        PlaceEntitySmoothly(*pOwner, component.m_vResolvedPosition);
        return true;
    }
    // Nobody was met, or whoever was met has been pushed away. m_vResolvedPosition has not been
    // set by this call, so it is only meaningful after true.
    return false;
}

// Runs a series of refusals, then moves the entity only if it passes them all. It calls itself for
// an entity met at the new position, with the pushed entity as the new pusher, and one refusal in
// the chain makes the calls above it fail too.
bool CEntityCollisionComponent::ResolveEntityCollisions(CEntityCollisionComponent& component, CEntity* pPusher,
                                                        float fDistance, const CVector3D& vDirection, bool bForced) {
    if (pPusher == nullptr) return true;  // nobody pushes
    CEntity* pPushed = component.GetOwner();
    PROJECT_ASSERT(pPushed != nullptr);
    CMovementComponent* pMovement = MovementOf(*pPushed);
    if (pMovement == nullptr) return false;  // the class may not give the entity this component
    // An animation whose action name contains "electrify", or that has a "Pushability" event on
    // the current frame, holds the entity in place.
    if (const CAnimationComponent* pAnim = pMovement->GetAnimation()) {
        if (pAnim->CurrentActionNameContains("electrify")) return false;
        if (pAnim->HasEventAt(CRntString("Pushability"), pAnim->GetCurrentFrame())) return false;
    }
    CEntity* pPlayer = Player();
    if (pPushed == pPlayer && pMovement->IsStomping()) return false;

    const CRntString* pPusherClass = pPusher->GetCharClassName();
    // A pusher of this class forces its pushes, whatever the caller passed.
    if (pPusherClass != nullptr && *pPusherClass == CRntString("morvane")) {
        bForced = true;
    } else if (!bForced) {
        // Only a falling player lets the push through.
        const CMovementComponent* pPlayerMovement = pPlayer != nullptr ? MovementOf(*pPlayer) : nullptr;
        // The player's impulse is read whoever the pusher is, and it must be strictly downward: 0
        // refuses the push.
        if (pPlayerMovement == nullptr || !(pPlayerMovement->GetImpulseVelocity().y < 0.0f)) return false;
    }

    // Radii 40 and 30 at distance 50 with margin 5 give a push of 25. Along a horizontal direction
    // the axes end up 75 apart, which is the radii plus the margin.
    const float fPush = (pPushed->GetRadius() + pPusher->GetRadius()) - fDistance + component.m_fPushMargin;
    CVector3D vNew = pPushed->GetPosition() + vDirection * fPush;
    // Comes before the sweep and the chain so that both work with the point it leaves in vNew.
    pMovement->ConstrainToRail(vNew);
    if (SweepHits(*pPushed, *pMovement, vNew)) return false;

    // The chain: whoever the pushed entity now meets is pushed on in turn.
    CScenario* pScenario = pPushed->GetScenario();
    const bool bLanes = LanesApply(*pPushed);
    if (pScenario != nullptr) {
        const SCapsule pushed = EntityCapsuleAt(*pPushed, vNew);
        for (CEntity* pOther : pScenario->GetEntities()) {
            // The pusher is left out, since it is the one being made room for and would otherwise
            // be pushed straight back.
            if (pOther == pPushed || pOther == pPusher || pOther == nullptr) continue;
            if (LifeStateOf(*pOther) == kLifeStateDead || IsGrabEnabled(*pOther)) continue;
            CEntityCollisionComponent* pOtherCollision = EnabledOf(*pOther);
            const CMovementComponent* pOtherMovement = MovementOf(*pOther);
            if (pOtherCollision == nullptr || pOtherMovement == nullptr) continue;
            if (bLanes) {
                if (OnFarLanes(*pMovement, *pOtherMovement)) continue;
                // Set before the overlap test: an entity that passes the lane test is enough to
                // force the rest of this push, both the chained calls and the floor search below.
                bForced = true;
            }
            float fChainDistance = 0.0f;
            CVector3D vChainDirection;
            if (!ComputeCapsuleOverlap(pushed, EntityCapsuleAt(*pOther, pOther->GetPosition()), &fChainDistance,
                                       &vChainDirection))
                continue;
            // The mark is set at the first entity met, so meeting a second one refuses the push.
            // This also ends a chain that comes back to an entity already marked.
            if (HasCollidedThisFrame(pPushed)) return false;
            MarkCollidedThisFrame(pPushed);
            // The recursion places the entity further along before this one, which moves only once
            // the way is free.
            if (!ResolveEntityCollisions(*pOtherCollision, pPushed, fChainDistance, Flattened(vChainDirection),
                                         bForced))
                return false;
        }
    }

    if (!pMovement->IsAnimFlying() && !pMovement->IsAirborne()) {
        bool bFound = false;
        CVector3D vFloor;
        // An entity on the ground must find a floor, within 1000 when forced and 200 otherwise,
        // and takes its height. Flying and airborne ones skip this and keep the height of vNew.
        pMovement->ProjectToFloor(vFloor, pPushed->GetPosition(), bForced ? kForcedFloorReach : kFloorReach, bFound);
        if (!bFound) return false;
        vNew.y = vFloor.y;
    }
    // Tested last because vNew only now has its final height.
    if (!IsScenarioPathClear(vNew, pPushed->GetPosition(), *pPushed, nullptr)) return false;

    // This call places its own entity only here, after the last check that can refuse.
    component.m_vResolvedPosition = vNew;
    PlaceEntitySmoothly(*pPushed, vNew);
    return true;
}
