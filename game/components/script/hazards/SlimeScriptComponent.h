// CSlimeScriptComponent: the script component of the slime blobs. The
// walking-entity script component plus "GetOwnerName", the name of the blob's
// thrower. Caches the owner's slime movement by a weak reference. Main thread
// only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/WalkingEntityScriptComponent.h"

class CSlimeMovement;

class CSlimeScriptComponent : public CWalkingEntityScriptComponent {
    DECLARE_TYPE(CSlimeScriptComponent, CWalkingEntityScriptComponent)

public:
    CSlimeScriptComponent() = default;
    ~CSlimeScriptComponent() override;

    // The walking-entity binding, then the slime movement when missing or dead.
    bool BindSiblings() override;
    // This class's table, then the walking-entity one.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The owner's slime movement, or null.
    CSlimeMovement* GetSlimeMovement() const;

private:
    base::global::CWeakPtr<CTypedObject> m_SlimeMovement;
};
