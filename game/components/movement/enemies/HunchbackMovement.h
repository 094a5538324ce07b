// CHunchbackMovement: the enemy movement of the hunchback, which never turns
// to face its target.
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CHunchbackMovement : public CEnemyMovement {
    DECLARE_TYPE(CHunchbackMovement, CEnemyMovement)

public:
    // Nothing: the facing stays as the locomotion set it.
    void FaceTarget() override {}
};
