// CIlvaroReactionComponent: the magic dodge of the vampire player.
#include "game/components/life/reactions/IlvaroReactionComponent.h"

#include <cmath>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns the dodge into a teleport that costs energy while the active power is kMagicDodgeMode, and
// otherwise hands over to the player's dodge. Dodge checks the air dodge, the running action and
// the interval, then FindDestination tries ever shorter ways through PathTest, which asks
// PlacementTest about the end point. Once a destination is found, the energy cost, the effects on
// passed entities and the triggers follow, and the owner is moved last. m_StoppingEnemy carries
// the entity that cut the way short from PathTest to the counter hit and to ApplyPassEffects.
DEFINE_TYPE(CIlvaroReactionComponent) {
    TYPE_VAR(m_fMagicDodgeDist, 'f', 600.0f);
    TYPE_VAR(m_fAirMagicDodgeDist, 'f', 600.0f);
    TYPE_VAR(m_fMagicDodgeConsumeToEnemies, 'f', 35.0f);
    TYPE_VAR(m_fMagicDodgeConsumeWall, 'f', 20.0f);
    TYPE_VAR(m_fGenericDodgeConsume, 'f', 10.0f);
    TYPE_VAR(m_fGenericLifeGainOnMagicDodge, 'f', 20.0f);
}

