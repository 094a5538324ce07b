// CIlvaroWingsMovement: keeps the vampire player's wings on him. In his
// alternative form they take his own position and angles; otherwise those his
// interpolation shows. Main thread only.
#pragma once

#include "game/components/movement/motion/MovementComponent.h"

class CIlvaroWingsMovement : public CMovementComponent {
    DECLARE_TYPE(CIlvaroWingsMovement, CMovementComponent)

public:
    CIlvaroWingsMovement();
    ~CIlvaroWingsMovement() override;

    // Placed on the player; nothing without him.
    void Update(float fStep) override;
};
