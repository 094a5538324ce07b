// The energy pick-up switches.
#include "game/components/combat/magic/EnergyPickUp.h"

namespace energy_pickup {

namespace {

// Every setter here writes both switches, so automatic recovery is never left on together with a
// custom pick-up distance.
constexpr float kNoPickUpDistance = -1.0f;

bool g_bAutoRecover = false;
float g_fPickUpDistance = kNoPickUpDistance;

}  // namespace

void AutoRecoverEnergy() {
    g_fPickUpDistance = kNoPickUpDistance;
    // Flipping back off does not restore an earlier distance; it stays at -1.
    g_bAutoRecover = !g_bAutoRecover;
}

void AutoPickUpEnergy(float fDistance) {
    g_fPickUpDistance = fDistance;
    g_bAutoRecover = false;
}

bool IsAutoRecoverEnergy() { return g_bAutoRecover; }

float GetPickUpDistance() { return g_fPickUpDistance; }

void ResetSwitches() {
    g_bAutoRecover = false;
    g_fPickUpDistance = kNoPickUpDistance;
}

}  // namespace energy_pickup
