// CMorvanePastAIComponent: the teleport, the cutters, the earthquakes and the explosions.
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/enemies/morvane/MorvaneTeleport.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/objects/hazards/MorvanePastExplosion.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Moves the owner by teleport and puts cutters, earthquakes and explosions into the level. A
// teleport passes its guards, asks for a destination behind the owner, then sets the action, the
// position and the ghost time in that order. The throws share one pattern: create an entity, work
// out its place from a model node or the floor under the target, then configure it through its own
// component. Cutters and earthquakes end up as weak references in lists of the component, while an
// explosion is started and let go. A missing target, class or entity ends a throw early and
// quietly.
constexpr float kFloorProbeDepth = 10000.0f;
constexpr float kFloorNormal = 0.1f;
// The teleport: the drop of a candidate without floor, the step per radius, the blend.
// The cutter: its height margins, speed and flight.
constexpr float kCutterMargin = 15.0f;
// Margin, raise and lift work together on the cutter's height above the floor. With a half height
// of 50, a low cutter ends at 50 - 15 + 5 = 40 and a raised one at 50 + 150 + 5 = 205.
constexpr float kCutterRaise = 150.0f;
constexpr float kCutterLift = 5.0f;
constexpr float kCutterDamage = 20.0f;
// Goes into the strength field of the damage record, the field the life component zeroes to
// suppress a reaction.
constexpr int32_t kCutterReaction = 2;
// A fixed kind for the cutter's record; the explosion is handed the current magic mode instead.
constexpr int32_t kCutterMagic = 1;
constexpr float kCutterDelay = 0.2f;
constexpr float kCutterSpeed = 1000.0f;
constexpr float kCutterMass = 50.0f;
constexpr int32_t kCutterBounces = 5;
constexpr float kCutterLifeTime = 6.0f;
// The earthquake stands this far below the floor under the target.
constexpr float kEarthquakeSink = 60.0f;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

// Dead entries are dropped before the new one is added, so the list does not keep growing with
// entities that are gone. The entity is dereferenced without a test, so callers check for null
// first. A repeated entity would be listed twice.
void CMorvanePastAIComponent::Track(TEntityList& list, CEntity* pEntity) {
    std::erase_if(list, [](const base::global::CWeakPtr<CEntity>& entry) { return entry.Get() == nullptr; });
    list.emplace_back(pEntity->GetWeakRefTarget());
}

// ---- Teleport

bool CMorvanePastAIComponent::FindTeleportDestination(float fDistance, CVector3D& vOut) {
    // More than a query: on success it also switches the interpolation to the eased mode, so call
    // it when the move will really follow. On failure the interpolation stays as it was and the
    // caller must not use the output.
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CMovementComponent* pMovement = GetMovement();
    const CVector3D vFacing = pMovement != nullptr ? pMovement->GetFacingDirection() : CVector3D();
    // In the air the search gets no model updater, on the floor it gets the owner's. An owner
    // without a movement component counts as being on the floor.
    const bool bAirborne = pMovement != nullptr && pMovement->IsAirborne();
    // The facing is negated, so the search goes backwards: facing +x, it looks toward -x.
    if (!morvane_teleport::FindDestination(*m_pOwner, vFacing * -1.0f, fDistance,
                                           bAirborne ? nullptr : GetModelUpdater(), vOut))
        return false;
    // Eased toward the new place: another mode is kept to return to after the blend.
    if (CInterpolationComponent* pInterpolation = GetInterpolation())
        pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, morvane_teleport::kBlendTime,
                                        morvane_teleport::kBlendRate);
    return true;
}

// Returns true once the owner has been moved. The guards come before the search because the search
// changes the interpolation, so a refusal for a reaction or a missing target leaves that
// untouched. The distance is handed to the search unchanged.
bool CMorvanePastAIComponent::Teleport(const CRntString& sFloorAction, const CRntString& sAirAction, float fDistance) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pReaction = GetReaction();
    // The type test must come before the cast, because the slot is held as a plain component. A
    // missing or different reaction component does not block the teleport.
    if (CTypedObject::IsA(pReaction, CReactionComponent::GetStaticType()) &&
        static_cast<CReactionComponent*>(pReaction)->IsReacting())
        return false;
    if (m_pOwner->GetCurrentTarget() == nullptr) return false;  // no target at the moment
    CVector3D vDestination;
    if (!FindTeleportDestination(fDistance, vDestination)) return false;
    CMovementComponent* pMovement = GetMovement();
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        // Read before the position changes, so the action suits the place he leaves, not the one
        // he reaches.
        const bool bAirborne = pMovement != nullptr && pMovement->IsAirborne();
        pAnimation->SetAction(bAirborne ? sAirAction : sFloorAction, false, false, true);
    }
    // The previous position is moved along with the current one, so the two agree and the jump
    // does not stand between them as a huge step.
    if (pMovement != nullptr) pMovement->m_vPreviousPosition = vDestination;
    m_pOwner->SetPosition(false, vDestination);
    if (pMovement != nullptr) pMovement->m_fGhostTime = kTeleportGhostTime;
    return true;
}

