// CSceneCamera: the scene item of a camera handle. Owns the render camera
// made by the render system's camera factory and keeps it at the
// transform's world position every update (or, while a camera animation
// places it, the transform at the render camera's). Registers "ISceneCamera"
// for the cull and draw services. The two extra vectors of the camera's
// users are kept here, since the render camera has no place for them.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/scene/items/SceneItem.h"
#include "engine/scene/services/ISceneCamera.h"

namespace engine::render {
class IRenderItem;
class CRenderCamera;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneCamera : public CSceneItem, public engine::scene::services::ISceneCamera {
public:
    // Takes a render camera from the render system's camera factory.
    CSceneCamera();
    // Destroys the render camera.
    ~CSceneCamera() override;

    // Makes the render camera's graphics camera.
    void Activate() override;
    // Hands the graphics camera back for release.
    void Deactivate() override;
    // The render camera's item part.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    // Hands the resource to the render camera.
    void OnResourceSet() override;

    // Turns the transform toward the eye, runs the item update, follows an
    // animated render camera and moves the render camera to the world position.
    void OnTransformUpdated(float fTime) override;
    // The render camera's position while animated and locked; else the local position.
    base::math::CVector3D& GetWorldPosition(base::math::CVector3D& out) override;

    // ISceneCamera. The aspect also renews the vertical tangent.
    void SetAspect(float fAspect) override;
    bool IsSphereInView(const engine::spatial::CSphere& sphere, const base::math::CVector3D* pEye) override;
    engine::render::IRenderItem* GetRenderItem() override { return m_pRenderItem; }

    // The render camera; null when it could not be made.
    engine::render::CRenderCamera* GetRenderCamera() const { return m_pRenderCamera; }
    // The users' two extra vectors.
    base::math::CVector3D& ExtraVector(int iIndex) { return m_avExtra[iIndex != 0 ? 1 : 0]; }

private:
    engine::render::IRenderItem* m_pRenderItem = nullptr;
    engine::render::CRenderCamera* m_pRenderCamera = nullptr;
    base::math::CVector3D m_avExtra[2];
};

}  // namespace engine::scene::sceneItems
