// CMorvaneMovement: the enemy movement of the boss Morvane, kept inside his
// arena: leaving its bounds puts him back at its centre, falling.
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CMorvaneMovement : public CEnemyMovement {
    DECLARE_TYPE(CMorvaneMovement, CEnemyMovement)

public:
    // The arena's bounds and the point he falls back in from.
    static constexpr float kArenaMinX = -1350.0f;
    static constexpr float kArenaMaxX = 1375.0f;
    static constexpr float kArenaMinY = -400.0f;
    static constexpr base::math::CVector3D kArenaCentre{0.0f, 0.0f, 600.0f};

    // The enemy update, then the arena's bounds.
    void Update(float fStep) override;
};
