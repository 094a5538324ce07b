// CCamera: forwards to the scene camera and its render camera.
#include "engine/items/camera/Camera.h"

#include "base/mem/Memory.h"
#include "engine/items/IAnimation.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/scene/camera/SceneCamera.h"

using base::math::CVector3D;
using engine::render::CRenderCamera;
using engine::scene::sceneItems::CSceneCamera;

namespace engine::items::camera {

namespace {
// The last view-volume plane.
constexpr unsigned kLastPlane = 5;
}  // namespace

// Splits camera work between two objects: the scene camera made here, and the render camera looked
// up from it on each call. Placement uses the inherited scene item methods, while projection, view
// tests, aiming and locking go to the render camera. Init activates the scene camera and Release
// deactivates it. m_pCamera and m_pSceneItem point to the same object, which the base destructor
// deletes, so it must not be deleted through m_pCamera as well.
CCamera::CCamera(uint32_t uId) : ICamera(uId) {
    m_pCamera = base::mem::New<CSceneCamera>(base::mem::E_ALLOC_GRX);
    m_pSceneItem = m_pCamera;
    m_iKind = kKind;
}

CCamera::~CCamera() { m_animations.ForgetAll(this); }

CRenderCamera* CCamera::GetRenderCamera() const {
    return m_pCamera != nullptr ? m_pCamera->GetRenderCamera() : nullptr;
}

void CCamera::Init() {
    if (m_pCamera != nullptr) m_pCamera->Activate();
}

void CCamera::Release() {
    // The qualified call runs the base detaching without re-entering this override, and does so
    // before the scene camera is deactivated.
    IPlaceableItem::Release();
    if (m_pCamera != nullptr) m_pCamera->Deactivate();
}

void CCamera::OnResourceSet() {
    if (m_pCamera != nullptr) m_pCamera->SetResource(m_pResource);
}

void CCamera::Setup(float fFov, float fNear, float fFar, const CVector3D& vPosition) {
    // The position is given twice: to the scene item, which later world position queries read, and
    // to the render camera along with the projection.
    SetPosition(vPosition);
    if (CRenderCamera* p = GetRenderCamera()) p->Setup(fFov, fNear, fFar, vPosition);
}

void CCamera::SetProjection(float fFov, float fNear, float fFar) {
    if (CRenderCamera* p = GetRenderCamera()) p->SetProjection(fFov, fNear, fFar);
}

// False can also mean that there is no render camera, so it does not prove that the point lies
// outside the view.
bool CCamera::IsPointInView(const CVector3D& p, const CVector3D* pEye) {
    CRenderCamera* pCamera = GetRenderCamera();
    return pCamera != nullptr && pCamera->IsPointVisible(p, pEye);
}

bool CCamera::IsSphereInView(const engine::spatial::CSphere& s, const CVector3D* pEye) {
    CRenderCamera* pCamera = GetRenderCamera();
    return pCamera != nullptr && pCamera->IsSphereVisible(s, pEye);
}

void CCamera::Refresh() {
    if (m_pCamera != nullptr) m_pCamera->OnTransformUpdated(0.0f);
}

void CCamera::LookAt(const CVector3D& vTarget) {
    CRenderCamera* p = GetRenderCamera();
    if (p == nullptr) return;
    CVector3D world;
    // The render camera takes the scene item's world position before it gets the target, so the
    // view starts from where the item is now. A render camera implies a scene camera, so the node
    // that fills world exists here.
    p->SetPosition(GetWorldPosition(world));
    p->SetTarget(vTarget);
}

void CCamera::SetDirection(const CVector3D& vDirection) {
    CVector3D world;
    GetWorldPosition(world);
    const float fLength = vDirection.Length();
    // A zero direction has no point to look at: the camera keeps its own.
    if (fLength <= 0.0f) return;
    // Dividing by the length makes the distance independent of the input: (0, 0, 2) has length 2,
    // is scaled by 10 / 2 = 5 and gives a target 10 units away along z.
    LookAt(world + vDirection * (kDirectionDistance / fLength));
}

void CCamera::SetFocusDistance(float fDistance) {
    if (CRenderCamera* p = GetRenderCamera()) p->SetBaseDistance(fDistance);
}

float CCamera::GetFocusDistance() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr ? p->GetBaseDistance() : 0.0f;
}

