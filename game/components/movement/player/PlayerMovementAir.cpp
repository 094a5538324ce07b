// CPlayerMovement: Move, the jumps and falling. Stub bodies until the air
// operations are built: Move is the base one.
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementSeams.h"

using base::global::CRntString;
using base::math::CVector3D;

void CPlayerMovement::Move(CVector3D& vPosition, float fStep) { CMovementComponent::Move(vPosition, fStep); }

CComponent* CPlayerMovement::FindWaterSurfaceBelow(const CVector3D& /*vPoint*/, CVector3D& /*vOut*/) const {
    return nullptr;
}

void CPlayerMovement::SweepTriggersAlong(const CVector3D& /*vTarget*/, CEntity* /*pOwner*/) {}

void CPlayerMovement::StartJump() {}

void CPlayerMovement::UpdateJumpBoost(float /*fStep*/) {}

void CPlayerMovement::DoDoubleJump() {}

void CPlayerMovement::OnHeadBump(CVector3D& /*vPosition*/) {}

void CPlayerMovement::DropFromRope() {}

void CPlayerMovement::ClearAirState(bool /*bApplyPlatform*/) {}

float CPlayerMovement::GetGravity() const { return kGravity; }

void CPlayerMovement::CheckFallIntoVoid() {}

void CPlayerMovement::StartFallToVoid() {}

bool CPlayerMovement::LandFromHighFall(const CVector3D& /*vPoint*/, float /*fHeight*/) { return false; }

void CPlayerMovement::OnLanded(bool /*bAttachToFloor*/) {}

void CPlayerMovement::ApplyPolygonDamage(CScenarioPoly* /*pPolygon*/) {}

CRntString CPlayerMovement::GetFallEndAction() const { return CRntString("fallend"); }

void CPlayerMovement::ResetFallIfSlowFalling() {}

void CPlayerMovement::CheckCrushed(CVector3D& /*vPosition*/) {}

void InstallPlayerAirSeams() {}

void RemovePlayerAirSeams() {}
