// CThrowerAttackComponent: taking, throwing and discarding a weapon entity.
#include "game/components/combat/enemy/ThrowerAttackComponent.h"

#include <cmath>

#include "base/math/Random.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/AttachTransform.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/hazards/WagonHunchbackLampMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::transform::CAttachTransform;

// Carries a weapon entity through an attack: animation events take it into the hand, then throw,
// lob or discard it. While held, the weapon's model hangs on an attach transform that follows a
// bone of the owner, and its entity sits at the origin with its movement disabled. Letting go
// first turns the model's world pose back into the entity's transform; a throw or lob then adds it
// to the owner's room and starts its movement. Held and thrown weapons are weak references, so
// either may vanish at any time and is tested before use.
DEFINE_TYPE(CThrowerAttackComponent) {}

namespace {

// How far below the target the floor of a throw onto the floor is searched.
constexpr float kFloorSearch = 100000.0f;

// The value is preset to the default, which stands when the key is missing. The readers below work
// the same way.
float FloatOf(CProps& params, const char* szKey, float fDefault) {
    float fValue = fDefault;
    params.GetFloat(CRntString(szKey), fValue, false);
    return fValue;
}

bool BoolOf(CProps& params, const char* szKey, bool bDefault) {
    bool bValue = bDefault;
    params.GetBool(CRntString(szKey), bValue, false);
    return bValue;
}

// "Entities To Damage": the faction mask of the entities the weapon damages.
int32_t DamageMaskOf(CProps& params) {
    int32_t iWhich = -1;
    if (!params.GetInt(CRntString("Entities To Damage"), iWhich, false)) return 7;
    switch (iWhich) {
        case 0: return 0;
        case 2: return 4;
        case 3: return 1;
        default: return 7;
    }
}

// The weapon's movement when it is a thrown weapon's, else null.
CThrowingWeaponMovement* ThrownMovementOf(CEntity* pWeapon) {
    return CThrowingWeaponMovement::From(pWeapon->GetComponent<CComponent>(CRntString("MOVEMENT")));
}

}  // namespace

CThrowerAttackComponent::~CThrowerAttackComponent() {
    // A transform found here implies that the engine exists, since the lookup returns null without
    // one, so the engine pointer needs no test of its own.
    if (GetAttachTransform() != nullptr) CEngine::GetInstancePtr()->DestroyItemById(m_uAttachTransformId);
}

// The transform is kept by id and looked up anew on each use, so one that the engine no longer has
// gives null instead of a dangling pointer. The kind test guards the cast.
CAttachTransform* CThrowerAttackComponent::GetAttachTransform() const {
    const CEngine* pEngine = CEngine::GetInstancePtr();
    if (m_uAttachTransformId == kNoAttachTransform || pEngine == nullptr) return nullptr;  // never made (no engine)
    engine::items::IItem* pItem = pEngine->FindItem(m_uAttachTransformId);
    if (pItem == nullptr || pItem->GetKind() != CAttachTransform::kKind) return nullptr;
    return static_cast<CAttachTransform*>(pItem);
}

// Builds the chain owner's model, attach transform, weapon's model. The transform is made on the
// first hold and reused later with a new bone name and new offsets.
void CThrowerAttackComponent::HangOnBone(CEntity& weapon, CProps& params, const CRntString& sBone) {
    CAttachTransform* pAttach = GetAttachTransform();
    if (pAttach == nullptr) {
        // Without an engine to make it, the weapon stays where it was made.
        CEngine* pEngine = CEngine::GetInstancePtr();
        pAttach = pEngine != nullptr ? pEngine->CreateAttachTransform() : nullptr;
        if (pAttach == nullptr) return;  // see above
        // Storing the id lets later holds find this transform again and the destructor destroy it.
        m_uAttachTransformId = pAttach->GetId();
        pEngine->AddItemToSceneSlot(pAttach, 0);
    }
    pAttach->SetNodeName(sBone.CStr());
    const CModelUpdaterComponent* pOwnModel = CModelUpdaterComponent::Of(m_pOwner);
    if (pOwnModel == nullptr || pOwnModel->GetModel() == nullptr) return;  // no model yet: hung on its next hold
    pAttach->SetPosition(CVector3D(FloatOf(params, "Bone Position Offset X", 0.0f),
                                   FloatOf(params, "Bone Position Offset Y", 0.0f),
                                   FloatOf(params, "Bone Position Offset Z", 0.0f)));
    pAttach->SetRotation(CVector3D(FloatOf(params, "Bone Angle Offset X", 0.0f),
                                   FloatOf(params, "Bone Angle Offset Y", 0.0f),
                                   FloatOf(params, "Bone Angle Offset Z", 0.0f)));
    pAttach->AttachTo(pOwnModel->GetModel());
    const CModelUpdaterComponent* pWeaponModel = CModelUpdaterComponent::Of(&weapon);
    if (pWeaponModel == nullptr || pWeaponModel->GetModel() == nullptr)
        return;  // a weapon without a model hangs nowhere
    // The weapon's model is placed from its entity: at the origin it sits on the bone.
    weapon.SetPosition(false, CVector3D());
    weapon.SetDirection(CVector3D());
    pWeaponModel->GetModel()->SetPosition(CVector3D());
    pWeaponModel->GetModel()->SetRotation(CVector3D());
    pWeaponModel->GetModel()->AttachTo(pAttach);
}

