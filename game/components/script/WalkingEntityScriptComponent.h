// CWalkingEntityScriptComponent: the script component of characters that
// walk (players and enemies). Keeps everything of CScriptComponent and adds
// the character properties and methods; each access handles its own names
// first and hands every other name to the script component.
//
// Holds two more weak references: the owner's "MOVEMENT" and "PUSH"
// components. Main thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CWalkingEntityScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CWalkingEntityScriptComponent, CScriptComponent)

public:
    // Both references empty.
    CWalkingEntityScriptComponent();
    // Releases the push reference, then the movement reference.
    ~CWalkingEntityScriptComponent() override;

    // The script component's binding, then each missing or dead reference of
    // its own refilled from the owner. Always true.
    bool BindSiblings() override;

    bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) override;
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;
    // This class's method table first, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The walking references, null when missing or dead.
    CComponent* GetWalkingMovement() const;
    CComponent* GetPush() const;

protected:
    base::global::CWeakPtr<CTypedObject> m_WalkingMovement;
    base::global::CWeakPtr<CTypedObject> m_Push;
};
