// CPlayerMovement: locomotion input, edges and hanging. Stub bodies until the
// locomotion and hang operations are built: SetLocomotion is the base one.
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/movement/player/PlayerMovementSeams.h"

using base::math::CVector3D;

void CPlayerMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    CMovementComponent::SetLocomotion(pMoveDirection, pFacing, pSpeed);
}

void CPlayerMovement::UpdateGroundLocomotion(const CVector3D* /*pMoveDirection*/, const CVector3D* /*pFacing*/,
                                             const float* /*pSpeed*/) {}

void CPlayerMovement::SteerDive() {}

void CPlayerMovement::SteerSwim() {}

void CPlayerMovement::SteerFlying() {}

void CPlayerMovement::OnBlockHeld() {}

bool CPlayerMovement::IsRopeAhead() const { return false; }

bool CPlayerMovement::IsInFreeAir() const { return false; }

void CPlayerMovement::StopAndRelax() {}

void CPlayerMovement::ClearPrefixAndRelax() {}

bool CPlayerMovement::CheckEdgesOnGround(CVector3D& /*vPosition*/) { return false; }

bool CPlayerMovement::FindEdge(const CVector3D& /*vProbe*/, const CVector3D& /*vDirection*/, CVector3D& /*vEdgeTop*/,
                               CVector3D& /*vWallNormal*/, CVector3D& /*vHangPoint*/, CScenarioPoly*& /*pWall*/,
                               CScenarioPoly*& /*pTop*/) const {
    return false;
}

bool CPlayerMovement::FindEdgeBelow(const CVector3D& /*vPoint*/, CVector3D& /*vEdgeTop*/,
                                    CVector3D& /*vWallNormal*/) const {
    return false;
}

bool CPlayerMovement::TryGrabEdge(CVector3D& /*vPosition*/) { return false; }

void CPlayerMovement::TryHangFromEdge() {}

bool CPlayerMovement::IsWallAhead() const { return false; }

void CPlayerMovement::SetQuickHangPoint(CComponent* /*pPoint*/) {}

void CPlayerMovement::UpdateHang(CVector3D& /*vPosition*/) {}

void CPlayerMovement::UpdateQuickHang(CVector3D& /*vPosition*/) {}

void CPlayerMovement::MoveOnQuickHang() {}

void CPlayerMovement::HangClimb() {}

void CPlayerMovement::DropFromHang() {}

bool CPlayerMovement::CanPlayClimbAction(const char* /*pActionName*/) const { return false; }

void CPlayerMovement::OnJumpPressed() {}

void CPlayerMovement::OnJumpHeld(float /*fStep*/) {}

bool CPlayerMovement::IsAlignedUnderGrip() const { return false; }

void CPlayerMovement::TryStartSprint() {}

void InstallPlayerHangSeams() {}

void RemovePlayerHangSeams() {}
