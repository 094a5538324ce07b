// CAIVarenTargetComponent: the target component of the hunter clone, which
// hunts the vampire lord: the first entity of the class "morvane" (in a boss
// rush "morvane_br_") becomes its target while it has no live one.
#pragma once

#include "game/components/ai/target/TargetComponent.h"

class CAIVarenTargetComponent : public CTargetComponent {
    DECLARE_TYPE(CAIVarenTargetComponent, CTargetComponent)

public:
    static constexpr const char* kPreyClass = "morvane";
    static constexpr const char* kBossRushPreyClass = "morvane_br_";

    // Without a live target, the first vampire lord found.
    void Update(float fElapsed) override;
};
