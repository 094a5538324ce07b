// CZombieCrawlerMovement: the movement of the zombie crawler, which runs when
// it can and taunts while it waits.
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CZombieCrawlerMovement : public CEnemyMovement {
    DECLARE_TYPE(CZombieCrawlerMovement, CEnemyMovement)

public:
    // Seconds of waiting in an idle state after which it taunts.
    static constexpr float kTauntAfter = 1.0f;
    // Speed above which it runs (when it has "run").
    static constexpr float kRunSpeed = 0.5f;

    // Run, walk or taunt, then FaceTarget.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
};
