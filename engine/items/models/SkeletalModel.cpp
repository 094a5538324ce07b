// CSkeletalModel: forwards to its skeletal scene model.
#include "engine/items/models/SkeletalModel.h"

#include "base/mem/Memory.h"
#include "engine/items/IAnimation.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using engine::scene::sceneItems::CSceneModelSkeletal;

namespace engine::items::model {

// Forwards node, pose and update calls to a skeletal scene model and ties the render model behind
// it to animations. The scene model may be missing after a failed allocation, so the methods test
// for it and fall back to false, zero, an empty text or an identity matrix. Both bind calls record
// the pairing in m_animations, which lets the destructor detach the animations from this model.
CSkeletalModel::CSkeletalModel(uint32_t uId) : IModelBase(uId) {
    m_pSkeletal = base::mem::New<CSceneModelSkeletal>(base::mem::E_ALLOC_GRX);
    // Both fields name one object: the base class reaches it as a scene item, this class by its
    // full type.
    m_pSceneItem = m_pSkeletal;
    m_iKind = kKind;
}

// Runs in the destructor body, before the members and the base class are torn down, because
// ForgetAll needs the list and the animations may still refer to the render item.
CSkeletalModel::~CSkeletalModel() { m_animations.ForgetAll(this); }

// A null animation, or a model whose scene or render model is missing (its allocation failed), binds nothing.
void CSkeletalModel::BindAnimation(engine::items::IAnimation* pAnimation) {
    if (pAnimation == nullptr || m_pSkeletal == nullptr || m_pSkeletal->GetRenderItem() == nullptr) return;
    pAnimation->BindRenderModel(m_pSkeletal->GetRenderItem());
    // Records the same render item that was just bound, since the animation uses this pointer
    // later to rebind the model or to clear its player. Binding twice repeats the render call
    // above but adds no second record.
    m_animations.Bind(pAnimation, this, m_pSkeletal->GetRenderItem());
}

void CSkeletalModel::Init() {
    if (m_pSkeletal != nullptr) m_pSkeletal->Activate();
    SetRenderFlag1(false);
    SetRenderFlag2(false);
}

void CSkeletalModel::AddToAnimation(engine::items::IAnimation* pAnimation) {
    // As in BindAnimation.
    if (pAnimation == nullptr || m_pSkeletal == nullptr || m_pSkeletal->GetRenderItem() == nullptr) return;
    pAnimation->AddRenderModel(m_pSkeletal->GetRenderItem());
    // Shares the list with BindAnimation, so an animation used through both calls is still
    // recorded once and released once.
    m_animations.Bind(pAnimation, this, m_pSkeletal->GetRenderItem());
}

bool CSkeletalModel::GetNodeMatrix(CStrId name, CMatrix4x4& out) {
    if (m_pSkeletal != nullptr) return m_pSkeletal->GetNodeMatrix(name, out);
    // The output is written even on failure, so a caller that ignores the result does not read an
    // unset matrix.
    out.SetIdentity();
    return false;
}

bool CSkeletalModel::SetNodeWorldMatrix(CStrId name, const CMatrix4x4& m) {
    return m_pSkeletal != nullptr && m_pSkeletal->SetNodeWorldMatrix(name, m);
}

bool CSkeletalModel::GetNodeRestMatrix(CStrId name, CMatrix4x4& out) {
    if (m_pSkeletal != nullptr) return m_pSkeletal->GetNodeRestMatrix(name, out);
    out.SetIdentity();
    return false;
}

bool CSkeletalModel::SetNodeLocked(CStrId name, bool bLocked) {
    return m_pSkeletal != nullptr && m_pSkeletal->SetNodeLocked(name, bLocked);
}

bool CSkeletalModel::CopyNodeMatrix(CStrId target, CStrId source) {
    return m_pSkeletal != nullptr && m_pSkeletal->CopyNodeMatrix(target, source);
}

bool CSkeletalModel::BlendNodeMatrix(CStrId name, const base::math::CVector3D& vTranslation,
                                     const base::math::CVector3D& vAngles, const base::math::CVector3D& vScale,
                                     float fWeight, bool bModelSpace) {
    return m_pSkeletal != nullptr &&
           m_pSkeletal->BlendNodeMatrix(name, vTranslation, vAngles, vScale, fWeight, bModelSpace);
}

bool CSkeletalModel::SetNodeLookAt(CStrId name, const base::math::CVector3D& target, float fWeight, float, float,
                                   int iFrontAxis, int iUpAxis) {
    // No scene model when its allocation failed.
    if (m_pSkeletal == nullptr) return false;
    // The negated comparison also sends a NaN weight down this branch.
    if (!(fWeight > 0.0f)) {
        CMatrix4x4 node;
        // Nothing is turned here; the matrix is read only to report whether the node exists, and
        // is then discarded.
        return m_pSkeletal->GetNodeMatrix(name, node);
    }
    // The weight is not passed on, so 0.1 and 1.0 give the same full turn.
    return m_pSkeletal->PointNodeAt(name, target, iFrontAxis, iUpAxis);
}

bool CSkeletalModel::ClearNodeLookAt(CStrId name) {
    return m_pSkeletal != nullptr && m_pSkeletal->ReleaseNodeOverride(name);
}

void CSkeletalModel::SetReferenceNode(CStrId name) {
    if (m_pSkeletal != nullptr) m_pSkeletal->SetReferenceNode(name);
}

unsigned CSkeletalModel::GetNodeCount() { return m_pSkeletal != nullptr ? m_pSkeletal->GetNodeCount() : 0u; }

const char* CSkeletalModel::GetNodeName(unsigned uIndex) {
    return m_pSkeletal != nullptr ? m_pSkeletal->GetNodeName(uIndex) : "";
}

void CSkeletalModel::Update(float dt) {
    if (m_pSkeletal != nullptr) m_pSkeletal->UpdateModel(dt);
}

void CSkeletalModel::InvalidatePose() {
    if (m_pSkeletal != nullptr) m_pSkeletal->InvalidatePose();
}

namespace {

// The render model behind the skeletal scene model, or null.
engine::render::CRenderModel* RenderModelOf(engine::scene::sceneItems::CSceneModelSkeletal* pScene) {
    engine::render::IRenderItem* pItem = pScene != nullptr ? pScene->GetRenderItem() : nullptr;
    // The interface is asked for by name, and the cast relies on that name matching the type. A
    // render item that offers no such interface gives null, just like a missing scene model or
    // render item.
    return pItem != nullptr ? static_cast<engine::render::CRenderModel*>(pItem->GetInterface("CRenderModel")) : nullptr;
}

}  // namespace

bool CSkeletalModel::CopyPoseFrom(CSkeletalModel& source) {
    engine::render::CRenderModel* pTarget = RenderModelOf(m_pSkeletal);
    const engine::render::CRenderModel* pSource = RenderModelOf(source.m_pSkeletal);
    // Both render models must be found before anything is copied; otherwise the target's pose
    // stays as it was and the result is false.
    return pTarget != nullptr && pSource != nullptr && pTarget->CopyPoseFrom(*pSource);
}

}  // namespace engine::items::model
