// The two energy pick-up switches that only scripts change: the automatic
// energy recovery (off at start; while on, the magic regenerates and enemies
// drop no energy) and the pick-up distance of the energy orbs (-1 at start:
// every orb homes in). "AutoRecoverEnergy" flips the recovery and puts the
// distance back to -1; "AutoPickUpEnergy" stores the distance and turns the
// recovery off. Main thread only.
#pragma once

namespace energy_pickup {

// The script function "AutoRecoverEnergy".
void AutoRecoverEnergy();
// The script function "AutoPickUpEnergy" (distance).
void AutoPickUpEnergy(float fDistance);
bool IsAutoRecoverEnergy();
float GetPickUpDistance();
// Both switches as at start (a new game, and the tests).
void ResetSwitches();

}  // namespace energy_pickup
