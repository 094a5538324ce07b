// CAwkwardMorvanePastScript: the script component of the past self of the
// vampire lord in his scrolling sequence: the plain script component plus
// "ThrowTurd" and "NotifyFailCutscene", both on its movement.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CAwkwardMorvanePastScript : public CScriptComponent {
    DECLARE_TYPE(CAwkwardMorvanePastScript, CScriptComponent)

public:
    // The action and speed of a thrown shot.
    static constexpr const char* kThrowAction = "loopleftinit";
    static constexpr float kThrowSpeed = 700.0f;

    CAwkwardMorvanePastScript() = default;

    // This class's table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;
};