namespace {

constexpr float kFloorProbeDepth = 10000.0f;
constexpr float kMissDrop = 500.0f;
constexpr float kRadiusStep = 0.6f;
constexpr float kWallProbe = 1000.0f;
constexpr float kDuckingDrop = 50.0f;
constexpr float kDuckingRadiusFactor = 0.25f;
constexpr float kWallBackOff = 3.0f;
constexpr float kPushLimit = 100.0f;
constexpr float kBlendShare = 0.8f;
constexpr float kBlendSpeed = 9.0f;
constexpr int32_t kWallKind = 0x20;
constexpr float kStaggerAngle = 1.57f;
// The way is tested against walls: polygons whose |normal y| is below this (floors and
// ceilings along the way are the floor probe's).
constexpr float kWallNormal = 0.5f;

const CRntString kNotTrespassable("Not Tresspassable By Ilvaro");
const CRntString kFullyTrespassable("Fully Tresspassable By Ilvaro");
const CRntString kIgnoreWtf("Ignore WTF Anim");
const CRntString kAnimControl("Anim Control");
const CRntString kIsFlying("Is Flying");

void Bind(CEntity& owner, base::global::CWeakPtr<CTypedObject>& reference, const char* pKey) {
    // Still bound to a living sibling.
    if (reference.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    reference.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

CAIComponent* AIOf(const CEntity* pEntity) { return CAIComponent::Of(pEntity); }

// Whether the entity's AI refuses to be passed by a magic dodge.
bool IsStopper(const CEntity* pEntity) {
    CAIComponent* pAI = AIOf(pEntity);
    return pAI != nullptr && pAI->CanReceiveDodgeCounterAttack();
}

// The capsule of the entity at its place.
SCapsule CapsuleOf(const CEntity& entity) { return EntityCapsuleAt(entity, entity.GetPosition()); }

CVector3D AtHeight(const CVector3D& v, float fY) { return CVector3D(v.x, fY, v.z); }

}  // namespace

bool CIlvaroReactionComponent::BindSiblings() {
    // A failed base binding leaves the four references as they were. Once it succeeds the result
    // is true even if a sibling is missing, since the callers of the getters deal with null.
    if (!CPlayerReactionComponent::BindSiblings()) return false;
    Bind(*m_pOwner, m_Magic, "MAGIC");
    Bind(*m_pOwner, m_Interpolation, "INTERPOLATION");
    Bind(*m_pOwner, m_ModelUpdater, "MODELUPDATER");
    Bind(*m_pOwner, m_EntityCollision, "ENTITYCOLLISION");
    return true;
}

CModelUpdaterComponent* CIlvaroReactionComponent::GetModelUpdater() const {
    CTypedObject* p = m_ModelUpdater.Get();
    return CTypedObject::IsA(p, CModelUpdaterComponent::GetStaticType()) ? static_cast<CModelUpdaterComponent*>(p)
                                                                         : nullptr;
}

CInterpolationComponent* CIlvaroReactionComponent::GetInterpolation() const {
    return CInterpolationComponent::From(static_cast<CComponent*>(m_Interpolation.Get()));
}

CMagicComponent* CIlvaroReactionComponent::GetMagic() const {
    return CMagicComponent::From(static_cast<CComponent*>(m_Magic.Get()));
}

bool CIlvaroReactionComponent::IsMagicMode() const {
    const CMagicComponent* pMagic = GetMagic();
    // Without a magic component the player dodges as any player.
    return pMagic != nullptr && pMagic->GetActivePower() == kMagicDodgeMode;
}

bool CIlvaroReactionComponent::IsDucking() const {
    const CPlayerMovement* pMovement = CPlayerMovement::From(GetMovement());
    return pMovement != nullptr && pMovement->IsAnimDucking();
}

void CIlvaroReactionComponent::Consume(float fAmount) const {
    if (CMagicComponent* pMagic = GetMagic()) pMagic->ConsumeEnergy(fAmount, false);
}

bool CIlvaroReactionComponent::CanDodge(bool bForward) {
    if (!IsMagicMode()) return CPlayerReactionComponent::CanDodge(bForward);
    // The interval and the running action are tested in Dodge, not here, so Dodge may still return
    // false after a true answer. On the ground there is no further condition.
    return IsInAir() ? m_bAirDodgeAvailable : true;
}

bool CIlvaroReactionComponent::Dodge(bool bForward, bool bForce) {
    if (!IsMagicMode()) return CPlayerReactionComponent::Dodge(bForward, bForce);
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bInAir = IsInAir();
    if (bInAir && !m_bAirDodgeAvailable) return false;
    CAnimationComponent* pAnimation = GetAnimation();
    // The five action names FindDestination can set all contain "magicdodge", so this one test
    // covers the ducking, air and ground dodges.
    if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("magicdodge")) return false;
    const float fNow = base::global::GetGameTime();
    // Strictly greater: a dodge at 10.0 refuses the next until the clock has passed 10.25. A
    // ducking dodge stores 11.0 instead, so the next must wait until after 11.25.
    if (!(fNow - m_fLastMagicDodgeTime > kMagicDodgeInterval)) return false;
    if (bInAir) m_bAirDodgeAvailable = false;
    // Has to be written before FindDestination, which adds the ducking delay on top of it; written
    // afterwards, it would wipe that delay out.
    m_fLastMagicDodgeTime = fNow;

    const CVector3D vStart = m_pOwner->GetPosition();
    CVector3D vDestination;
    if (!FindDestination(bForward, vDestination)) return false;

    // Energy is asked for in three places: this fixed share, the share per passed entity and,
    // inside PathTest, the wall share. With the defaults a dodge past two entities that ends at a
    // passable wall asks for 10 + 70 + 20 = 100.
    Consume(m_fGenericDodgeConsume);
    // Runs before the owner is moved to the destination, since it picks the nearest enemy by the
    // owner's position.
    ApplyPassEffects(vDestination, vStart);
    TestTriggers(vStart, vDestination);
    if (CMovementComponent* pMovement = GetMovement()) {
        pMovement->PlaceAt(vDestination, nullptr);
        // Set to the same point as the new position, so that the leap does not show up as a
        // difference between the two.
        pMovement->m_vPreviousPosition = vDestination;
    }
    m_pOwner->SetPosition(false, vDestination);
    return true;
}

bool CIlvaroReactionComponent::FindDestination(bool bForward, CVector3D& vOut) {
    // Cleared once for the whole search. That is enough because PathTest assigns it only just
    // before returning true, which ends the loop.
    m_StoppingEnemy.Reset();
    CMovementComponent* pMovement = GetMovement();
    // The dodge moves along the movement's facing; without a movement there is none.
    if (pMovement == nullptr) return false;
    const bool bInAir = IsInAir();
    const bool bDucking = IsDucking();
    float fDistance = bDucking ? kDuckingDistance : (bInAir ? m_fAirMagicDodgeDist : m_fMagicDodgeDist);
    const float fSign = bForward ? 1.0f : -1.0f;
    const CVector3D vPosition = m_pOwner->GetPosition();
    const CVector3D vFacing = pMovement->GetFacingDirection();
    const CScenario* pScenario = m_pOwner->GetScenario();
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    const float fRadius = m_pOwner->GetRadius();
    // A radius of 0 would never shorten the way: one try then.
    const float fStep = fRadius > 0.0f ? kRadiusStep * fRadius : fDistance;
    bool bFound = false;
    do {
        CVector3D vCandidate = vPosition + vFacing * (fSign * fDistance);
        // In the air the candidate stays on the line of the facing. On the ground it is set on the
        // floor below, lifted by the model offset; with no floor within the probe it drops by 500
        // and PathTest judges that point.
        if (!bInAir && pUpdater != nullptr) {
            CVector3D vHit;
            const CVector3D vBelow(vCandidate.x, vCandidate.y - kFloorProbeDepth, vCandidate.z);
            if (pScenario != nullptr && pScenario->SegmentTestAll(vCandidate, vBelow, &vHit) != nullptr) {
                vCandidate.y = vHit.y + pUpdater->GetVerticalModelOffset();
            } else {
                vCandidate.y -= kMissDrop;
            }
        }
        // Each failed try shortens the way by 0.6 of the radius: with a distance of 600 and a
        // radius of 50 the tries are 600, 570, 540 and so on. The longest way that passes is
        // therefore the one taken.
        fDistance -= fStep;
        m_Pushed.clear();
        bFound = PathTest(vPosition, vCandidate, vOut);
    } while (!bFound && fDistance > 0.0f);
    if (!bFound) return false;

    // From here on the destination is settled, so the action, the ducking delay, the counter and
    // the blend cannot be triggered by a try that failed.
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        const char* pAction = bDucking   ? "duckmagicdodge"
                              : bForward ? (bInAir ? "airmagicdodgefront" : "magicdodgefront")
                                         : (bInAir ? "airmagicdodgeback" : "magicdodgeback");
        pAnimation->SetAction(CRntString(pAction), true, false, true);
    }
    if (bDucking) m_fLastMagicDodgeTime += kDuckingExtraDelay;
    if (bInAir && !bDucking) pMovement->SetDodging(true);
    CounterByStopper();
    // Comes after SetAction because the blend time is taken from the current action.
    BlendTeleport();
    return true;
}

