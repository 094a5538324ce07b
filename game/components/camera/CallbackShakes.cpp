// The camera shakes of the animation callbacks.
#include "game/components/camera/CallbackShakes.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/effects/CameraFX_MotionShake.h"
#include "game/components/camera/effects/CameraFX_RandShake.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"

using base::math::CVector3D;

namespace {

// Whether the entity carries a camera component.
bool HasCamera(CEntity* pCamera) {
    // The cached component is checked as well, since an entity can exist without being a camera.
    return pCamera != nullptr && pCamera->GetCachedComponentAs<CCameraComponent>(E_CACHED_CAMERA) != nullptr;
}

// The shake of an animation callback, through the game manager's pooled preset.
constexpr float kCallbackVibrationFactor = 0.75f;
constexpr float kCallbackFullDistance = 50.0f;

// Fills one preset with both the camera shake and the matching pad vibration, then has the game
// manager apply it. The two public functions differ in the effect class they pass.
void PlayCallbackShake(const CType* pClass, float fTime, float fDistance, bool bHorizontal, float fRoll, float fStep) {
    CGameManager* pManager = &CGameManager::Get();
    // No camera to shake (none in this level yet).
    if (!HasCamera(pManager->GetCamera())) return;
    // Fetched after the camera test, so a call without a camera takes nothing from the pool.
    CLogicFXPreset* pPreset = pManager->GetPooledLogicFXPreset();
    PROJECT_ASSERT(pPreset != nullptr);
    // The effect is chosen by its class name.
    pPreset->m_sClass = pClass->GetName();
    pPreset->m_fShakeTime = fTime;
    pPreset->m_fShakeDistance = fDistance;
    // A horizontal shake uses the direction (0, 1, 0), the other one (1, 0, 0).
    pPreset->m_fShakeDirectionX = bHorizontal ? 0.0f : 1.0f;
    pPreset->m_fShakeDirectionY = bHorizontal ? 1.0f : 0.0f;
    pPreset->m_fShakeDirectionZ = 0.0f;
    // Twist and time step are written for the random shake alone; a motion shake leaves both
    // fields as the pool delivered them.
    if (pClass == CCameraFX_RandShake::GetStaticType()) {
        pPreset->m_fShakeTwist = fRoll;
        pPreset->m_fShakeTimeStep = fStep;
    }
    // The pad stops before the camera does: a shake of 2 seconds vibrates for 1.5.
    pPreset->m_fPadVibrationTime = fTime * kCallbackVibrationFactor;
    // A distance of 25 gives speed 0.5, and 50 or more gives 1, so large shakes do not exceed full
    // speed.
    const float fSpeed = std::min(fDistance, kCallbackFullDistance) / kCallbackFullDistance;
    pPreset->m_fLowActSpeed = fSpeed;
    pPreset->m_fHiActSpeed = fSpeed;
    pPreset->m_fSmallActSpeed = fSpeed;
    pPreset->m_fLargeActSpeed = fSpeed;
    pManager->ApplyLogicFXPreset(pPreset, CVector3D());
}

}  // namespace

void PlayCallbackMotionShake(float fTime, float fDistance, bool bHorizontal) {
    // The zeros for roll and step are not used for this class.
    PlayCallbackShake(CCameraFX_MotionShake::GetStaticType(), fTime, fDistance, bHorizontal, 0.0f, 0.0f);
}

void PlayCallbackRandShake(float fTime, float fDistance, bool bHorizontal, float fRoll, float fStep) {
    PlayCallbackShake(CCameraFX_RandShake::GetStaticType(), fTime, fDistance, bHorizontal, fRoll, fStep);
}