// ---- Cutters, earthquakes, explosions

void CMorvanePastAIComponent::ThrowCutter(const CRntString& sNode, bool bDownward) {
    // The height comes from the node, corrected against the floor, and the travel is purely along
    // x. The target and updater are tested before anything is created, so an early return leaves
    // no stray entity. The downward flag may be switched on along the way, and the effect and
    // dodge settings below depend on its final value.
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    if (pTarget == nullptr || pUpdater == nullptr) return;  // no target, or a component the class does not give
    CVector3D vAt;
    // An unknown node throws from the origin.
    if (!pUpdater->GetNodePosition(vAt, CStrId(sNode.CStr()))) vAt = CVector3D();
    CEntity* pCutter = CCharClassManager::GetInstance()->CreateEntity(CRntString(kCutterClass), CRntString(kCutterName),
                                                                      true, true, true, false);
    // A level without the cutter's class throws nothing.
    if (pCutter == nullptr) return;
    // Without a scenario the cutter is not added to one, and the node's height and the caller's
    // flag stay unchanged.
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) {
        pScenario->AddEntity(pCutter);
        const float fHalf = 0.5f * pCutter->GetDimensions().y;
        // Starts at the node itself, so if the probe writes no floor the distance below is zero
        // and the node's own height serves as the floor.
        CVector3D vFloor = vAt;
        pScenario->SegmentTestFloorAny(vAt, vAt - CVector3D(0.0f, kFloorProbeDepth, 0.0f), kFloorNormal, &vFloor,
                                       nullptr);
        const float fAbove = (vAt - vFloor).Length();
        // With a half height of 50 and the node 30 above the floor, 50 > 30 + 15 turns an upward
        // cutter into a downward one. At 100 above the floor it stays upward, but 115 < 200 lifts
        // it to 200. At 190 neither case applies and the node's height is kept. The lift of 5 is
        // then added in all three.
        if (bDownward || fHalf > fAbove + kCutterMargin) {
            // Too near the floor for an upward one: it runs along the floor.
            bDownward = true;
            vAt.y = vFloor.y + fHalf - kCutterMargin;
        } else if (fAbove + kCutterMargin < fHalf + kCutterRaise) {
            vAt.y = vFloor.y + fHalf + kCutterRaise;
        }
        vAt.y += kCutterLift;
        CComponent* pFX = pCutter->GetComponentByName("FX");
        if (CTypedObject::IsA(pFX, CFXComponent::GetStaticType())) {
            // The wave of the opposite variant is hidden. This has to follow the height choice,
            // which can turn an upward cutter into a downward one.
            engine::items::effect::IEffect* pWave =
                static_cast<CFXComponent*>(pFX)->FindEffect(bDownward ? "waveup" : "wavedown");
            if (pWave != nullptr) pWave->SetVisible(false);
        }
    }
    pCutter->SetPosition(false, vAt);
    // Subtracting from the zero vector negates each component of the owner's direction.
    pCutter->SetDirection(CVector3D() - m_pOwner->GetDirection());
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pCutter);
    // A cutter without this component is still placed and tracked, but gets no damage, speed or
    // life time here.
    if (pMovement != nullptr) {
        CLifeComponent::SDamageInfo& info = pMovement->m_DamageInfo;
        info.m_fDamage = kCutterDamage;
        info.m_iStrength = kCutterReaction;
        info.m_iMagicKind = kCutterMagic;
        info.m_bUnbreakable = true;
        info.m_bDodgeableOnAir = false;
        // Uses the corrected flag: a cutter forced down to the floor loses its floor dodge just
        // like one thrown downward on purpose.
        info.m_bDodgeableOnFloor = !bDownward;
        pMovement->m_fLaunchDelay = kCutterDelay;
        pMovement->m_vAcceleration = CVector3D(0.0f, 0.0f, 0.0f);
        const CMovementComponent* pOwnMovement = GetMovement();
        // The side is a plain sign, so the speed is exactly 1000 or -1000 however far the facing
        // is turned. A facing x of zero, or no movement component, gives -1.
        const float fSide = pOwnMovement != nullptr && pOwnMovement->GetFacingDirection().x > 0.0f ? 1.0f : -1.0f;
        pMovement->m_vVelocity = CVector3D(kCutterSpeed * fSide, 0.0f, 0.0f);
        pMovement->m_fMass = kCutterMass;
        pMovement->m_iMaxFloorBounces = kCutterBounces;
        // Spinning by a zero rate: the cutter keeps its direction.
        pMovement->m_bOrientToFlight = false;
        pMovement->m_vSpin = CVector3D(0.0f, 0.0f, 0.0f);
        pMovement->m_bBounce = false;
        pMovement->m_fLifeTime = kCutterLifeTime;
        pMovement->m_bDestroyOnEntityHit = true;
        pMovement->m_bDestroyOnAnyEntityHit = false;
        pMovement->m_bImpactEventOnlyOnLandedHit = true;
        pMovement->m_bDestroyOnScenarioHit = true;
        pMovement->m_bContinuousHits = true;
        pMovement->m_bBoxCollision = true;
        pMovement->SetOwner(m_pOwner);
        pMovement->SetInstigator(m_pOwner);
        pMovement->SetTarget(pTarget);
    }
    Track(m_Cutters, pCutter);
}

