// CSceneEffectRagdoll: a particle-system effect whose emitters are driven by
// ragdoll nodes, one per body part, moved with the nodes' world matrices. The
// nodes are bound to the effect's parent at the time the first one came; an
// effect that leaves that parent (or never had one) drops them.
#pragma once

#include "base/global/RntVector.h"
#include "engine/scene/effects/SceneEffectParticleSystem.h"
#include "engine/scene/effects/TRagdollNode.h"

namespace engine::render {
class CRenderEffectRagdoll;
}

namespace engine::scene::sceneItems {

class CSceneEffectRagdoll : public CSceneEffectParticleSystem {
public:
    // Makes the render ragdoll through the render system.
    CSceneEffectRagdoll();
    // Takes over the given render ragdoll ("CRenderEffectRagdoll"; tests).
    explicit CSceneEffectRagdoll(engine::render::IRenderItem* pRenderRagdoll);
    ~CSceneEffectRagdoll() override = default;

    // Binds the current parent when it is the first node; the render ragdoll
    // gets an emitter for it.
    void AddNode(engine::utils::TRagdollNode* pNode);
    // Forgets the parent and the nodes; the render ragdoll's emitters go.
    void ClearNodes();
    // Drops the nodes when the parent changed, else hands their matrices on; then the particle update.
    void OnTransformUpdated(float fTime) override;

    int GetNodeCount() const { return static_cast<int>(m_nodes.GetCount()); }
    // Node i, or null past the end.
    engine::utils::TRagdollNode* GetNode(int i) const {
        return i >= 0 && i < GetNodeCount() ? m_nodes[static_cast<uint32_t>(i)] : nullptr;
    }
    engine::scene::sceneNodes::INode* GetBoundParent() const { return m_pBoundParent; }
    engine::render::CRenderEffectRagdoll* GetRenderRagdoll() const { return m_pRagdoll; }

private:
    engine::render::CRenderEffectRagdoll* m_pRagdoll = nullptr;
    engine::scene::sceneNodes::INode* m_pBoundParent = nullptr;
    base::global::CRntVector<engine::utils::TRagdollNode*> m_nodes{10, 10};
};

}  // namespace engine::scene::sceneItems