// The reverse of HangOnBone, and the step before a weapon is thrown, lobbed or discarded. Until it
// has run, the entity's position is the origin and not the hand.
void CThrowerAttackComponent::TakeOffBone(CEntity& weapon) {
    const CModelUpdaterComponent* pWeaponModel = CModelUpdaterComponent::Of(&weapon);
    engine::items::model::CSkeletalModel* pModel = pWeaponModel != nullptr ? pWeaponModel->GetModel() : nullptr;
    CAttachTransform* pAttach = GetAttachTransform();
    if (pModel == nullptr || pAttach == nullptr) return;  // never hung on the bone
    // The transform and the weapon brought up to date on the bone.
    if (pAttach->GetSceneItem() != nullptr) pAttach->GetSceneItem()->Update(0.0f);
    CVector3D vPosition;
    CVector3D vRotation;
    // World position and rotation must be read before the detach, because they depend on the
    // parent. Stored on the entity afterwards, they keep the weapon where the hand had it.
    pModel->GetWorldPosition(vPosition);
    pModel->GetWorldRotation(vRotation);
    pModel->DetachFromParent();
    weapon.StoreTransform(vPosition, vRotation);
}

// Out of the hand the weapon is an entity of the room of its own: it flies
// only as the room updates it.
void CThrowerAttackComponent::JoinOwnersScenario(CEntity& weapon) const {
    if (CScenario* pScenario = m_pOwner->GetScenario()) pScenario->AddEntity(&weapon);
}

void CThrowerAttackComponent::OnReturnToPool() {
    CAttackComponent::OnReturnToPool();
    // The weapon may have died on its own since the throw; the weak reference then gives null and
    // there is nothing to destroy.
    if (CEntity* pThrown = m_LastThrown.Get()) pThrown->Destroy();
    m_LastThrown.Reset();
}

void CThrowerAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // The base class sees each event first, including the four handled here.
    CAttackComponent::OnCallback(iCallbackId, params);
    switch (iCallbackId) {
        case kEventThrow: ThrowWeapon(params); break;
        case kEventDiscard: DiscardWeapon(); break;
        case kEventTake: TakeWeapon(params); break;
        case kEventLob: LobWeapon(); break;
        default: break;
    }
}

void CThrowerAttackComponent::TakeWeapon(CProps& params) {
    // One weapon at a time: a second take event is ignored while the first weapon lives. A held
    // weapon that died reads as null and can be replaced.
    if (m_HeldWeapon.Get() != nullptr) return;
    CRntString sBone;
    CRntString sClass;
    params.GetString(CRntString("Bone"), sBone, false);
    params.GetString(CRntString("CharClass"), sClass, false);
    if (sBone.IsEmpty() || sClass.IsEmpty()) return;
    // Registered with the game, whose entity update flies it once thrown.
    CEntity* pWeapon =
        CCharClassManager::GetInstance()->CreateEntity(sClass, CRntString("weapon"), true, true, false, false);
    if (pWeapon == nullptr) return;  // the class is not loaded: nothing in hand
    const CFactionComponent* pOwnFaction = CFactionComponent::Of(m_pOwner);
    // The weapon takes over the owner's faction, but only when both have a faction component;
    // otherwise it keeps that of its class.
    if (CFactionComponent* pFaction = CFactionComponent::Of(pWeapon); pFaction != nullptr && pOwnFaction != nullptr)
        pFaction->SetFaction(pOwnFaction->GetFactionName());
    if (CThrowingWeaponMovement* pMovement = ThrownMovementOf(pWeapon)) {
        pMovement->SetOwner(m_pOwner);
        // Disabled so that the movement does not pull the weapon out of the hand. ThrowWeapon
        // enables it again.
        pMovement->SetEnabled(false);
    }
    HangOnBone(*pWeapon, params, sBone);
    m_HeldWeapon.Assign(pWeapon->GetWeakRefTarget());
}

