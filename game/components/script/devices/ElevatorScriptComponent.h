// CElevatorScriptComponent: the script component of elevators. Scripts read
// and choose the use mode ("TurningStick", "Automatic"), set the far end, link
// the counterweight and pulley, send the lift to a stop ("Init", "End") or put
// it there, start and end a use, reset, stop and shake it, and show the stick
// tutorial. Holds the owner's "MOVEMENT" (a CElevatorMovement) by weak
// reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CElevatorMovement;

class CElevatorScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CElevatorScriptComponent, CScriptComponent)

public:
    CElevatorScriptComponent() = default;
    ~CElevatorScriptComponent() override;

    // The script component's binding, then the elevator reference when empty or dead; the base's result.
    bool BindSiblings() override;
    // The write of "MaxPosition"; the rest to the base.
    bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) override;
    // "UseMode" both ways; the rest to the base.
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The elevator's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The elevator while it lives, else null.
    CElevatorMovement* GetElevator() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Elevator;
};
