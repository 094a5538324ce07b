// CEnemyDef_Flyer: the base of flying enemies' definitions. A flyer placed
// high above the floor starts in its airborne animation set ("air" prefix).
// Abstract: each flyer builds its presets and attack table.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Flyer : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Flyer, CEnemyDefinition)

public:
    // How far below the entity the floor must lie for the airborne set.
    static constexpr float kAirborneHeight = 200.0f;

    // Switches to the "air" prefix when the floor lies more than 200 below the entity.
    void OnEntityPlaced(CEntity* pEntity) override;
};
