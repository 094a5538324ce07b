// CAIReaverScript: the reaver boss's script component: the AI script
// component plus the phase methods (the life that belongs to a behaviour
// preset, the water barrel's advance) and the clearing of its minions.
#pragma once

#include "game/components/script/ai/AIScriptComponent.h"

class CAIReaverScript : public CAIScriptComponent {
    DECLARE_TYPE(CAIReaverScript, CAIScriptComponent)

public:
    // Share of the maximum life in behaviour presets 2 and 3 (exactly these, not thirds).
    static constexpr float kSecondPhaseLife = 0.66f;
    static constexpr float kThirdPhaseLife = 0.33f;
    // The life set once the last barrel succeeded.
    static constexpr float kLastPhaseLife = 1.0f;

    CAIReaverScript() = default;

    // This class's table, then the AI script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The life of the preset for a maximum life: 0.66 and 0.33 of it in presets 2 and 3.
    static float LifeForPreset(int32_t iPreset, float fMaxLife);
};
