// The real camera component for the game flow's tests: added under "CAMERA" so
// that its entity is the game manager's camera, its controllers made at a pose,
// and a free-camera controller to put on top of it.
#pragma once

#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"

namespace test {

// Enters the class in the registry under its name unless that name finds it already.
inline void RegisterByName(CType* pType) {
    const base::global::CRntString sName(pType->GetName());
    if (FindType(sName) != pType) GetTypeRegistry()->Insert(sName, pType);
}

// The camera component alone, without "Init": no controller runs and it answers no view.
inline CCameraComponent* AddBareCamera(CEntity* pEntity) {
    auto* pCamera = CreateComponent<CCameraComponent>(CCameraComponent::GetStaticType());
    pCamera->Setup(base::global::CGlobalRntStringsMng::GetInstance()->m_sCAMERA, 0, 0.0f);
    pEntity->AddComponent(pCamera);
    pEntity->UpdateComponentCache();
    return pCamera;
}

// The camera component after "Init" at the pose, with the pure-follow controller running;
// without a target it holds the pose, which is then the camera's view.
inline CCameraComponent* AddCamera(CEntity* pEntity, const base::math::CVector3D& vPosition,
                                   const base::math::CVector3D& vDirection) {
    // Init makes the controllers by class name (not every test world has registered the classes).
    RegisterByName(CPureFollowCameraCtrl::GetStaticType());
    CCameraComponent* pCamera = AddBareCamera(pEntity);
    pCamera->Init(45.0f, 100.0f, 60000.0f, vPosition, vDirection);
    pCamera->ActivateCtrlByName(base::global::CGlobalRntStringsMng::GetInstance()->m_sPUREFOLLOW, true);
    EXPECT_TRUE(CTypedObject::IsA(pCamera->GetTopCtrl(), CPureFollowCameraCtrl::GetStaticType()));
    return pCamera;
}

// A controller under the free camera's name ("FREECAMERA") for the component to run; the
// caller deletes it once the component has let it go (DeactivateAll).
inline CCameraCtrl* NewFreeCameraCtrl(CCameraComponent* pCamera) {
    auto* pCtrl = base::mem::New<CCameraCtrl>(base::mem::E_ALLOC_LOGIC);
    pCtrl->Init(pCamera, base::math::CVector3D(0.0f, 0.0f, 1.0f),
                base::global::CGlobalRntStringsMng::GetInstance()->m_sFREECAMERA, base::math::CVector3D(), 45.0f, 0.0f,
                -1.0f);
    return pCtrl;
}

}  // namespace test
