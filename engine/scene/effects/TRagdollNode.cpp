// A ragdoll node following a bone.
#include "engine/scene/effects/TRagdollNode.h"

#include "engine/render/model/IRenderModelSkeletal.h"
#include "engine/scene/nodes/INode.h"

namespace engine::utils {

void TRagdollNode::Refresh(const engine::scene::sceneNodes::INode* pParent) {
    // A bone without its skeleton, or a root without a parent, follows nothing.
    if (m_pSkeleton == nullptr || pParent == nullptr) return;
    if (pParent != m_pOwner && pParent->GetParent() != m_pOwner) return;
    base::math::CMatrix4x4 world;
    if (m_pSkeleton->GetNodeMatrix(m_bone, world)) m_worldMatrix = world;
}

}  // namespace engine::utils
