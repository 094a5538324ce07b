// CPlayerMovement: the per-frame dispatcher, the ground path and the services
// that run before the mode choice.
#include "game/components/movement/player/PlayerMovement.h"

using base::math::CVector3D;

void CPlayerMovement::Update(float fStep) { CMovementComponent::Update(fStep); }

void CPlayerMovement::UpdateGround(float /*fStep*/) {}

void CPlayerMovement::UpdateLauncherCarry(CVector3D& /*vPosition*/) {}

void CPlayerMovement::ProcessInputEvents() {}

void CPlayerMovement::UpdateTimers(float /*fStep*/) {}

void CPlayerMovement::UpdateCombatRelax() {}

void CPlayerMovement::CheckStuckFall(float /*fStep*/) {}

void CPlayerMovement::CheckDeathInAir() {}
