// CMovementComponent: its data, lifecycle, sibling binding and the small queries.
#include "game/components/movement/motion/MovementComponent.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CMovementComponent) {}

CMovementComponent::CMovementComponent() : m_vMoveDirection(1.0f, 0.0f, 0.0f), m_vFacingDirection(1.0f, 0.0f, 0.0f) {}

CMovementComponent::~CMovementComponent() = default;

bool CMovementComponent::Initialize() { return true; }
bool CMovementComponent::BindSiblings() { return true; }
void CMovementComponent::PreBeginPlay() {}
void CMovementComponent::BeginPlay() {}
void CMovementComponent::Reset() {}
void CMovementComponent::OnEnterScenario(CScenario*) {}
void CMovementComponent::OnLeaveScenario(CScenario*) { m_pFloorPolygon = nullptr; }
void CMovementComponent::Update(float fStep) { CComponent::Update(fStep); }
void CMovementComponent::SetVisible(bool) {}
void CMovementComponent::DebugDraw() {}

void CMovementComponent::UpdateFloating(float) {}
bool CMovementComponent::IgnoresPlatforms() const { return false; }
void CMovementComponent::Move(CVector3D&, float) {}
void CMovementComponent::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float) { vOut = vFrom; }
bool CMovementComponent::IsGravityAllowed() const { return m_bGravityEnabled; }
void CMovementComponent::AttachToPlatformByName(CScenarioPoly*) {}
float CMovementComponent::GetMaxSpeed() const { return 3.4028235e38f; }
void CMovementComponent::ConstrainToRail(CVector3D&) {}
void CMovementComponent::ProjectToFloor(CVector3D& vOut, const CVector3D& vFrom, float, bool&) { vOut = vFrom; }
void CMovementComponent::SnapToFloor(bool, float) {}
void CMovementComponent::PlaceAt(const CVector3D&, const char*) {}
void CMovementComponent::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    if (pFacing != nullptr) m_vFacingDirection = *pFacing;
    if (pSpeed != nullptr) m_fSpeed = *pSpeed;
}
void CMovementComponent::ResetState(bool) {}
void CMovementComponent::SetPlatform(CComponent*) {}
void CMovementComponent::SetUsingSmartObject(bool bUsing) { m_bUsingSmartObject = bUsing; }

bool CMovementComponent::IgnoresFloorCollision() const { return false; }
bool CMovementComponent::IgnoresWallCollision() const { return m_bIgnoreCollisionOverride; }
bool CMovementComponent::IgnoresSameDirectionWallCollision() const { return false; }
bool CMovementComponent::IgnoresCeilingCollision() const { return false; }
bool CMovementComponent::IsAnimFlying() const { return false; }
bool CMovementComponent::IsOnRope() const { return false; }

void CMovementComponent::SetImpulseVelocity(const CVector3D& vImpulse) {
    m_vImpulseVelocity = vImpulse;
    if (vImpulse.y > 0.0f) m_bAirborne = true;
}
void CMovementComponent::SetVelocity(const CVector3D& vVelocity) { m_vFrameVelocity = vVelocity; }
void CMovementComponent::SetLauncher(CEntity*) {}
bool CMovementComponent::IsHalted() const { return m_bGhost; }
bool CMovementComponent::FacesOppositeTo(const CRntString&) const { return false; }
bool CMovementComponent::IsInFrontOf(const CRntString&) const { return false; }
bool CMovementComponent::IsBeyondX(float, float) const { return false; }
bool CMovementComponent::IsGrabActive() const { return false; }
float CMovementComponent::GetFloorDistanceBelow(const CVector3D&, float) const { return kNoFloorDistance; }
bool CMovementComponent::IsSpaceFree(const CVector3D&) const { return true; }
float CMovementComponent::GetTimeStepOrDefault(const CComponent& component) {
    return component.GetUpdatePeriod() > 0.0f ? component.GetUpdatePeriod() : kDefaultTimeStep;
}
CVector3D CMovementComponent::TriangleCentre(const CScenarioPoly&) { return CVector3D(); }

bool CMovementComponent::ProbeFloor(CVector3D&, const CVector3D&, float) { return false; }
void CMovementComponent::UpdateGhost(float) {}
void CMovementComponent::SelectExtraZDepth(float, float, float) {}
void CMovementComponent::DetachFromPlatform(bool) {}
CComponent* CMovementComponent::FindWaterTriggerAtPoint(const CVector3D&) const { return nullptr; }
void CMovementComponent::IsInWater(CComponent*) const {}

CComponent* CMovementComponent::GetSibling(ESibling eWhich) const {
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}
CAnimationComponent* CMovementComponent::GetAnimation() const {
    return static_cast<CAnimationComponent*>(GetSibling(E_SIBLING_ANIMATION));
}
float CMovementComponent::GetFloorOffset() const { return 0.0f; }
CComponent* CMovementComponent::GetPlatform() const { return static_cast<CComponent*>(m_Platform.Get()); }
CComponent* CMovementComponent::GetPreviousPlatform() const {
    return static_cast<CComponent*>(m_PreviousPlatform.Get());
}
CEntity* CMovementComponent::GetLauncher() const { return m_Launcher.Get(); }

bool CMovementComponent::ReadAnimFlag(const CRntString&, const CRntString&, bool bDefault, bool) const {
    return bDefault;
}
bool CMovementComponent::HasEventNow(const CRntString&) const { return false; }
bool CMovementComponent::RequestAction(const char*, bool) { return false; }
