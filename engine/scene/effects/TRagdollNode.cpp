// A ragdoll node following a bone.
#include "engine/scene/effects/TRagdollNode.h"

#include "engine/render/model/IRenderModelSkeletal.h"

namespace engine::utils {

void TRagdollNode::Refresh() {
    if (m_pSkeleton == nullptr) return;
    base::math::CMatrix4x4 world;
    if (m_pSkeleton->GetNodeMatrix(m_bone, world)) m_worldMatrix = world;
}

}  // namespace engine::utils