void CThrowerAttackComponent::DiscardWeapon() {
    if (CEntity* pWeapon = m_HeldWeapon.Get()) {
        // Taken off first so that the model is no longer a child of the attach transform when its
        // entity is destroyed.
        TakeOffBone(*pWeapon);
        pWeapon->Destroy();
    }
    m_HeldWeapon.Reset();
}

// Keeps a destination at least kClearance from the weapon along x, pushed out on the side where it
// already lies. A destination exactly level with the weapon goes to the smaller x: with the weapon
// at 500 and the destination at 500 the result is 500 - kClearance. Anything farther off is
// returned unchanged.
float CThrowerAttackComponent::ClearDestinationX(float fWeaponX, float fDestinationX) {
    const float fGap = fWeaponX - fDestinationX;
    if (fGap >= 0.0f && fGap < kClearance) return fWeaponX - kClearance;
    if (fGap > -kClearance && fGap <= 0.0f) return fWeaponX + kClearance;
    return fDestinationX;
}

// The launch itself needs a target and a thrown weapon's movement. Without either the weapon still
// leaves the hand and joins the room.
void CThrowerAttackComponent::ThrowWeapon(CProps& params) {
    CEntity* pWeapon = m_HeldWeapon.Get();
    if (pWeapon == nullptr) return;  // no weapon held, or it died
    TakeOffBone(*pWeapon);
    JoinOwnersScenario(*pWeapon);
    // Read only after TakeOffBone, which has just replaced the origin with the weapon's place in
    // the hand.
    const CVector3D vStart = pWeapon->GetPosition();
    const CVector3D vRotation = pWeapon->GetDirection();
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    CThrowingWeaponMovement* pMovement = ThrownMovementOf(pWeapon);
    if (pTarget != nullptr && pMovement != nullptr) {
        pMovement->m_uTargetFactions = uint32_t(DamageMaskOf(params));
        // Starts from the movement's own record, so whatever FillDamageInfo does not set keeps the
        // weapon's values.
        CLifeComponent::SDamageInfo damage = pMovement->m_DamageInfo;
        FillDamageInfo(damage, false, ParseDamageParams(params));
        pMovement->m_DamageInfo = damage;
        pMovement->m_bBoxCollision = BoolOf(params, "DamageWithBox", false);
        CVector3D vDestination = pTarget->GetPosition();
        if (BoolOf(params, "Destination On Floor", false)) vDestination = FloorBelow(vDestination);
        const float fOffset = FloatOf(params, "Destination Offset X", 0.0f);
        // The offset goes to either side at random. With a target at x 300 and an offset of 50 the
        // weapon aims at 350 or 250; an offset of 0 changes nothing.
        vDestination.x += base::math::RandomRange(0.0f, 1.0f) > 0.5f ? fOffset : -fOffset;
        // Must follow the random offset, which could bring the destination back too near the
        // weapon.
        vDestination.x = ClearDestinationX(vStart.x, vDestination.x);
        const CVector3D vVelocity = ComputeBallisticVelocity(
            vStart, vDestination, FloatOf(params, "Throwing Angle", 0.78f), pMovement->m_vGravity.y, false);
        const CVector3D vSpin(FloatOf(params, "Spin Factor X", 0.0f), FloatOf(params, "Spin Factor Y", 0.0f),
                              FloatOf(params, "Spin Factor Z", 0.0f));
        // One step at launch.
        const float fStep = GetLastElapsedTime();
        // The weapon is moved on by the last frame's time at once. At 600 units a second and a
        // frame of 1/60 second it starts 10 units along its path, turned by the same share of its
        // spin.
        pWeapon->StoreTransform(vStart + vVelocity * fStep, vRotation + vSpin * fStep);
        pMovement->SetEnabled(true);
        pMovement->m_fMass = FloatOf(params, "Mass", 50.0f);
        pMovement->m_fLifeTime = FloatOf(params, "Time To Live", 0.0f);
        pMovement->m_bOrientToFlight = BoolOf(params, "Rotate To Direction", false);
        // Forces left in the movement would bend the path, which was computed from gravity alone.
        pMovement->m_lForces.Clear();
        pMovement->m_vSpin = vSpin;
        pMovement->m_bSettleRotation = BoolOf(params, "Reposition On End", true);
        pMovement->m_bBounce = BoolOf(params, "Rebound Enabled", true);
        int32_t iBounces = 5;
        params.GetInt(CRntString("Rebound Max Number"), iBounces, false);
        pMovement->m_iMaxFloorBounces = iBounces;
        pMovement->m_fRestitution = FloatOf(params, "Rebound Restitution", 0.5f);
        pMovement->m_vVelocity = vVelocity;
        pMovement->m_bHitEntities = !BoolOf(params, "IgnoreCollisionWithEntities", false);
        pMovement->SetInstigator(m_pOwner);
        // Comes after StoreTransform, so the approach is measured from the advanced position and
        // not from the hand.
        pMovement->SetTargetWithApproach(pTarget, pWeapon->GetPosition(), vDestination);
    }
    // From here the weapon is tracked as thrown, which lets OnReturnToPool destroy it. Only the
    // latest throw is remembered.
    m_LastThrown.Assign(pWeapon->GetWeakRefTarget());
    m_HeldWeapon.Reset();
}