void CIlvaroReactionComponent::CounterByStopper() {
    CEntity* pStopper = m_StoppingEnemy.Get();
    CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(m_pOwner);
    // Without the player's life component nothing happens here: the power is not switched off and
    // the script is not called.
    if (pStopper == nullptr || pLife == nullptr) return;  // no stopper near, or no life
    CLifeComponent::SDamageInfo info;
    info.m_fDamage = kCounterDamage;
    info.m_iStrength = kCounterStrength;
    info.m_bUnbreakable = true;
    info.m_bNoDamage = true;
    info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_ELECTRIC;
    info.m_pAttacker = pStopper;
    pLife->ReceiveHit(info);
    if (CMagicComponent* pMagic = GetMagic()) pMagic->DeactivatePower();
    // The hit may have ended the stopper; it is looked up again.
    pStopper = m_StoppingEnemy.Get();
    if (pStopper == nullptr) return;  // no stopper near
    CComponent* pScript = pStopper->GetCachedComponent(E_CACHED_SCRIPT);
    if (CTypedObject::IsA(pScript, CScriptComponent::GetStaticType()))
        static_cast<CScriptComponent*>(pScript)->CallNamespaceFunction(
            "OnMagicDodgeCounterAttack", "ss", pStopper->GetName().CStr(), m_pOwner->GetName().CStr());
}

void CIlvaroReactionComponent::BlendTeleport() {
    CInterpolationComponent* pInterpolation = GetInterpolation();
    if (pInterpolation == nullptr) return;  // the class may not give the entity this component
    const CAnimationComponent* pAnimation = GetAnimation();
    const CAction* pAction = pAnimation != nullptr ? pAnimation->GetCurrentAction() : nullptr;
    const float fLength = pAction != nullptr ? GetActionDuration(pAction) : 0.0f;
    // An ease already running is not noted as the previous type; otherwise a second dodge during
    // the blend would overwrite the type noted by the first.
    if (pInterpolation->m_iPositionType != CInterpolationComponent::E_TYPE_EASE)
        pInterpolation->m_iPreviousPositionType = pInterpolation->m_iPositionType;
    // An action length of 0.5 gives a blend of 0.4; without a current action the blend time is 0.
    pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, kBlendShare * fLength, kBlendSpeed);
}

