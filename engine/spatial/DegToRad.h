// Degrees and radians with the scene graph's own factor.
#pragma once

namespace engine::spatial {

// pi / 180 in single precision.
constexpr float kDegToRad = 0.017453292f;
// Its reciprocal in single precision: 57.29578.
constexpr float kRadToDeg = 1.0f / kDegToRad;

// degrees x pi / 180.
constexpr float DegToRad(float fDegrees) { return fDegrees * kDegToRad; }

}  // namespace engine::spatial
