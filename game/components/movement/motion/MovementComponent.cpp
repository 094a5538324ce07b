// CMovementComponent: its data, lifecycle, sibling binding, the animation-flag
// queries and the small operations other components call.
#include "game/components/movement/motion/MovementComponent.h"

#include <cmath>
#include <cstring>

#include "base/log/Assert.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace movement_names;

namespace {

// Keys and class names of the nine siblings, in binding order.
struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// Row i must describe enumerator i of ESibling, because BindSiblings stores what row i finds in
// m_Siblings[i]. The accessors cast a slot without a type check, so a swapped row would make
// GetAnimation treat some other component as a CAnimationComponent.
constexpr SSiblingKey kSiblingKeys[CMovementComponent::E_SIBLING_COUNT] = {
    {"ANIMATION", "CAnimationComponent"},
    {"INTERPOLATION", "CInterpolationComponent"},
    {"MODELUPDATER", "CModelUpdaterComponent"},
    {"ENTITYCOLLISION", "CEntityCollisionComponent"},
    {"GRAB", "CGrabComponent"},
    {"SMARTOBJECTUSER", "CSmartObjectUserComponent"},
    {"LIFE", "CLifeComponent"},
    {"SCENARIOCOLLISION", "CScenarioCollisionComponent"},
    {"ATTACK", "CAttackComponent"},
};

}  // namespace

DEFINE_TYPE(CMovementComponent) {}

// Both directions start at +X rather than zero: a facing X of 0 counts as no side, so
// FacesOppositeTo and IsBeyondX would answer false until something set a facing.
CMovementComponent::CMovementComponent() : m_vMoveDirection(1.0f, 0.0f, 0.0f), m_vFacingDirection(1.0f, 0.0f, 0.0f) {}

// The weak references drop their records themselves.
CMovementComponent::~CMovementComponent() = default;

bool CMovementComponent::Initialize() {
    const float fRadius = m_pOwner != nullptr ? m_pOwner->GetRadius() : 0.0f;
    // The speed at which the entity covers its own radius in one update: a radius of 50 and a
    // period of 0.05 give 1000 units per second. The test on the period also keeps the division
    // away from zero.
    m_fTunnellingSpeed = m_fUpdatePeriod > 0.0f ? fRadius / m_fUpdatePeriod : kNoTunnellingSpeed;
    return true;
}

bool CMovementComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
        // A live reference is kept, so binding can run again at any time and looks up only the
        // slots that are empty or whose component has died.
        if (m_Siblings[i].Get() != nullptr) continue;
        CComponent* pSibling =
            m_pOwner->GetComponentOfClass(CRntString(kSiblingKeys[i].m_pKey), kSiblingKeys[i].m_pClass);
        // A sibling the entity lacks is no failure: its slot reads null, and code that uses
        // GetSibling or GetAnimation has to test for that.
        m_Siblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CMovementComponent::PreBeginPlay() {}

void CMovementComponent::BeginPlay() {}

void CMovementComponent::Reset() {
    // ResetState is virtual, so a mover's override runs here too. The walking factor is restored
    // separately because ResetState leaves it alone, and a caller of ResetState by itself keeps
    // the factor and the lane.
    ResetState(true);
    m_fWalkingSpeedFactor = 1.0f;
    SelectExtraZDepth(m_fLaneStart, m_fLaneEnd, m_fLaneStep);
}

void CMovementComponent::OnEnterScenario(CScenario* /*pScenario*/) {}

void CMovementComponent::OnLeaveScenario(CScenario* /*pScenario*/) { m_pFloorPolygon = nullptr; }

void CMovementComponent::SetVisible(bool /*bVisible*/) {}

void CMovementComponent::DebugDraw() {}

bool CMovementComponent::IgnoresPlatforms() const {
    // An entity without a character class plays no animation events.
    if (m_pOwner->GetCharClass<CTypedObject>() == nullptr) return false;
    // The presence of the event at the current frame is the whole answer; unlike the collision
    // queries, no flag inside it is read.
    return HasEventNow(kIgnorePlatforms);
}

bool CMovementComponent::IsGravityAllowed() const {
    // The component's own switch comes first: once gravity is disabled, no animation flag can
    // allow it again. With the switch on, gravity holds unless the animation says otherwise, as
    // the default passed below is true.
    if (!m_bGravityEnabled) return false;
    return ReadAnimFlag(kAnimControl, kAllowGravity, true, true);
}

// The largest finite float, so a mover without a limit of its own passes a comparison or clamp
// with its speed unchanged.
float CMovementComponent::GetMaxSpeed() const { return 3.4028235e38f; }

// Ghost state, ridden platform, floor polygon, directions and lane survive this call; only motion
// in progress is dropped. The argument is ignored here and exists for overrides.
void CMovementComponent::ResetState(bool /*bFlag*/) {
    m_fSpeed = 0.0f;
    m_vImpulseVelocity = CVector3D();
    m_vFrameVelocity = CVector3D();
    m_bAirborne = false;
    m_bUsingSmartObject = false;
}

