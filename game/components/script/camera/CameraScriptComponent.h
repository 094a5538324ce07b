// CCameraScriptComponent: the script component of the camera entity. Level
// and cutscene scripts drive the camera through it: its framing values (as
// messages to "CAMERA"), its near and far planes, camera animations, quakes
// on the game manager's pooled logic-effect preset, zooms, rail cameras and
// single controllers by name.
//
// The float, vector and text accessors answer only their own names (every
// other name is refused without asking the script component); the bool
// accessor hands other names on. The vectors sent as "o" are the address of
// this component's own vector, never a script value. Holds the owner's
// "CAMERA" (a CCameraComponent) by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/script/ScriptComponent.h"

class CCameraComponent;

class CCameraScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CCameraScriptComponent, CScriptComponent)

public:
    CCameraScriptComponent() = default;
    ~CCameraScriptComponent() override;

    // The script component's binding, then the camera reference when empty or dead.
    bool BindSiblings() override;

    bool AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) override;
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;
    // The camera's method table first, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The camera component while it lives, else null.
    CCameraComponent* GetCamera() const;
    // Sends the message to "CAMERA": a query (the answer stays in the message) or a command.
    void SendToCamera(SComponentMessage& message) const;

private:
    base::global::CWeakPtr<CTypedObject> m_Camera;
    // The vector whose address travels in "Pos", "Dir", "DestPos" and "DestDir".
    base::math::CVector3D m_vMessageVector;
};
