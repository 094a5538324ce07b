// CGameManager: the screen fader, the transition countdowns and the script fades.
#include <cstring>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Type.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/fader/TransitionTimer.h"

using base::math::CVector3D;

namespace {

// Drives the black screen fades and the transition timer, both owned by the manager through raw
// pointers. InitFader makes them, UpdateFader advances them, and the two destroy methods delete
// and null them separately. The fade methods test for null, so a call before creation or after
// destruction does nothing to the screen.
const CVector3D kBlack(0.0f, 0.0f, 0.0f);
// Delay of the scripted fade-ins and duration of "TransitionFadeIn".
constexpr float kScriptFadeInDelay = 0.1f;
constexpr float kTransitionFadeInTime = 0.3f;
constexpr float kTransitionFadeOutTime = 0.66f;
constexpr const char* kAnimatedCameraClass = "CAnimatedCameraCtrl";

}  // namespace

void CGameManager::InitFader() {
    // An existing fader is kept on a repeated call, but the screen still goes black again through
    // the zero-length fade below.
    if (m_pScreenFader == nullptr) m_pScreenFader = base::mem::New<CScreenFader>(base::mem::E_ALLOC_LOGIC);
    // The game starts on a black screen.
    if (m_pScreenFader != nullptr) m_pScreenFader->FadeOut(kBlack, 0.0f);
    if (m_pTransition == nullptr) m_pTransition = base::mem::New<CTransitionTimer>(base::mem::E_ALLOC_LOGIC);
}

void CGameManager::DestroyTransition() {
    base::mem::Delete(m_pTransition);
    // Nulling the pointer makes UpdateFader skip the timer and lets InitFader make a new one.
    m_pTransition = nullptr;
}

void CGameManager::DestroyFader() {
    if (m_pScreenFader == nullptr) return;  // never made, or already destroyed
    // The fade item has to go first, while the fader that is asked to destroy it still exists.
    m_pScreenFader->DestroyFadeItem();
    base::mem::Delete(m_pScreenFader);
    m_pScreenFader = nullptr;
}

void CGameManager::UpdateFader(float fElapsed) {
    if (m_pScreenFader != nullptr) m_pScreenFader->Update(fElapsed);
    if (m_pTransition != nullptr) m_pTransition->Update(fElapsed);
}

void CGameManager::FadeOutToBlack(float fTime) {
    if (m_pScreenFader != nullptr) m_pScreenFader->FadeOut(kBlack, fTime);
}

void CGameManager::FadeInFromBlack(float fTime) {
    if (m_pScreenFader != nullptr) m_pScreenFader->FadeIn(kBlack, kScriptFadeInDelay, fTime);
}

void CGameManager::TransitionFadeIn() {
    if (m_pScreenFader != nullptr) m_pScreenFader->FadeIn(kBlack, kScriptFadeInDelay, kTransitionFadeInTime);
}

void CGameManager::TransitionFadeOut() {
    // The stop and the countdown below take the same constant, so both start with equal lengths.
    // The fade has its own 0.66, so changing one does not change the other. Without a player, the
    // countdown and the fade still start.
    if (CEntity* pPlayer = GetPlayer()) pPlayer->StopFor(CTransitionTimer::kTransitionTime, false);
    if (m_pTransition != nullptr) m_pTransition->m_fCountdownB = CTransitionTimer::kTransitionTime;
    FadeOutToBlack(kTransitionFadeOutTime);
}

void CGameManager::OneStepFaderUpdate(float fElapsed) {
    // Unlike UpdateFader, this leaves the transition timer alone, so its countdowns do not advance
    // with this step.
    if (m_pScreenFader != nullptr) m_pScreenFader->Update(fElapsed);
}

CTypedObject* CGameManager::GetAnimatedCameraCtrl(CComponent* pCamera) {
    // This check is what makes the downcast below valid; a component of another class gives null.
    if (!CTypedObject::IsA(pCamera, CCameraComponent::GetStaticType())) return nullptr;
    CTypedObject* pController = static_cast<CCameraComponent*>(pCamera)->GetTopCtrl();
    // The walk starts at the controller's own type and climbs through its parents. A class derived
    // from CAnimatedCameraCtrl fails the first comparison and matches one step up, so derived
    // controllers are accepted too.
    if (pController == nullptr) return nullptr;  // no controller active
    // The controller's class, or one of its bases, bears the animated controller's name.
    for (const CType* pType = pController->GetType(); pType != nullptr; pType = pType->GetParent()) {
        // A type may have no name, and strcmp must not be given null.
        if (pType->GetName() != nullptr && std::strcmp(pType->GetName(), kAnimatedCameraClass) == 0) return pController;
    }
    return nullptr;
}