// Returns true with vOut set, or false, which makes FindDestination try a shorter way. The
// accepted point need not be vTo: an entity that refuses to be passed or a passable wall replaces
// it, and an entity standing at the end pushes it further on.
bool CIlvaroReactionComponent::PathTest(const CVector3D& vFrom, const CVector3D& vTo, CVector3D& vOut) {
    const CScenario* pScenario = m_pOwner->GetScenario();
    CVector3D vDirection = vTo - vFrom;
    const float fLength = vDirection.Length();
    // A way of no length leads nowhere.
    if (!(fLength > 0.0f)) return false;
    vDirection = vDirection * (1.0f / fLength);
    const float fRadius = m_pOwner->GetRadius();
    const float fHeight = vFrom.y;

    // 1. The first entity met along the way that refuses to be passed.
    if (pScenario != nullptr) {
        CEntity* pFirst = nullptr;
        float fFirst = 0.0f;
        const float fStep = fRadius > 0.0f ? kRadiusStep * fRadius : fLength;
        for (float fAt = 0.0f; pFirst == nullptr; fAt += fStep) {
            // The last probe is held at the end of the way, so the end itself is tested: a length
            // of 100 with steps of 30 gives probes at 0, 30, 60, 90 and 100.
            const float fClamped = fAt < fLength ? fAt : fLength;
            const SCapsule probe = EntityCapsuleAt(*m_pOwner, vFrom + vDirection * fClamped);
            for (CEntity* pOther : pScenario->GetEntities()) {
                if (pOther == nullptr || pOther == m_pOwner || CEntityCollisionComponent::EnabledOf(*pOther) == nullptr)
                    continue;
                if (!ComputeCapsuleOverlap(probe, CapsuleOf(*pOther), nullptr, nullptr)) continue;
                const float fSquared = vFrom.SquaredDistance(pOther->GetPosition());
                // Several entities may touch the same probe; the one closest to the start counts,
                // whatever the order of the list. The outer loop then ends, since pFirst is set.
                if (pFirst == nullptr || fSquared < fFirst) {
                    pFirst = pOther;
                    fFirst = fSquared;
                }
            }
            if (fClamped >= fLength) break;
        }
        if (pFirst != nullptr && IsStopper(pFirst)) {
            vOut = AtHeight(pFirst->GetPosition() - vDirection * pFirst->GetRadius(), fHeight);
            m_StoppingEnemy.Assign(pFirst->GetWeakRefTarget());
            return true;
        }
    }

    // 2. The check point walks past every entity whose collision holds it.
    CVector3D vCheck = vTo;
    if (pScenario != nullptr) {
        bool bMoved = true;
        // Each entity is passed at most once, so the walk ends.
        std::vector<const CEntity*> passed;
        // A move can bring the point into an entity already looked at in this round, so the list
        // is gone through again until a round moves nothing.
        while (bMoved) {
            bMoved = false;
            for (CEntity* pOther : pScenario->GetEntities()) {
                if (pOther == nullptr || pOther == m_pOwner || CEntityCollisionComponent::EnabledOf(*pOther) == nullptr)
                    continue;
                bool bSeen = false;
                for (const CEntity* p : passed) bSeen |= p == pOther;
                if (bSeen) continue;
                if (!ComputeCapsuleOverlap(EntityCapsuleAt(*m_pOwner, vCheck), CapsuleOf(*pOther), nullptr, nullptr))
                    continue;
                const float fReach = fRadius + pOther->GetRadius();
                if (IsStopper(pOther)) {
                    vOut = AtHeight(pOther->GetPosition() - vDirection * fReach, fHeight);
                    m_StoppingEnemy.Assign(pOther->GetWeakRefTarget());
                    return true;
                }
                passed.push_back(pOther);
                // Moves on by both radii: 50 and 40 take the point 90 further, so a dodge may end
                // beyond its nominal distance.
                vCheck = vCheck + vDirection * fReach;
                bMoved = true;
            }
        }
    }

    // 3. The scenario along the way: the centre line lengthened by the radius, and two lines
    // beside it.
    if (pScenario == nullptr) return PlacementTest(vCheck) ? (vOut = vCheck, true) : false;
    const bool bDucking = IsDucking();
    // A ducking player is tested as a slimmer and lower body: a radius of 50 becomes 12.5, and the
    // lines run 50 lower.
    const float fSide = bDucking ? kDuckingRadiusFactor * fRadius : fRadius;
    const CVector3D vDrop(0.0f, bDucking ? -kDuckingDrop : 0.0f, 0.0f);
    // The direction turned by a right angle in the x-y plane: for a way along x, the side lines
    // run above and below the centre line.
    const CVector3D vPerpendicular(-vDirection.y, vDirection.x, 0.0f);
    const CVector3D vLengthen = vDirection * fSide;
    const CVector3D aStarts[3] = {vFrom - vLengthen + vDrop, vFrom + vPerpendicular * fSide + vDrop,
                                  vFrom - vPerpendicular * fSide + vDrop};
    const CVector3D aEnds[3] = {vCheck + vLengthen + vDrop, vCheck + vPerpendicular * fSide + vDrop,
                                vCheck - vPerpendicular * fSide + vDrop};
    CScenarioPoly* pWall = nullptr;
    CVector3D vWallHit;
    CVector3D vWallNormal;
    float fNearest = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
        CVector3D vHit;
        CVector3D vNormal;
        CScenarioPoly* pHit = pScenario->SegmentTestWallAny(aStarts[i], aEnds[i], kWallNormal, &vHit, &vNormal);
        if (pHit == nullptr) continue;
        const float fSquared = vFrom.SquaredDistance(vHit);
        // The hit nearest to the start counts, not the one of the first line, because the stop
        // point and the kind test below use this wall.
        if (pWall == nullptr || fSquared < fNearest) {
            pWall = pHit;
            vWallHit = vHit;
            vWallNormal = vNormal;
            fNearest = fSquared;
        }
    }

    // 4. No hit: the placement decides.
    if (pWall == nullptr) {
        if (!PlacementTest(vCheck)) return false;
        vOut = vCheck;
        return true;
    }
    // 5. A wall of the passable kind: the dodge ends in front of it, on the floor.
    if ((pWall->GetKind() & kWallKind) == 0) return false;
    CVector3D vStop = vWallHit - vWallNormal * (kWallBackOff * fRadius);
    if (CMovementComponent* pMovement = GetMovement()) {
        bool bFloor = false;
        CVector3D vFloor;
        pMovement->ProjectToFloor(vFloor, vStop, kWallProbe, bFloor);
        if (bFloor) vStop = vFloor;
    }
    // The order matters: PlacementTest may push an entity aside, so the scenario has to accept the
    // point first. Otherwise an entity could stay moved for a point that is then refused.
    if (pScenario->SphereTestAny(vStop, fRadius, nullptr) != nullptr || !PlacementTest(vStop)) return false;
    // Charged only once the point is accepted, so tries that were refused earlier in the search
    // add nothing to the cost.
    Consume(m_fMagicDodgeConsumeWall);
    vOut = vStop;
    return true;
}

