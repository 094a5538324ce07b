// CMovingPlatformScriptComponent: the script component of moving platforms.
// Scripts freeze the platform for a time, send it along a path or to one of
// its nodes, and stop it. Holds the owner's "MOVEMENT" (a CMovingPlatform) by
// weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CMovingPlatform;

class CMovingPlatformScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CMovingPlatformScriptComponent, CScriptComponent)

public:
    CMovingPlatformScriptComponent() = default;
    ~CMovingPlatformScriptComponent() override;

    // The script component's binding, then the platform reference when empty or dead; the base's result.
    bool BindSiblings() override;
    // The platform's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The platform while it lives, else null.
    CMovingPlatform* GetPlatform() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Platform;
};
