// Nodes and per-frame matrices of CSceneEffectRagdoll.
#include "engine/scene/effects/SceneEffectRagdoll.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/effects/RenderEffectRagdoll.h"

using engine::render::CRenderEffectRagdoll;
using engine::render::IRenderItem;
using engine::utils::TRagdollNode;

namespace engine::scene::sceneItems {

// Feeds ragdoll nodes into a particle effect. Each node added gets one emitter, and emitter i is
// moved by node i, so nodes and emitters are added and cleared together. Each transform update
// refreshes the nodes against the parent bound by the first one, or drops them, and then runs the
// particle update. The nodes are borrowed and never freed here, so they must outlive their stay in
// the list.
CSceneEffectRagdoll::CSceneEffectRagdoll()
    : CSceneEffectRagdoll(engine::render::CRenderSystem::CreateRenderEffectRagdoll()) {}

CSceneEffectRagdoll::CSceneEffectRagdoll(IRenderItem* pRenderRagdoll) : CSceneEffectParticleSystem(pRenderRagdoll) {
    AddInterface("CSceneEffectRagdoll", static_cast<CSceneEffectRagdoll*>(this));
    if (pRenderRagdoll != nullptr) {
        m_pRagdoll = static_cast<CRenderEffectRagdoll*>(pRenderRagdoll->GetInterface("CRenderEffectRagdoll"));
    }
}

void CSceneEffectRagdoll::AddNode(TRagdollNode* pNode) {
    if (pNode == nullptr) return;
    if (m_nodes.GetCount() == 0 && m_pBoundParent == nullptr) m_pBoundParent = GetParent();
    if (m_pRagdoll != nullptr) {
        engine::render::SRagdollBody body;
        body.iShape = pNode->m_iShape;
        body.fPercentage = pNode->m_fPercentage;
        // Refreshed before the copy, so that the emitter starts at the bone's present place.
        pNode->Refresh(GetParent());
        body.matrix = pNode->m_worldMatrix;
        m_pRagdoll->AddBodyEmitter(body);
    }
    m_nodes.PushBack(pNode);
}

void CSceneEffectRagdoll::ClearNodes() {
    m_pBoundParent = nullptr;
    m_nodes.Resize(0);
    if (m_pRagdoll != nullptr) m_pRagdoll->RemoveEmitters();
}

void CSceneEffectRagdoll::OnTransformUpdated(float fTime) {
    if (m_pBoundParent != nullptr && GetParent() != m_pBoundParent) {
        ClearNodes();
    } else if (IsVisible() && IsRenderable() && m_pRagdoll != nullptr) {
        for (uint32_t i = 0; i < m_nodes.GetCount(); ++i) {
            m_nodes[i]->Refresh(m_pBoundParent);
            const base::math::CMatrix4x4 matrix = m_nodes[i]->m_worldMatrix;
            m_pRagdoll->SetEmitterMatrix(i, matrix);
        }
    }
    // Nodes added while the effect had no parent last only until this update.
    if (m_pBoundParent == nullptr) ClearNodes();
    // Comes last, so that this frame's steps emit from the matrices just set.
    CSceneEffectParticleSystem::OnTransformUpdated(fTime);
}

}  // namespace engine::scene::sceneItems
