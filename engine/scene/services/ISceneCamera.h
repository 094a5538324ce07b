// ISceneCamera: what the draw and cull services and the slots need of a
// scene camera item. A camera item registers it under "ISceneCamera" in its
// interface table; the services find it there.
#pragma once

namespace base::math {
class CVector3D;
}

namespace engine::spatial {
class CSphere;
}

namespace engine::render {
class IRenderItem;
}

namespace engine::scene::services {

class ISceneCamera {
public:
    // The name the camera item registers this interface under.
    static constexpr const char* kInterfaceName = "ISceneCamera";

    virtual ~ISceneCamera() = default;
    // Width / height of the viewport the camera draws into.
    virtual void SetAspect(float fAspect) = 0;
    // View-volume test of a sphere; pEye may be null.
    virtual bool IsSphereInView(const engine::spatial::CSphere& sphere, const base::math::CVector3D* pEye) = 0;
    // The camera's render item; it answers "CRenderCamera".
    virtual engine::render::IRenderItem* GetRenderItem() = 0;
};

}  // namespace engine::scene::services
