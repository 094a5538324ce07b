// CAurecCloakMovement: a walker that only walks or stands
// ("CAurecCloakMovement" under "MOVEMENT").
#pragma once

#include "game/components/movement/player/PlayerMovement.h"

class CAurecCloakMovement : public CPlayerMovement {
    DECLARE_TYPE(CAurecCloakMovement, CPlayerMovement)

public:
    // Speeds above this walk at kWalkSpeed.
    static constexpr float kSlowLimit = 0.1f;
    static constexpr float kWalkSpeed = 0.5f;

    ~CAurecCloakMovement() override;

    // Stores what is given (a speed above 0.1 becomes 0.5); "walk" or "relax", nothing else.
    void UpdateGroundLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                                const float* pSpeed) override;
};
