// Degrees to radians with the scene graph's own factor.
#pragma once

namespace engine::spatial {

// degrees x 0.017453292.
constexpr float DegToRad(float fDegrees) { return fDegrees * 0.017453292f; }

}  // namespace engine::spatial
