// CVarenMovement: the special-control mode that walks to the right.
#include "game/components/movement/player/VarenMovement.h"

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Special control swaps the inherited free locomotion for a two-state choice, so m_bSpecialControl
// decides which half of SetLocomotion runs.
DEFINE_TYPE(CVarenMovement) {}

CVarenMovement::~CVarenMovement() = default;

void CVarenMovement::SetSpecialControl(bool bOn, const CVector3D& vPoint, const char* pText) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CPlayerMovement::SetSpecialControl(bOn, vPoint, pText);
    m_bSpecialControl = bOn;
    // Runs for both values of bOn, so switching the mode off also moves the entity to vPoint.
    m_pOwner->SetPosition(false, vPoint);
    CAnimationComponent* pAnimation = GetAnimation();
    // Without an animation there is no prefix or loop to change.
    if (pAnimation == nullptr) return;
    pAnimation->m_sPrefix = CRntString(bOn && pText != nullptr ? pText : "");
    RequestAction(pAnimation->GetDefaultLoop().CStr(), true);
}

void CVarenMovement::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    if (!m_bSpecialControl) {
        CPlayerMovement::SetLocomotion(pMoveDirection, pFacing, pSpeed);
        return;
    }
    // The last speed and action stay in force.
    if (pSpeed == nullptr) return;  // no speed for this locomotion
    const float fX = m_fAnalogInputValueX;
    const float fY = m_fAnalogInputValueY;
    float fSpeed = *pSpeed;
    // Either source is enough: stick (0, 0.5) walks even at speed 0, while (-0.1, 0.5) walks only
    // if the requested direction has a positive x and the speed is above 0.
    if ((fY > kStickUp && fX >= 0.0f) || (fSpeed > 0.0f && pMoveDirection != nullptr && pMoveDirection->x > 0.0f)) {
        m_vMoveDirection = CVector3D(1.0f, 0.0f, 0.0f);
        fSpeed = 1.0f;
    } else {
        // m_vMoveDirection keeps its last value here; only the speed says that he stands.
        fSpeed = 0.0f;
    }
    m_fSpeed = fSpeed;
    RequestAction(fSpeed != 0.0f ? "walk" : "relax", true);
}