// Casts a segment straight down and returns the point where it meets a floor. Without a room or a
// floor below, the given point comes back unchanged, so callers always have a usable destination.
CVector3D CThrowerAttackComponent::FloorBelow(const CVector3D& vPoint) const {
    const CScenario* pScenario = m_pOwner->GetScenario();
    CVector3D vFloor;
    if (pScenario != nullptr &&
        pScenario->SegmentTestFloor(vPoint, vPoint - CVector3D(0.0f, kFloorSearch, 0.0f), m_pOwner->GetScenarioMask(),
                                    CEntity::kFloorNormalThreshold, &vFloor, nullptr) != nullptr)
        return vFloor;
    return vPoint;
}

// Unlike ThrowWeapon it reads no event parameters: the damage, mass and spin are fixed here. It
// hands the lamp's movement a finished launch record with a flight time and a control point
// instead of a velocity.
void CThrowerAttackComponent::LobWeapon() {
    CEntity* pWeapon = m_HeldWeapon.Get();
    if (pWeapon == nullptr) return;  // no weapon held, or it died
    TakeOffBone(*pWeapon);
    JoinOwnersScenario(*pWeapon);
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    CWagonHunchbackLampMovement* pLamp =
        CWagonHunchbackLampMovement::From(pWeapon->GetComponent<CComponent>(CRntString("MOVEMENT")));
    if (pTarget != nullptr && pLamp != nullptr) {
        const CVector3D vStart = pWeapon->GetPosition();
        SThrownWeaponLaunch launch;
        launch.m_iDamageMask = 1;
        launch.m_Damage.m_fDamage = 20.0f;
        launch.m_Damage.m_iStrength = 2;
        launch.m_Damage.m_bUnbreakable = true;
        launch.m_bDamageWithBox = false;
        CVector3D vDestination = FloorBelow(pTarget->GetPosition());
        // Done before the flight time and the control point are worked out, since both depend on
        // the final destination.
        vDestination.x = ClearDestinationX(vStart.x, vDestination.x);
        // The time is that of the straight line at kLobSpeed, although the path is arched: 600
        // units take 600 / kLobSpeed seconds.
        launch.m_fFlightTime = (vDestination - vStart).Length() / kLobSpeed;
        // The middle of the path, raised by kLobHeight. From (0, 200) to (600, 0) the middle is
        // (300, 100), so the control point lies at (300, 100 + kLobHeight).
        launch.m_vControlPoint = (vStart + vDestination) * 0.5f + CVector3D(0.0f, kLobHeight, 0.0f);
        CVector3D vRotation = pWeapon->GetDirection();
        // Only the rotation gets a step at launch; the position stays at the start, because the
        // flight is described from m_vStart.
        vRotation.x += kLobSpin * GetLastElapsedTime();
        pWeapon->StoreTransform(vStart, vRotation);
        launch.m_fMass = 50.0f;
        // Half a second more than the flight, so the lifetime does not run out before the weapon
        // arrives.
        launch.m_fTimeToLive = launch.m_fFlightTime + 0.5f;
        launch.m_bRotateToDirection = false;
        launch.m_vSpin = CVector3D(kLobSpin, 0.0f, 0.0f);
        launch.m_bRepositionOnEnd = true;
        launch.m_bReboundEnabled = false;
        launch.m_iReboundMaxNumber = 0;
        launch.m_bCollideWithEntities = false;
        launch.m_pInstigator = m_pOwner;
        launch.m_pTarget = pTarget;
        launch.m_vDestination = vDestination;
        launch.m_vStart = vStart;
        pLamp->Lob(launch);
    }
    m_LastThrown.Assign(pWeapon->GetWeakRefTarget());
    m_HeldWeapon.Reset();
}

