// CAISuccubusScript: the succubus boss's script component: the AI script
// component plus her own methods ("Elevate", "DestroyMissiles"; the shield,
// appearance and electrify methods act on her AI attack).
#pragma once

#include "game/components/script/ai/AIScriptComponent.h"

class CAISuccubusScript : public CAIScriptComponent {
    DECLARE_TYPE(CAISuccubusScript, CAIScriptComponent)

public:
    CAISuccubusScript() = default;

    // This class's table, then the AI script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;
};
