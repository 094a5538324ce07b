// Node access and the per-frame step of CSceneModelSkeletal.
#include "engine/scene/models/SceneModelSkeletal.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/model/IRenderModelSkeletal.h"
#include "engine/spatial/Sphere.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::IRenderModelSkeletal;

namespace engine::scene::sceneItems {

// Ties a scene transform to a skeletal render model whose nodes are reached by name. The render
// item is adopted once here, and m_pSkeletal is a second view of that same object, so the node
// calls test it for null and mostly forward to it. UpdateModel carries the scene placement into
// the render model before stepping it, and OnAfterUpdate then closes the frame.
CSceneModelSkeletal::CSceneModelSkeletal() {
    AdoptRenderItem(engine::render::CRenderSystem::CreateRenderModel());
    if (m_pRenderItem != nullptr) {
        m_pSkeletal = static_cast<IRenderModelSkeletal*>(m_pRenderItem->GetInterface("IRenderModelSkeletal"));
    }
}

CMatrix4x4& CSceneModelSkeletal::GetMatrixByName(CMatrix4x4& out, CStrId name) {
    // A failed lookup still yields the identity, so an attach node that follows an absent bone
    // ends up with its local matrix as its world matrix.
    GetNodeMatrix(name, out);
    return out;
}

void CSceneModelSkeletal::OnAfterUpdate() {
    if (m_pSkeletal != nullptr) m_pSkeletal->ClearUpdated();
}

bool CSceneModelSkeletal::GetNodeMatrix(CStrId name, CMatrix4x4& out) {
    out.SetIdentity();
    // No skeletal render model when its allocation failed, or before a resource gives one; here and below the answers
    // are then empty.
    if (m_pSkeletal == nullptr) return false;
    CMatrix4x4 world;
    if (!m_pSkeletal->GetNodeMatrix(name, world)) return false;
    out = world;
    return true;
}

bool CSceneModelSkeletal::SetNodeWorldMatrix(CStrId name, const CMatrix4x4& m) {
    return m_pSkeletal != nullptr && m_pSkeletal->SetNodeMatrix(name, m);
}

bool CSceneModelSkeletal::GetNodeRestMatrix(CStrId name, CMatrix4x4& out) {
    out.SetIdentity();
    if (m_pSkeletal == nullptr) return false;
    // The render model's rest chain carries the model's scale; position and
    // rotation make it the world matrix's product.
    CMatrix4x4 rest;
    if (!m_pSkeletal->GetNodeBindMatrix(name, rest)) return false;
    CMatrix4x4 placement;
    // Unit scale, because the rest matrix has the model's already: a scale of 2 applied here too
    // would come out as 4.
    placement.Compose(m_pSkeletal->GetPosition(), m_pSkeletal->GetRotation(), CVector3D(1.0f, 1.0f, 1.0f));
    CMatrix4x4::Multiply(out, placement, rest);
    return true;
}

bool CSceneModelSkeletal::SetNodeLocked(CStrId name, bool bLocked) {
    return m_pSkeletal != nullptr && m_pSkeletal->SetNodeAnimated(name, !bLocked);
}

bool CSceneModelSkeletal::CopyNodeMatrix(CStrId target, CStrId source) {
    return m_pSkeletal != nullptr && m_pSkeletal->CopyNodeMatrix(target, source);
}

bool CSceneModelSkeletal::BlendNodeMatrix(CStrId name, const CVector3D& vTranslation, const CVector3D& vAngles,
                                          const CVector3D& vScale, float fWeight, bool bModelSpace) {
    CMatrix4x4 current;
    // Also fails without a skeletal model, so m_pSkeletal needs no test of its own below.
    if (!GetNodeMatrix(name, current)) return false;
    CMatrix4x4 target;
    target.Compose(vTranslation, vAngles, vScale);
    if (bModelSpace) {
        CMatrix4x4 placement;
        placement.Compose(m_pSkeletal->GetPosition(), m_pSkeletal->GetRotation(), CVector3D(1.0f, 1.0f, 1.0f));
        // The node's current matrix is in world space, so a model-space target has to be brought
        // there before the two are mixed; the copy keeps Multiply from writing over its own input.
        CMatrix4x4 local = target;
        CMatrix4x4::Multiply(target, placement, local);
    }
    // A weight of 1.5 becomes 1 and -0.2 becomes 0, so the blend does not run past either end.
    const float fT = fWeight < 0.0f ? 0.0f : (fWeight > 1.0f ? 1.0f : fWeight);
    CMatrix4x4 blended;
    CMatrix4x4::Interpolate(current, target, fT, blended);
    return m_pSkeletal->OverrideNodeMatrix(name, blended);
}

bool CSceneModelSkeletal::PointNodeAt(CStrId name, const CVector3D& target, int iFrontAxis, int iUpAxis) {
    bool bAnimated = false;
    // Serves as the existence test: the call's result counts, and bAnimated is not read.
    if (m_pSkeletal == nullptr || !m_pSkeletal->IsNodeAnimated(name, bAnimated)) return false;
    m_pSkeletal->PointNodeAt(name, target, 0, 0, 0, iFrontAxis, iUpAxis);
    return true;
}

bool CSceneModelSkeletal::ReleaseNodeOverride(CStrId name) {
    return m_pSkeletal != nullptr && m_pSkeletal->ReleaseNodeOverride(name);
}

void CSceneModelSkeletal::SetReferenceNode(CStrId name) {
    if (m_pSkeletal != nullptr) m_pSkeletal->SetReferenceNode(name);
}

unsigned CSceneModelSkeletal::GetNodeCount() {
    if (m_pSkeletal == nullptr) return 0;
    const int iCount = m_pSkeletal->GetNodeCount();
    // A negative count has to become 0 before the cast: -1 would turn into a huge unsigned number
    // and let bad indexes through GetNodeName's range check.
    return iCount > 0 ? static_cast<unsigned>(iCount) : 0u;
}

const char* CSceneModelSkeletal::GetNodeName(unsigned uIndex) {
    if (m_pSkeletal == nullptr || uIndex >= GetNodeCount()) return "";
    return m_pSkeletal->GetNodeName(static_cast<int>(uIndex)).CStr();
}

void CSceneModelSkeletal::UpdateModel(float dt) {
    if (m_bDirty) {
        if (m_pParent != nullptr) {
            RebuildMatrix(m_mLocal);
            CMatrix4x4 parent;
            m_pParent->GetMatrix(parent, false);
            CMatrix4x4::Multiply(m_mWorld, parent, m_mLocal);
        } else {
            RebuildMatrix(m_mWorld);
            m_mLocal = m_mWorld;
        }
        if (m_pSkeletal != nullptr) {
            CVector3D position;
            CVector3D rotation;
            // Both getters read m_mWorld, so this has to follow the matrix work above; it also
            // comes before the render item's Update, which then steps with the new placement.
            m_pSkeletal->SetPositionAndRotation(GetWorldPosition(position), GetWorldRotation(rotation));
        }
    }
    if (m_pRenderItem == nullptr) return;
    m_pRenderItem->Update(dt);
    engine::spatial::CSphere sphere;
    m_pRenderItem->GetBoundingSphere(sphere);
    // Only the centre is taken over; the radius in m_sphere stays as it was.
    m_sphere.SetCenter(sphere.GetCenter());
    WriteRecordSphere();
}

void CSceneModelSkeletal::InvalidatePose() {
    if (m_pSkeletal != nullptr) m_pSkeletal->ClearSkeletonFlag();
}

}  // namespace engine::scene::sceneItems