// The quake appears under the target's position at the moment of the call and gets no reference to
// the target, so later movement of the target does not enter here. Target and class are checked
// before creation, leaving nothing to undo on failure.
void CMorvanePastAIComponent::ThrowEarthquake() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    CVector3D vAt = pTarget->GetPosition();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kEarthquakeClass));
    if (pClass == nullptr) return;  // an entity may have no class
    CEntity* pQuake = pClasses->CreateEntityFromClass(true, CRntString(kEarthquakeClass), pClass, true, true, false);
    if (pQuake == nullptr) return;  // an exhausted pool
    if (const CScenario* pScenario = IEntityRegistry::Get().GetScenario())
        pScenario->SegmentTestFloorAny(vAt, vAt - CVector3D(0.0f, kFloorProbeDepth, 0.0f), kFloorNormal, &vAt, nullptr);
    // The low 15 bits give 0 to 32767, scaled to a turn from 0 to a full circle in radians. A draw
    // of 16384 gives about 0.5 and so a turn of about 3.14.
    const float fTurn = static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f * kTwoPi;
    // With the floor at height 100 the quake stands at 40. The walls are built after this, when
    // place and turn are already set.
    pQuake->SetPosition(false, vAt - CVector3D(0.0f, kEarthquakeSink, 0.0f));
    pQuake->SetDirection(CVector3D(0.0f, fTurn, 0.0f));
    if (CMorvanePastEarthquake* pComponent = CMorvanePastEarthquake::From(pQuake->GetComponentByName(kEarthquakeKey)))
        pComponent->BuildWalls();
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pQuake))
        pAnimation->SetAction(CRntString("erupt"), true, false, true);
    Track(m_Earthquakes, pQuake);
}

// Needs no target. Unlike the cutter, it still goes off without a model updater, then at the
// origin, as it does for an unknown node. The blast is not tracked, so the lists of this component
// cannot be used to find it later.
void CMorvanePastAIComponent::ThrowExplosion(const CRntString& sNode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kExplosionClass));
    if (pClass == nullptr) return;  // an entity may have no class
    CEntity* pBlast = pClasses->CreateEntityFromClass(true, CRntString(kExplosionClass), pClass, true, true, false);
    if (pBlast == nullptr) return;  // an exhausted pool
    CVector3D vAt;
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    if (pUpdater == nullptr || !pUpdater->GetNodePosition(vAt, CStrId(sNode.CStr()))) vAt = CVector3D();
    pBlast->SetPosition(false, vAt);
    pBlast->SetDirection(CVector3D(0.0f, 0.0f, 0.0f));
    // Started last, after the blast has been placed, with the magic mode as it stands now.
    if (CMorvanePastExplosion* pComponent = CMorvanePastExplosion::From(pBlast->GetComponentByName(kExplosionKey)))
        pComponent->Start(m_iMagicMode);
}
