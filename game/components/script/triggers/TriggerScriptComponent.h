// CTriggerScriptComponent: the script component of trigger volumes. Scripts
// set the trigger's five event functions (messages to "TRIGGER"), switch it,
// make it swim or dive water, move and size its box, and choose the
// difficulties in which it saves as a checkpoint. The trigger is looked up
// under "TRIGGER" at every call. Main thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CTriggerComponent;

class CTriggerScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CTriggerScriptComponent, CScriptComponent)

public:
    CTriggerScriptComponent() = default;
    ~CTriggerScriptComponent() override;

    // Writes of "OnEnter", "OnExit", "OnAllExit", "OnEnable" and "OnDisable"; the rest to the base.
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The trigger's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The owner's "TRIGGER" when it is a trigger, else null.
    CTriggerComponent* GetTrigger() const;
};
