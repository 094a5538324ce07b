// TRagdollNode: one body part of a ragdoll, owned by the game code: its world
// matrix (written by the game every frame, or read from a bone of a skeleton
// before every use) and the shape the ragdoll effect emits from.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/render/effects/IRenderEffectRagdoll.h"

namespace engine::render {
class IRenderModelSkeletal;
}
namespace engine::scene::sceneNodes {
class INode;
}

namespace engine::utils {

struct TRagdollNode {
    // The body part's placement in the world; its scale is the part's size.
    base::math::CMatrix4x4 m_worldMatrix;
    // engine::render::ERagdollBodyShape.
    int32_t m_iShape = engine::render::E_RAGDOLL_BODY_SPHERE;
    // Hollow part of the emitter, in percent.
    float m_fPercentage = 0.0f;
    // When set, the world matrix follows this bone of the skeleton (not owned),
    // which belongs to the scene node m_pOwner.
    engine::render::IRenderModelSkeletal* m_pSkeleton = nullptr;
    base::global::CStrId m_bone;
    const engine::scene::sceneNodes::INode* m_pOwner = nullptr;

    // Reads the bone's current world matrix when the node follows one and the
    // ragdoll's parent is the skeleton's owner or a child of it (else the owner
    // may be gone); a bone the skeleton does not have keeps the last matrix.
    void Refresh(const engine::scene::sceneNodes::INode* pParent);
};

}  // namespace engine::utils
