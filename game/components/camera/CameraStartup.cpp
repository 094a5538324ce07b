// The camera classes the game creates by name, linked at start-up.
#include "game/components/camera/CameraStartup.h"

#include "game/components/camera/controllers/AnimatedByAxisCameraCtrl.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/camera/controllers/FreeCameraCtrl.h"
#include "game/components/camera/controllers/LevelUpCameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/components/camera/controllers/RailCameraCtrl.h"
#include "game/components/camera/controllers/SynchronizedBlockCameraCtrl.h"
#include "game/components/camera/controllers/TopViewCameraCtrl.h"
#include "game/components/camera/controllers/ZoomCameraCtrl.h"
#include "game/components/camera/effects/CameraFX_CrossShake.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/components/camera/effects/CameraFX_RandShake.h"
#include "game/components/camera/effects/CameraFX_RotationShake.h"

// Keeps the camera controllers and effects in the program when nothing else names them directly,
// so that creating them by name can find them. Asking each class for its static type refers to
// code in that class's own source file, which obliges the linker to bring the file in along with
// its type registration. A new controller or shake that is created only by name needs an entry in
// the list here.
void LinkCameraClasses() {
    // Links the classes the camera and the game manager create by name, so they register
    // (the volatile store keeps the references through the optimiser).
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Each pass overwrites the last pointer. The stored value is not read here; what counts is
    // that a volatile write may not be dropped, so all the GetStaticType calls stay.
    for (const CType* pType :
         {CDynamicCameraCtrl::GetStaticType(), CPureFollowCameraCtrl::GetStaticType(),
          CTopViewCameraCtrl::GetStaticType(), CRailCameraCtrl::GetStaticType(), CFreeCameraCtrl::GetStaticType(),
          CAnimatedCameraCtrl::GetStaticType(), CAnimatedByAxisCameraCtrl::GetStaticType(),
          CCombatCameraCtrl::GetStaticType(), CSynchronizedBlockCameraCtrl::GetStaticType(),
          CZoomCameraCtrl::GetStaticType(), CLevelUpCameraCtrl::GetStaticType(), CCameraFX_RandShake::GetStaticType(),
          CCameraFX_RotationShake::GetStaticType(), CCameraFX_MotionShake::GetStaticType(),
          CCameraFX_CrossShake::GetStaticType()})
        s_pLinked = pType;
}
