// CVarenMovement: Varen's movement ("CVarenMovement" under "MOVEMENT"): under
// special control he only walks right or stands.
#pragma once

#include "game/components/movement/player/PlayerMovement.h"

class CVarenMovement : public CPlayerMovement {
    DECLARE_TYPE(CVarenMovement, CPlayerMovement)

public:
    // The stick's Y above this walks right.
    static constexpr float kStickUp = 0.4f;

    ~CVarenMovement() override;

    // Under special control: "walk" right at speed 1 or "relax"; otherwise the player's.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    // Also places the entity at the point and sets the animation prefix to the text (enabled).
    void SetSpecialControl(bool bOn, const base::math::CVector3D& vPoint, const char* pText) override;
};
