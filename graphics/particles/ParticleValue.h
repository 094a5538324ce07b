// Component access to the three value types of particle attributes (float,
// CVector2D, CVector3D), so one modifier template serves all three.
#pragma once

#include <cstdint>

#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"

namespace qvapi::particle {

template <class T>
struct TParticleValue;

template <>
struct TParticleValue<float> {
    static constexpr uint32_t kComponents = 1;
    static float Get(const float& v, uint32_t) { return v; }
    static void Set(float& v, uint32_t, float f) { v = f; }
};

template <>
struct TParticleValue<base::math::CVector2D> {
    static constexpr uint32_t kComponents = 2;
    static float Get(const base::math::CVector2D& v, uint32_t i) { return i == 0 ? v.x : v.y; }
    static void Set(base::math::CVector2D& v, uint32_t i, float f) { (i == 0 ? v.x : v.y) = f; }
};

template <>
struct TParticleValue<base::math::CVector3D> {
    static constexpr uint32_t kComponents = 3;
    static float Get(const base::math::CVector3D& v, uint32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
    static void Set(base::math::CVector3D& v, uint32_t i, float f) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = f; }
};

}  // namespace qvapi::particle
