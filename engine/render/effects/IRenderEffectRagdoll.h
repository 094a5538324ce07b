// IRenderEffectRagdoll: a particle effect that emits from the bodies of a
// ragdoll, one emitter per body, moved with the bodies.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "engine/render/effects/IRenderEffectParticleSystem.h"

namespace engine::render {

// Body shapes of a ragdoll.
enum ERagdollBodyShape : int32_t { E_RAGDOLL_BODY_SPHERE = 0, E_RAGDOLL_BODY_CYLINDER = 1, E_RAGDOLL_BODY_BOX = 2 };

// One body as the ragdoll hands it over.
struct SRagdollBody {
    int32_t iShape = E_RAGDOLL_BODY_SPHERE;
    int32_t iReserved0 = 0;
    // Hollow part of the emitter, in percent.
    float fPercentage = 0.0f;
    int32_t iReserved1 = 0;
    // World placement; its scale is the body's size.
    base::math::CMatrix4x4 matrix;
};

class IRenderEffectRagdoll : public virtual IRenderEffectParticleSystem {
public:
    // Adds an emitter for the body; answers the emitter count afterwards
    // (unchanged for an unknown shape).
    virtual uint32_t AddBodyEmitter(const SRagdollBody& body) = 0;
    // Destroys every emitter.
    virtual void RemoveEmitters() = 0;
    // Places emitter uIndex; an index past the emitters is ignored.
    virtual void SetEmitterMatrix(uint32_t uIndex, const base::math::CMatrix4x4& matrix) = 0;
};

}  // namespace engine::render