const CVector3D* CCamera::GetDirection() {
    CRenderCamera* p = GetRenderCamera();
    if (p == nullptr) return nullptr;
    // The result points into this handle: the next call overwrites it, and it is valid only while
    // the handle lives. Copy it to keep it.
    m_vDirection = p->GetDirection();
    return &m_vDirection;
}

// Without a render camera both vectors stay as the caller passed them, and vRight is still
// returned.
CVector3D& CCamera::GetAxes(CVector3D& vUp, CVector3D& vRight) {
    if (CRenderCamera* p = GetRenderCamera()) p->GetUpAndRight(vUp, vRight);
    return vRight;
}

float CCamera::GetFov() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr ? p->GetFov() : 0.0f;
}

void CCamera::SetFov(float fDegrees) {
    if (CRenderCamera* p = GetRenderCamera()) p->SetFov(fDegrees);
}

float CCamera::GetAspect() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr ? p->GetAspect() : 0.0f;
}

void CCamera::SetAspect(float fAspect) {
    if (CRenderCamera* p = GetRenderCamera()) {
        p->SetAspect(fAspect);
        // Both tangents follow the new aspect.
        p->SetFov(p->GetFov());
    }
}

void CCamera::SetKeepTarget(bool bKeep) {
    if (CRenderCamera* p = GetRenderCamera()) p->SetKeepTarget(bKeep);
}

bool CCamera::GetKeepTarget() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr && p->GetKeepTarget();
}

// Every link in the chain is checked before anything changes, so an unsuitable animation leaves
// the current binding alone.
void CCamera::BindAnimation(engine::items::IAnimation* pAnimation) {
    if (pAnimation == nullptr || m_pCamera == nullptr || m_pCamera->GetRenderItem() == nullptr) return;
    engine::render::IRenderItem* pRender = pAnimation->GetRenderAnimation();
    if (pRender == nullptr) return;
    // The lookup is by class name and yields an untyped pointer, so the string and the cast type
    // must be changed together.
    auto* pCameraAnimation =
        static_cast<engine::render::CRenderAnimationCamera*>(pRender->GetInterface("CRenderAnimationCamera"));
    if (pCameraAnimation == nullptr) return;
    pCameraAnimation->SetCamera(m_pCamera->GetRenderItem());
    m_animations.Bind(pAnimation, this, m_pCamera->GetRenderItem());
}

bool CCamera::IsAnimated() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr && p->IsRigApplied();
}

// Reads the mode that SetLocked writes. IsAnimated asks the render camera a different question, so
// the two answers are not interchangeable.
bool CCamera::IsLocked() {
    CRenderCamera* p = GetRenderCamera();
    return p != nullptr && p->IsRigMode();
}

void CCamera::SetLocked(bool bLocked) {
    if (CRenderCamera* p = GetRenderCamera()) p->SetRigMode(bLocked);
}

// Normally the reference is to the scene camera's stored copy. Without a scene camera it is the
// argument itself, so a caller passing a temporary must not keep the result.
const CVector3D& CCamera::SetExtraVector1(const CVector3D& v) {
    if (m_pCamera == nullptr) return v;
    m_pCamera->ExtraVector(0) = v;
    return m_pCamera->ExtraVector(0);
}

const CVector3D* CCamera::GetExtraVector1() { return m_pCamera != nullptr ? &m_pCamera->ExtraVector(0) : nullptr; }

const CVector3D& CCamera::SetExtraVector2(const CVector3D& v) {
    if (m_pCamera == nullptr) return v;
    m_pCamera->ExtraVector(1) = v;
    return m_pCamera->ExtraVector(1);
}

const CVector3D* CCamera::GetExtraVector2() { return m_pCamera != nullptr ? &m_pCamera->ExtraVector(1) : nullptr; }

float CCamera::GetPlaneDistance(const CVector3D& p, unsigned uPlane) {
    CRenderCamera* pCamera = GetRenderCamera();
    // The unsigned index needs only an upper check: a caller's -1 arrives as a huge value and is
    // refused. Since -1 is also a possible signed distance, the result alone does not reveal a
    // refusal.
    if (pCamera == nullptr || uPlane > kLastPlane) return -1.0f;
    return pCamera->GetPlaneDistance(p, static_cast<int>(uPlane));
}

}  // namespace engine::items::camera
