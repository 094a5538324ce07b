// SAnimatedCameraSeams: what the game asks of the animated camera controllers, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;
class CProps;
namespace engine::items::animation {
class CCameraAnimation;
}
class CCameraCtrl;

struct SAnimatedCameraSeams {
    // The "ANIMATED" controller: when it is an animated-camera controller its state goes to 2
    // when below (calling its script when set) and the answer is true. Empty: false.
    bool (*BeginAnimatedCamera)(CEntity* pCamera) = nullptr;
    // Configures it with the block and the camera animation (null: released from it) and, when
    // it is enabled and the animation given, activates it with the raw-change value. Empty: nothing.
    void (*ConfigureAnimatedCamera)(CEntity* pCamera, CProps* pProps,
                                    engine::items::animation::CCameraAnimation* pAnimation, bool bRawChange) = nullptr;
    // Its animation time. Empty: nothing.
    void (*SetAnimatedCameraTime)(CEntity* pCamera, float fTime) = nullptr;
    // Its camera position and target direction; false without one. Empty: false.
    bool (*GetAnimatedCameraView)(CEntity* pCamera, base::math::CVector3D& vPosition,
                                  base::math::CVector3D& vDirection) = nullptr;
    // The animated controller (bByAxis: the by-axis one) starts its animation from the table.
    void (*StartCameraAnimation)(CCameraCtrl* pCtrl, CProps& params, bool bByAxis) = nullptr;
    // The controller's animation step, below 2, is finished (with its end callback).
    void (*StopCameraAnimation)(CCameraCtrl* pCtrl, bool bByAxis) = nullptr;
};

// Every entry starts empty.
extern SAnimatedCameraSeams g_AnimatedCameraSeams;
