// The camera entries of the game-flow and world seams.
#include "game/components/camera/CameraSeams.h"

#include <algorithm>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/components/camera/controllers/TopViewCameraCtrl.h"
#include "game/components/camera/effects/CameraFX_CrossShake.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/components/camera/effects/CameraFX_RandShake.h"
#include "game/components/camera/effects/CameraFX_RotationShake.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/SLogicCamera.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Connects the game flow to the camera through function pointers in g_GameFlowSeams, so that code
// can use the camera without knowing its class. InstallCameraSeams fills the entries and
// RemoveCameraSeams sets them back to null. Each entry first turns the given entity or component
// into a CCameraComponent and does nothing or answers false if there is none. The rest of the work
// is passed on to that component, and no state is kept here besides the table.
CCameraComponent* AsCamera(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CCameraComponent::GetStaticType()) ? static_cast<CCameraComponent*>(pComponent)
                                                                             : nullptr;
}

// Looks at the top controller only, so a free camera covered by another one gives false.
bool IsFreeCameraActive(CEntity* pCamera) {
    CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CCameraCtrl* pTop = pComponent != nullptr ? pComponent->GetTopCtrl() : nullptr;
    return pTop != nullptr && pKeys != nullptr && pTop->GetName() == pKeys->m_sFREECAMERA;
}

bool GetCameraView(CEntity* pCamera, CVector3D& vPosition, CVector3D& vDirection) {
    CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
    // The top is tested first because both getters answer with zero vectors when nothing is
    // active, which the caller could not tell from a real view.
    if (pComponent == nullptr || pComponent->GetTopCtrl() == nullptr) return false;
    vPosition = pComponent->GetTopCtrlPosition();
    vDirection = pComponent->GetTopCtrlDirection();
    return true;
}

bool GetCameraListener(CEntity* pCamera, CVector3D& vPosition, CVector3D& vTarget, CVector3D& vUp) {
    CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
    // The last two arguments change places: this entry takes the target before the up vector,
    // while GetSoundListener takes the up vector first. Both have the same type, so the compiler
    // would not notice a mix-up.
    return pComponent != nullptr && pComponent->GetSoundListener(vPosition, vUp, vTarget);
}

void RestartCameraCtrls(CEntity* pCamera, bool bSnap) {
    CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
    if (pComponent == nullptr) return;
    // Must run before SnapActiveCtrl: it turns blend-in on for all controllers and would otherwise
    // undo the setting made for the active one. With bSnap true the active controller ends with
    // its blend off and the others with theirs on.
    pComponent->SnapAllCtrls();
    pComponent->SnapActiveCtrl(bSnap);
}

void StopLogicShake(CComponent* pCamera) {
    // A component of another class is left alone.
    if (CCameraComponent* pComponent = AsCamera(pCamera)) pComponent->RemoveShakes();
}

void AddLogicShake(CComponent* pCamera, CTypedObject* pShake) {
    CCameraComponent* pComponent = AsCamera(pCamera);
    // The shake arrives as a plain CTypedObject, so its type is checked here; an object that is
    // not a CCameraFX is not added.
    if (pComponent != nullptr && CTypedObject::IsA(pShake, CCameraFX::GetStaticType())) pComponent->AddEffect(pShake, false);
}

}  // namespace

void InstallCameraSeams() {
    // Links the classes the camera and the game manager create by name, so they register
    // (the volatile store keeps the references through the optimiser).
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Asking each class for its static type is what refers to it; the value stored last is not
    // used for anything else.
    for (const CType* pType : {CDynamicCameraCtrl::GetStaticType(), CPureFollowCameraCtrl::GetStaticType(),
                               CTopViewCameraCtrl::GetStaticType(), CCameraFX_RandShake::GetStaticType(),
                               CCameraFX_RotationShake::GetStaticType(), CCameraFX_MotionShake::GetStaticType(),
                               CCameraFX_CrossShake::GetStaticType()})
        s_pLinked = pType;
    // From here on the game flow can reach the camera. An entry added here also has to be cleared
    // in RemoveCameraSeams.
    g_GameFlowSeams.StopLogicShake = StopLogicShake;
    g_GameFlowSeams.AddLogicShake = AddLogicShake;
    g_GameFlowSeams.IsFreeCameraActive = IsFreeCameraActive;
    g_GameFlowSeams.GetCameraView = GetCameraView;
    g_GameFlowSeams.GetCameraListener = GetCameraListener;
    g_GameFlowSeams.RestartCameraCtrls = RestartCameraCtrls;
}

// Clears the same six entries that InstallCameraSeams sets, so no pointer to these functions stays
// in the table.
void RemoveCameraSeams() {
    g_GameFlowSeams.StopLogicShake = nullptr;
    g_GameFlowSeams.AddLogicShake = nullptr;
    g_GameFlowSeams.IsFreeCameraActive = nullptr;
    g_GameFlowSeams.GetCameraView = nullptr;
    g_GameFlowSeams.GetCameraListener = nullptr;
    g_GameFlowSeams.RestartCameraCtrls = nullptr;
}