// ---- Animation-flag queries

bool CMovementComponent::IgnoresFloorCollision() const {
    return ReadAnimFlag(kIgnoreCollision, kIgnoreFloorCollision, false, true);
}

bool CMovementComponent::IgnoresWallCollision() const {
    // The override is tested before the animation, so it also holds for an entity that has no
    // animation or class. It affects walls only; the floor and ceiling queries do not look at it.
    if (m_bIgnoreCollisionOverride) return true;
    return ReadAnimFlag(kIgnoreCollision, kIgnoreWallCollision, false, true);
}

bool CMovementComponent::IgnoresSameDirectionWallCollision() const {
    return ReadAnimFlag(kIgnoreCollision, kIgnoreSameDirectionWallCollision, false, true);
}

bool CMovementComponent::IgnoresCeilingCollision() const {
    return ReadAnimFlag(kIgnoreCollision, kIgnoreCeilingCollision, false, true);
}

bool CMovementComponent::IsAnimFlying() const { return ReadAnimFlag(kAnimControl, kIsFlying, false, false); }

bool CMovementComponent::IsOnRope() const {
    const CAnimationComponent* pAnim = GetAnimation();
    // The prefix is lowered before the comparison, so "Rope" and "ROPE" match, but a longer prefix
    // such as "rope_long" does not.
    return pAnim != nullptr && CRntString::ToLower(pAnim->m_sPrefix.CStr()) == CRntString("rope");
}

bool CMovementComponent::ReadAnimFlag(const CRntString& sTrack, const CRntString& sFlag, bool bDefault,
                                      bool bNeedsClass) const {
    // Without an animation, or a character class where the flag needs one, the default holds.
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return bDefault;  // the class may not give the entity this component
    if (bNeedsClass && m_pOwner->GetCharClass<CTypedObject>() == nullptr)
        return bDefault;  // an entity may have no class
    bool bValue = bDefault;
    // A failed read returns bDefault itself rather than bValue, so the answer does not depend on
    // what the call left in the variable.
    if (!pAnim->GetEventBool(sTrack, sFlag, pAnim->GetCurrentFrame(), bValue)) return bDefault;
    return bValue;
}

bool CMovementComponent::HasEventNow(const CRntString& sTrack) const {
    const CAnimationComponent* pAnim = GetAnimation();
    return pAnim != nullptr && pAnim->HasEventAt(sTrack, pAnim->GetCurrentFrame());
}

bool CMovementComponent::RequestAction(const char* pName, bool bForce) {
    CAnimationComponent* pAnim = GetAnimation();
    // Success is judged by the non-null result of SetAction; a missing animation sibling counts as
    // a refused request.
    return pAnim != nullptr && pAnim->SetAction(CRntString(pName), bForce, false, true) != nullptr;
}

// ---- Other operations

void CMovementComponent::SetImpulseVelocity(const CVector3D& vImpulse) {
    m_vImpulseVelocity = vImpulse;
    // Only an upward impulse changes the state. A zero or negative Y leaves m_bAirborne as it was,
    // so this call can start a flight but cannot end one.
    if (vImpulse.y > 0.0f) m_bAirborne = true;
}

void CMovementComponent::SetVelocity(const CVector3D& vVelocity) {
    m_vFrameVelocity = vVelocity;
    m_fFrameSpeed = vVelocity.Length();
}

void CMovementComponent::SetLauncher(CEntity* pLauncher) {
    // The reference is replaced before the null test, so passing null still clears the old
    // launcher.
    m_Launcher.Assign(pLauncher != nullptr ? pLauncher->GetWeakRefTarget() : nullptr);
    // Null clears the launcher.
    if (pLauncher == nullptr) return;
    CComponent* pPlayerMovement = pLauncher->GetCachedComponent(E_CACHED_PLAYER_MOVEMENT);
    // The cached component may be another kind of movement, and the type test must precede the
    // cast. Only a player's movement is told of the launched entity; any other launcher is just
    // remembered here.
    if (CTypedObject::IsA(pPlayerMovement, CPlayerMovement::GetStaticType())) {
        static_cast<CPlayerMovement*>(pPlayerMovement)->AddLaunchedEntity(m_pOwner);
    }
}

bool CMovementComponent::IsHalted() const { return m_bGhost || (m_pOwner != nullptr && m_pOwner->IsFrozen()); }

namespace {

// The movement component of the named entity, or null.
CMovementComponent* MovementOf(const CRntString& sName, CEntity** ppEntity = nullptr) {
    CEntity* pEntity = IEntityRegistry::Get().FindEntity(sName);
    if (ppEntity != nullptr) *ppEntity = pEntity;
    return pEntity != nullptr ? pEntity->GetComponent<CMovementComponent>(CRntString("MOVEMENT")) : nullptr;
}

}  // namespace

