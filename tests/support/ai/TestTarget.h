// CTestTargetComponent: a target component (found wherever the game looks for
// "CTargetComponent") whose target a test sets directly.
#pragma once

#include "game/components/ai/target/TargetComponent.h"

class CTestTargetComponent : public CTargetComponent {
    DECLARE_TYPE(CTestTargetComponent, CTargetComponent)

public:
    // The target becomes the entity (null: none).
    void ForceTarget(CEntity* pEntity) { AssignTarget(pEntity); }
    // Keeps the target a test set: no player is taken.
    void Update(float fElapsed) override;
};
