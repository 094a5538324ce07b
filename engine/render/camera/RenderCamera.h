// CRenderCamera: the render item behind a camera handle. Keeps a free camera
// or, in rig mode, one placed by pivot, rotation and the offsets the camera
// animation writes; once a frame (Update) it builds the view and projection of
// its CCamera graphics item, made by Refresh. Registers "CRenderCamera".
// The screen's aspect ratio comes from a source the render system installs
// (SetScreenAspectSource; 1 without one).
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/camera/IRenderCamera.h"
#include "engine/render/camera/IRenderCameraFrustum.h"
#include "engine/render/renderItems/RenderItem.h"

namespace qvapi::camera {
class CCamera;
}

namespace engine::render {

class CRenderCamera : public CRenderItem, public virtual IRenderCamera, public IRenderCameraFrustum {
public:
    // The look-at values handed to the view matrix.
    struct SLookAt {
        base::math::CVector3D vEye;
        base::math::CVector3D vTarget;
        base::math::CVector3D vUp{0.0f, 1.0f, 0.0f};
    };
    // The projection values: field of view (radians), aspect, near, far.
    struct SProjection {
        float fFov = 1.0f;
        float fAspect = 1.0f;
        float fNear = 1.0f;
        float fFar = 100.0f;
    };

    // Screen width / height; null restores 1.
    static void SetScreenAspectSource(float (*pfnSource)());
    static float GetScreenAspect();

    // Free camera at the origin looking down +z; registers "CRenderCamera".
    CRenderCamera();
    // Hands the graphics camera to the manager.
    ~CRenderCamera() override;

    int GetCategory() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Makes a new graphics camera (the old one released first).
    void Refresh() override;
    // Hands the graphics camera to the manager and forgets it.
    void ReleaseGfxItem() override;
    // Places the camera (rig mode), rebuilds the basis and fills the graphics camera.
    void Update(float dt) override;
    void LoadResource(base::res::CRes* pResource) override;

    void Setup(float fFov, float fIgnored, float fFar, const base::math::CVector3D& vPosition) override;
    void SetProjection(float fFov, float fNear, float fFar) override;
    void GetProjection(float& fFov, float& fNear, float& fFar) override;
    void SetPosition(const base::math::CVector3D& vPosition) override;
    base::math::CVector3D GetPosition() override { return m_vPosition; }
    void SetTarget(const base::math::CVector3D& vTarget) override;
    base::math::CVector3D GetTarget() override;
    float GetDistance() override { return m_fDistance; }
    base::math::CVector3D GetDirection() override { return m_vForward; }
    float GetFov() override { return m_fFov; }
    void SetFov(float fDegrees) override;
    float GetRoll() override { return m_fRoll; }
    void SetRoll(float fRadians) override { m_fRoll = fRadians; }
    void SetKeepTarget(bool bKeep) override { m_bKeepTarget = bKeep; }
    bool GetKeepTarget() override { return m_bKeepTarget; }
    void SetBaseDistance(float fDistance) override;
    float GetBaseDistance() override { return m_fBaseDistance; }
    bool IsRigApplied() override { return m_bRigApplied; }
    bool IsRigMode() override { return m_bRigMode; }
    void SetRigMode(bool bRig) override { m_bRigMode = bRig; }
    void SetRigPivot(const base::math::CVector3D& v) override { m_vRigPivot = v; }
    base::math::CVector3D GetRigPivot() override { return m_vRigPivot; }
    void SetRigRotation(const base::math::CVector3D& v) override { m_vRigRotation = v; }
    base::math::CVector3D GetRigRotation() override { return m_vRigRotation; }
    void GetUpAndRight(base::math::CVector3D& vUp, base::math::CVector3D& vRight) override;
    bool IsPointVisible(const base::math::CVector3D& vPoint, const base::math::CVector3D* pOrigin) override;
    bool IsSphereVisible(const engine::spatial::CSphere& sphere, const base::math::CVector3D* pOrigin) override;
    bool IsVertexCloudVisible(engine::spatial::CVertexCloud& cloud) override;
    float GetPlaneDistance(const base::math::CVector3D& vPoint, int iPlane) override;
    void SetAspect(float fAspect) override { m_fAspect = fAspect; }
    float GetAspect() override { return m_fAspect; }

    float GetVerticalFov() override;
    bool IsSphereInFrustum(const engine::spatial::CSphere& sphere) override;
    base::math::CVector3D ProjectPoint(const base::math::CVector3D& vPoint) override;

    // The values the camera animation writes (offsets from the pivot, roll and
    // field of view in radians).
    void SetRigEyeOffset(const base::math::CVector3D& v) { m_vRigEyeOffset = v; }
    void SetRigTargetOffset(const base::math::CVector3D& v) { m_vRigTargetOffset = v; }
    void SetRigRoll(float fRadians) { m_fRigRoll = fRadians; }
    void SetRigFov(float fRadians) { m_fRigFov = fRadians; }
    const base::math::CVector3D& GetRigEyeOffset() const { return m_vRigEyeOffset; }
    const base::math::CVector3D& GetRigTargetOffset() const { return m_vRigTargetOffset; }
    float GetRigRoll() const { return m_fRigRoll; }
    float GetRigFov() const { return m_fRigFov; }

    // Half-angle tangents set by SetFov.
    float GetHorizontalTangent() const { return m_fTanHorizontal; }
    float GetVerticalTangent() const { return m_fTanVertical; }
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    const SLookAt& GetLookAt() const { return m_lookAt; }
    const SProjection& GetProjectionRecord() const { return m_projection; }
    qvapi::camera::CCamera* GetGfxCamera() const { return m_pGfxCamera; }

private:
    // Up from the world's up (or z when looking along it), rolled, then made
    // orthogonal with right.
    void RebuildBasis();
    // Aims at v (a zero v keeps the direction); distance at least 1.
    void AimAlong(const base::math::CVector3D& v);

    float m_fBaseDistance = 1000.0f;
    float m_fTanVertical = 0.0f;
    float m_fTanHorizontal = 0.0f;
    float m_fFov = 45.0f;
    float m_fFar = 100000.0f;
    float m_fNear = 100.0f;
    float m_fRoll = 0.0f;
    float m_fAspect = 1.0f;
    float m_fDistance = 1000.0f;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vForward{0.0f, 0.0f, 1.0f};
    base::math::CVector3D m_vUp{0.0f, 1.0f, 0.0f};
    base::math::CVector3D m_vRight{1.0f, 0.0f, 0.0f};
    bool m_bKeepTarget = false;
    bool m_bRigApplied = false;
    bool m_bRigMode = false;
    base::math::CVector3D m_vRigEyeOffset;
    base::math::CVector3D m_vRigTargetOffset;
    float m_fRigRoll = 0.0f;
    float m_fRigFov = 0.0f;
    base::math::CVector3D m_vRigPivot;
    base::math::CVector3D m_vRigRotation;
    SLookAt m_lookAt;
    SProjection m_projection;
    qvapi::camera::CCamera* m_pGfxCamera = nullptr;
};

}  // namespace engine::render
