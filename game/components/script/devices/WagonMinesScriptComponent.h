// CWagonMinesScriptComponent: the script component of the mine wagon. Scripts
// end its combat and name the entity it halts for. Holds the owner's
// "MOVEMENT" (a CWagonMinesMovement) by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CWagonMinesMovement;

class CWagonMinesScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CWagonMinesScriptComponent, CScriptComponent)

public:
    CWagonMinesScriptComponent() = default;
    ~CWagonMinesScriptComponent() override;

    // The script component's binding, then the wagon reference when empty or dead; the base's result.
    bool BindSiblings() override;
    // The wagon's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The wagon movement while it lives, else null.
    CWagonMinesMovement* GetWagon() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Wagon;
};
