// CExecutionerAIComponent: the executioner's AI component. It resumes the
// fight in the stage the game blackboard saved ("EXECUTIONER"/"stage"): an
// angry stage is applied with its idle action and hook, and the combat camera
// takes over. Every other slot is the base's.
#pragma once

#include "game/components/ai/component/AIComponent.h"

class CExecutionerAIComponent : public CAIComponent {
    DECLARE_TYPE(CExecutionerAIComponent, CAIComponent)

public:
    // The game blackboard's section and key of the saved stage.
    static constexpr const char* kStageSection = "EXECUTIONER";
    static constexpr const char* kStageKey = "stage";

    // The base's BeginPlay, then a saved stage 1 or 2 resumed (see the banner).
    void BeginPlay() override;
};