// This test has a side effect: an entity pushed aside stays at its new place when the answer is
// true. PathTest therefore calls it last, when nothing after it can refuse the point.
bool CIlvaroReactionComponent::PlacementTest(const CVector3D& vPoint) {
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return true;  // nobody to stand in
    // This round is complete before the next begins, so that a refusing entity is found before any
    // other has been pushed. Its distance from the point plays no part.
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == nullptr || pOther == m_pOwner) continue;
        const CAnimationComponent* pAnimation = CAnimationComponent::Of(pOther);
        if (pAnimation != nullptr && pAnimation->HasEventAt(kNotTrespassable, pAnimation->GetCurrentFrame()))
            return false;
    }
    const SCapsule player = EntityCapsuleAt(*m_pOwner, vPoint);
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == nullptr || pOther == m_pOwner) continue;
        CEntityCollisionComponent* pCollision = CEntityCollisionComponent::EnabledOf(*pOther);
        if (pCollision == nullptr) continue;
        bool bPushed = false;
        for (const auto& pushed : m_Pushed) bPushed |= pushed.Get() == pOther;
        if (bPushed) continue;
        float fDistance = 0.0f;
        CVector3D vDirection;
        if (!ComputeCapsuleOverlap(player, CapsuleOf(*pOther), &fDistance, &vDirection)) continue;
        const CAnimationComponent* pAnimation = CAnimationComponent::Of(pOther);
        if (pAnimation != nullptr && pAnimation->HasEventAt(kFullyTrespassable, pAnimation->GetCurrentFrame()))
            return true;
        m_Pushed.emplace_back(pOther->GetWeakRefTarget());
        const CVector3D vBefore = pOther->GetPosition();
        const bool bDone =
            CEntityCollisionComponent::ResolveEntityCollisions(*pCollision, m_pOwner, fDistance, vDirection, true);
        // A push of 99 stands; one of 100 or more, or one that was not completed, is undone before
        // refusing, so a refused point leaves the entity where it stood.
        if (!bDone || (pOther->GetPosition() - vBefore).Length() >= kPushLimit) {
            pOther->SetPosition(false, vBefore);
            return false;
        }
        return true;
    }
    return true;
}

