// CStaticEnemyMovement: the movement of enemies that stay where they stand.
// A reduced enemy update: no lane choice, no displacement, no wall sweep; it
// keeps a depth offset of its target's radius, falls and lands, follows the
// launcher rules and turns to its facing (without "turn180").
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CStaticEnemyMovement : public CEnemyMovement {
    DECLARE_TYPE(CStaticEnemyMovement, CEnemyMovement)

public:
    // The enemy's binding.
    bool BindSiblings() override;
    // Ghost time, the fall step in place, the launcher, the facing turn and the frame velocity.
    void Update(float fStep) override;
};