bool CMovementComponent::FacesOppositeTo(const CRntString& sEntityName) const {
    const CMovementComponent* pOther = MovementOf(sEntityName);
    PROJECT_GUARD(pOther != nullptr, "movement", false);
    const float a = m_vFacingDirection.x, b = pOther->m_vFacingDirection.x;
    // Only the signs count, not the sizes: 0.5 against -0.2 is opposite, 0.5 against 0.2 is not.
    return (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f);
}

bool CMovementComponent::IsInFrontOf(const CRntString& sEntityName) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pOther = IEntityRegistry::Get().FindEntity(sEntityName);
    PROJECT_GUARD(pOther != nullptr, "movement", false);
    // The test uses the entity's actual yaw, not m_vFacingDirection, so during a turn it follows
    // the side the body still points to. A positive yaw looks toward +X; at a yaw of 0, or with
    // equal X, nothing is in front.
    const float fYaw = m_pOwner->GetDirection().y;
    const float fOwnX = m_pOwner->GetPosition().x, fOtherX = pOther->GetPosition().x;
    if (fYaw > 0.0f) return fOwnX < fOtherX;
    if (fYaw < 0.0f) return fOwnX > fOtherX;
    return false;
}

bool CMovementComponent::IsBeyondX(float fLimitX, float fMargin) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fYaw = m_pOwner->GetDirection().y, fX = m_pOwner->GetPosition().x;
    // Facing and yaw must agree, so the answer is false while a turn is under way. Facing +X at X
    // 100 with margin 20, a limit of 130 gives 120 < 130, true; facing -X, a limit of 70 gives 70
    // < 80, also true.
    if (m_vFacingDirection.x > 0.0f && fYaw > 0.0f) return fX + fMargin < fLimitX;
    if (m_vFacingDirection.x < 0.0f && fYaw < 0.0f) return fLimitX < fX - fMargin;
    return false;
}

bool CMovementComponent::IsGrabActive() const {
    const CComponent* pGrab = GetSibling(E_SIBLING_GRAB);
    return pGrab != nullptr && pGrab->IsEnabled();
}

float CMovementComponent::GetFloorDistanceBelow(const CVector3D& vPoint, float fLength) const {
    // Outside a scenario, or without a model updater, no floor is measured.
    CScenario* pScenario = m_pOwner->GetScenario();
    // The model updater takes no part in the measurement; its absence alone decides that there is
    // no distance to report.
    if (pScenario == nullptr || GetSibling(E_SIBLING_MODEL_UPDATER) == nullptr)
        return kNoFloorDistance;  // outside a scenario, or no model updater
    CVector3D vHit;
    const CVector3D vEnd(vPoint.x, vPoint.y - fLength, vPoint.z);
    if (pScenario->SegmentTestFloor(vPoint, vEnd, m_pOwner->GetScenarioMask(), kFloorNormalThreshold, &vHit, nullptr) ==
        nullptr) {
        return kNoFloorDistance;
    }
    // The segment runs straight down, so the difference in Y is the whole distance: a point at 50
    // over a floor at 20 gives 30.
    return vPoint.y - vHit.y;
}

bool CMovementComponent::IsSpaceFree(const CVector3D& vOffset) const {
    // Outside a scenario nothing blocks.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return true;  // outside a scenario
    // The entity's own radius and scenario mask are used, so the answer holds for this entity
    // only. The offset is relative to its current position, and a zero offset tests where it
    // stands.
    return pScenario->SphereTest(m_pOwner->GetPosition() + vOffset, m_pOwner->GetRadius(), m_pOwner->GetScenarioMask(),
                                 nullptr, nullptr) == nullptr;
}

float CMovementComponent::GetTimeStepOrDefault(const CComponent& component) {
    return component.GetUpdatePeriod() > 0.0f ? component.GetUpdatePeriod() : kDefaultTimeStep;
}

CVector3D CMovementComponent::TriangleCentre(const CScenarioPoly& polygon) {
    return (polygon.GetA() + polygon.GetB() + polygon.GetC()) * (1.0f / 3.0f);
}

// ---- Siblings and state

CComponent* CMovementComponent::GetSibling(ESibling eWhich) const {
    // The index is not range-checked, so E_SIBLING_COUNT must not be passed. The cast relies on
    // the slots holding components, which is what BindSiblings puts there.
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}

CAnimationComponent* CMovementComponent::GetAnimation() const {
    return static_cast<CAnimationComponent*>(GetSibling(E_SIBLING_ANIMATION));
}

CComponent* CMovementComponent::GetPlatform() const { return static_cast<CComponent*>(m_Platform.Get()); }

CComponent* CMovementComponent::GetPreviousPlatform() const {
    return static_cast<CComponent*>(m_PreviousPlatform.Get());
}

CEntity* CMovementComponent::GetLauncher() const { return m_Launcher.Get(); }