void CIlvaroReactionComponent::ApplyPassEffects(const CVector3D& vDestination, const CVector3D& vStart) {
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return;  // nobody to pass
    const float fDirectionX = vDestination.x >= vStart.x ? 1.0f : -1.0f;
    const float fLow = vStart.x < vDestination.x ? vStart.x : vDestination.x;
    const float fHigh = vStart.x < vDestination.x ? vDestination.x : vStart.x;
    std::vector<CEntity*> passed;
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == nullptr || pOther == m_pOwner) continue;
        const CVector3D v = pOther->GetPosition();
        if (v.x < fLow || v.x > fHigh) continue;
        // Only what stands across the way: its capsule reaches the height of the dodge.
        const SCapsule capsule = CapsuleOf(*pOther);
        // With a half height of 90 and a player height of 180, a capsule centre up to 270 above or
        // below the start still counts.
        if (std::fabs(capsule.m_vCentre.y - vStart.y) > capsule.m_fHalfHeight + m_pOwner->GetHeight()) continue;
        passed.push_back(pOther);
    }
    // Counts what stands across the way with or without life or AI; those filters come afterwards.
    Consume(static_cast<float>(passed.size()) * m_fMagicDodgeConsumeToEnemies);
    const CEntity* pStopper = m_StoppingEnemy.Get();
    CEntity* pNearest = nullptr;
    float fNearest = 0.0f;
    for (CEntity* pOther : passed) {
        if (pOther == pStopper) continue;
        const CLifeComponent* pLife = CLifeComponent::Of(pOther);
        if (pLife == nullptr || pLife->GetLifeState() != CLifeComponent::E_LIFE_ALIVE || AIOf(pOther) == nullptr)
            continue;
        const float fSquared = pOther->GetPosition().SquaredDistance(m_pOwner->GetPosition());
        // The nearest is noted before the "wtf" checks, so an enemy that cannot be staggered may
        // still give life.
        if (pNearest == nullptr || fSquared < fNearest) {
            pNearest = pOther;
            fNearest = fSquared;
        }
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pOther);
        const CRntString sWtf("wtf");
        if (pAnimation == nullptr || !pAnimation->HasAction(sWtf)) continue;
        const int32_t iFrame = pAnimation->GetCurrentFrame();
        if (pAnimation->HasEventAt(kIgnoreWtf, iFrame)) continue;
        bool bFlying = false;
        pAnimation->GetEventBool(kAnimControl, kIsFlying, iFrame, bFlying);
        // Turned to look the way the dodge goes, towards the side where the player comes out. The
        // entity's direction and the movement's facing are both set, so that they agree.
        pOther->SetDirection(CVector3D(0.0f, -kStaggerAngle * fDirectionX, 0.0f));
        if (CMovementComponent* pMovement = CMovementComponent::From(pOther->GetCachedComponent(E_CACHED_MOVEMENT)))
            pMovement->SetFacingDirection(CVector3D(fDirectionX, 0.0f, 0.0f));
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
        pAnimation->SetAction(CRntString(bFlying ? "airwtf" : "wtf"), true, false, true);
    }
    if (pNearest == nullptr) return;  // nobody near
    CLifeComponent* pPlayerLife = CLifeComponent::Of(m_pOwner);
    if (pPlayerLife == nullptr) return;  // a player without life gains none
    const CAIComponent* pAI = AIOf(pNearest);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    // A negative value means the enemy has no gain of its own: -1 leads to the generic 20, while
    // an own value of 0 gives 0.
    const float fOwn = pDefinition != nullptr ? pDefinition->m_fLifeGainOnIlvaroDodge : -1.0f;
    pPlayerLife->AddLife(fOwn >= 0.0f ? fOwn : m_fGenericLifeGainOnMagicDodge);
}

void CIlvaroReactionComponent::TestTriggers(const CVector3D& vStart, const CVector3D& vDestination) const {
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return;  // no triggers outside a scenario
    const float fRadius = m_pOwner->GetRadius();
    CVector3D vDirection = vDestination - vStart;
    const float fLength = vDirection.Length();
    // Without a radius or a way the points would not advance.
    if (!(fRadius > 0.0f) || !(fLength > 0.0f)) return;
    vDirection = vDirection * (1.0f / fLength);
    for (CEntity* pOther : pScenario->GetEntities()) {
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pOther);
        if (pTrigger == nullptr || !pTrigger->IsTriggerEnabled()) continue;
        // The points lie one radius apart from the start on: a way of 200 with a radius of 50 is
        // tested at 0, 50, 100 and 150.
        for (float fAt = 0.0f; fAt < fLength; fAt += fRadius)
            pTrigger->TestPoint(m_pOwner, vStart + vDirection * fAt, fRadius);
    }
}