// Finds the launch speed that carries a body at the given angle, in radians, through the target
// under the vertical acceleration. The angle and the speed are both held within limits, so a
// target beyond reach gets the nearest allowed speed and the throw falls short or goes long.
CVector3D CThrowerAttackComponent::ComputeBallisticVelocity(const CVector3D& vStart, const CVector3D& vTarget,
                                                            float fAngle, float fVerticalAcceleration,
                                                            bool bDepthAim) const {
    CVector3D vToward = vTarget - vStart;
    const float fLength = vToward.Length();
    // With start and target at the same point the vector stays zero, which avoids a division by
    // zero.
    if (fLength > 0.0f) vToward = vToward * (1.0f / fLength);
    const float fYaw = m_pOwner != nullptr ? m_pOwner->GetDirection().y : 0.0f;
    // A clear facing decides the side even when the target is behind the owner. Otherwise the
    // target's side decides, and a target straight above or below counts as the negative x side.
    const float fSide = fYaw > kFacingYaw ? 1.0f : (fYaw < -kFacingYaw ? -1.0f : vToward.x);
    const float fTheta = std::fmin(std::fmax(fAngle, kMinAngle), kMaxAngle);
    const float fDx = std::fabs(vTarget.x - vStart.x);
    const float fDy = vTarget.y - vStart.y;
    const float fCos = std::cos(fTheta);
    float fSpeed = kMaxSpeed;  // a zero denominator takes the upper limit
    if (fDy != 0.0f) {
        // The projectile equation solved for speed. With a distance of 400, a drop of 100, an
        // acceleration of 1000 and 45 degrees, the denominator is -500 and the speed the root of
        // 320000, about 566. The absolute value makes the signs of the acceleration and the
        // denominator irrelevant, and it also keeps the root real for a target above the line of
        // the throw.
        const float fDenominator = 2.0f * fCos * fCos * (fDy - fDx * std::tan(fTheta));
        if (fDenominator != 0.0f) fSpeed = std::sqrt(std::fabs(fVerticalAcceleration * fDx * fDx / fDenominator));
    } else {
        // The level case of the same equation: a distance of 400 with an acceleration of 1000 at
        // 45 degrees gives the root of 400000, about 632.
        const float fSin2 = std::sin(2.0f * fTheta);
        if (fSin2 != 0.0f) fSpeed = std::sqrt(std::fabs(fVerticalAcceleration * fDx / fSin2));
    }
    fSpeed = fSpeed <= kMinSpeed ? kMinSpeed : (fSpeed >= kMaxSpeed ? kMaxSpeed : fSpeed);
    float fDepth = 0.0f;
    if (bDepthAim) {
        fDepth = std::atan2(vToward.x, vToward.z);
        if (!(fSide > 0.0f)) fDepth = -fDepth;
    }
    CVector3D vDirection(fSide > 0.0f ? fCos : -fCos, std::sin(fTheta), fDepth);
    const float fDirectionLength = vDirection.Length();
    // Without depth aim the direction already has length 1. A depth part makes it longer, and the
    // division brings the velocity back to exactly fSpeed.
    return vDirection * (fSpeed / fDirectionLength);
}
