// CCamera: the camera handle. Owns a CSceneCamera and forwards the camera
// operations to its render camera. Without a render camera every operation
// does nothing and answers false, 0 or null. Kind 7.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/items/camera/ICamera.h"

namespace engine::scene::sceneItems {
class CSceneCamera;
}

namespace engine::render {
class CRenderCamera;
}

namespace engine::items::camera {

class CCamera : public ICamera {
public:
    static constexpr int kKind = 7;
    // SetDirection looks at the point this far along the direction.
    static constexpr float kDirectionDistance = 10.0f;

    // Builds the scene camera (tag 9); kind 7.
    explicit CCamera(uint32_t uId);
    ~CCamera() override = default;

    // Activates the scene camera.
    void Init() override;
    // The placeable release, then the scene camera's Deactivate.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // Hands the resource to the scene camera.
    void OnResourceSet() override;
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return m_pSceneItem; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return m_pSceneItem; }

    void Setup(float fFov, float fNear, float fFar, const base::math::CVector3D& vPosition) override;
    void SetProjection(float fFov, float fNear, float fFar) override;
    bool IsPointInView(const base::math::CVector3D& p, const base::math::CVector3D* pEye) override;
    bool IsSphereInView(const engine::spatial::CSphere& s, const base::math::CVector3D* pEye) override;
    void Refresh() override;
    void LookAt(const base::math::CVector3D& vTarget) override;
    void SetDirection(const base::math::CVector3D& vDirection) override;
    void SetFocusDistance(float fDistance) override;
    float GetFocusDistance() override;
    const base::math::CVector3D* GetDirection() override;
    base::math::CVector3D& GetAxes(base::math::CVector3D& vUp, base::math::CVector3D& vRight) override;
    float GetFov() override;
    void SetFov(float fDegrees) override;
    float GetAspect() override;
    void SetAspect(float fAspect) override;
    void SetKeepTarget(bool bKeep) override;
    bool GetKeepTarget() override;
    void BindAnimation(engine::items::IAnimation* pAnimation) override;
    bool IsAnimated() override;
    bool IsLocked() override;
    void SetLocked(bool bLocked) override;
    const base::math::CVector3D& SetExtraVector1(const base::math::CVector3D& v) override;
    const base::math::CVector3D* GetExtraVector1() override;
    const base::math::CVector3D& SetExtraVector2(const base::math::CVector3D& v) override;
    const base::math::CVector3D* GetExtraVector2() override;
    float GetPlaneDistance(const base::math::CVector3D& p, unsigned uPlane) override;

    // The scene camera and its render camera; null when they could not be made.
    engine::scene::sceneItems::CSceneCamera* GetSceneCamera() const { return m_pCamera; }
    engine::render::CRenderCamera* GetRenderCamera() const;

private:
    engine::scene::sceneItems::CSceneCamera* m_pCamera = nullptr;
    // The direction GetDirection last answered.
    base::math::CVector3D m_vDirection;
};

}  // namespace engine::items::camera
