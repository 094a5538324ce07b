// CCameraComponent: the camera animations of the "ANIMATED" and "ANIMATEDBYAXIS" controllers.
#include "base/global/RntString.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedByAxisCameraCtrl.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;

namespace {

// A running freeze clock ends before a camera animation starts.
void EndFreezeClock() {
    if (CGameManager::GetWorldTimeScale() != 1.0f) CGameManager::Get().EndFreezeClock(false);
}

bool ReadRawChange(CProps& params, const char* szName) {
    bool bRaw = false;
    return params.GetBool(CRntString(szName), bRaw, false) && bRaw;
}

}  // namespace

void CCameraComponent::PlayCameraAnimation(CProps& params, CEntity* pRelative) {
    CAnimatedCameraCtrl* pCtrl = CAnimatedCameraCtrl::Of(this);
    // A camera without the animated controller plays nothing.
    if (pCtrl == nullptr) return;
    EndFreezeClock();
    pCtrl->SetUp(&params, pRelative, nullptr);
    ActivateCtrl(pCtrl, ReadRawChange(params, "RawChange"));
}

void CCameraComponent::StopCameraAnimation() {
    if (CAnimatedCameraCtrl* pCtrl = CAnimatedCameraCtrl::Of(this)) pCtrl->Stop();
}

void CCameraComponent::PlayCameraAnimationByAxis(CProps* pParams) {
    CAnimatedByAxisCameraCtrl* pCtrl = CAnimatedByAxisCameraCtrl::Of(this);
    // A camera without the by-axis controller plays nothing.
    if (pCtrl == nullptr) return;
    if (pParams == nullptr) {
        pCtrl->SetUp(nullptr);
        return;
    }
    EndFreezeClock();
    pCtrl->SetUp(pParams);
    ActivateCtrl(pCtrl, ReadRawChange(*pParams, "Raw Change"));
}

void CCameraComponent::StopCameraAnimationByAxis() {
    CAnimatedByAxisCameraCtrl* pCtrl = CAnimatedByAxisCameraCtrl::Of(this);
    if (pCtrl != nullptr && pCtrl->GetState() < CAnimatedByAxisCameraCtrl::E_FINISHED) pCtrl->Finish();
}
