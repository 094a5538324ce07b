// TRagdollNode: one body part of a ragdoll, owned by the game code: its world
// matrix (written by the game every frame) and the shape the ragdoll effect
// emits from.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "engine/render/effects/IRenderEffectRagdoll.h"

namespace engine::utils {

struct TRagdollNode {
    // The body part's placement in the world; its scale is the part's size.
    base::math::CMatrix4x4 m_worldMatrix;
    // engine::render::ERagdollBodyShape.
    int32_t m_iShape = engine::render::E_RAGDOLL_BODY_SPHERE;
    // Hollow part of the emitter, in percent.
    float m_fPercentage = 0.0f;
};

}  // namespace engine::utils
