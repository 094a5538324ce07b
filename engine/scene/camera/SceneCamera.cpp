// The update and the render-camera forwards of CSceneCamera.
#include "engine/scene/camera/SceneCamera.h"

#include "base/math/Angles.h"
#include "base/mem/Memory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderCamera.h"

using base::math::CVector3D;
using engine::render::CRenderCamera;
using engine::render::IRenderItem;

namespace engine::scene::sceneItems {

CSceneCamera::CSceneCamera() {
    AddInterface(kInterfaceName, static_cast<ISceneCamera*>(this));
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderCamera();
    if (m_pRenderItem != nullptr) {
        m_pRenderCamera = static_cast<CRenderCamera*>(m_pRenderItem->GetInterface("CRenderCamera"));
    }
}

CSceneCamera::~CSceneCamera() {
    // No render camera when its allocation failed; here and below nothing is set then.
    if (m_pRenderItem == nullptr) return;
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
    m_pRenderCamera = nullptr;
}

void CSceneCamera::Activate() {
    if (m_pRenderItem != nullptr) m_pRenderItem->Refresh();
}

void CSceneCamera::Deactivate() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CSceneCamera::CollectRenderItems(base::global::CRntVector<IRenderItem*>& out) {
    if (m_pRenderItem != nullptr) out.PushBack(m_pRenderItem);
}

void CSceneCamera::OnResourceSet() {
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

void CSceneCamera::OnTransformUpdated(float fTime) {
    // No render camera when its allocation failed.
    if (!IsVisible() || m_pRenderCamera == nullptr) return;
    // A direct call (time 0) may come before any update rebuilt the matrices.
    if (fTime == 0.0f && m_bDirty) {
        RebuildMatrix(m_mLocal);
        if (m_pParent != nullptr) {
            base::math::CMatrix4x4 parent;
            m_pParent->GetMatrix(parent, false);
            base::math::CMatrix4x4::Multiply(m_mWorld, parent, m_mLocal);
        } else {
            m_mWorld = m_mLocal;
        }
    }
    CVector3D world = m_mWorld.GetTranslation();
    SetRotation(base::math::DirectionToEulerAngles(world - m_pRenderCamera->GetTarget()));
    CSceneItem::OnTransformUpdated(fTime);
    if (m_pRenderCamera->IsRigApplied()) SetPosition(m_pRenderCamera->GetPosition());
    m_pRenderCamera->SetPosition(m_mWorld.GetTranslation());
    m_pRenderItem->Update(0.0f);
}

CVector3D& CSceneCamera::GetWorldPosition(CVector3D& out) {
    if (m_pRenderCamera != nullptr && m_pRenderCamera->IsRigApplied() && m_pRenderCamera->IsRigMode()) {
        out = m_pRenderCamera->GetPosition();
    } else {
        out = m_vPosition;
    }
    return out;
}

void CSceneCamera::SetAspect(float fAspect) {
    // No render camera when its allocation failed.
    if (m_pRenderCamera == nullptr) return;
    m_pRenderCamera->SetAspect(fAspect);
    // The vertical tangent depends on the aspect: a stale one would cull by the old viewport.
    m_pRenderCamera->SetFov(m_pRenderCamera->GetFov());
}

bool CSceneCamera::IsSphereInView(const engine::spatial::CSphere& sphere, const CVector3D* pEye) {
    return m_pRenderCamera != nullptr && m_pRenderCamera->IsSphereVisible(sphere, pEye);
}

}  // namespace engine::scene::sceneItems
