// CFriendlyKnightMovement: the enemy movement of the friendly knight, which
// faces its target only when it is close and turns "scared" once when that
// close target is the player.
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CFriendlyKnightMovement : public CEnemyMovement {
    DECLARE_TYPE(CFriendlyKnightMovement, CEnemyMovement)

public:
    // Faces a target within 2 radii in X; the player there scares it once.
    void FaceTarget() override;

    bool IsTurnedScared() const { return m_bTurnedScared; }

private:
    bool m_bTurnedScared = false;
};
