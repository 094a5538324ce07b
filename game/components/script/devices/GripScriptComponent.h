// CGripScriptComponent: the script component of grip points. Scripts set the
// grip's two event functions (messages to "GRIP"), switch it and set its
// swing limits. The grip point is looked up under "GRIP" at every call. Main
// thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CGripPointComponent;

class CGripScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CGripScriptComponent, CScriptComponent)

public:
    CGripScriptComponent() = default;
    ~CGripScriptComponent() override;

    // Writes of "OnGrip" and "OnUngrip"; the rest to the base.
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The grip's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The owner's "GRIP" when it is a grip point, else null.
    CGripPointComponent* GetGrip() const;
};
