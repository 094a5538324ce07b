// CSpawnGroupScriptComponent: the script component of enemy spawn groups.
// Scripts read and write the group's limits, flags and hooks (messages to
// "SPAWNGROUP"), enable and disable it, reset its counts, find the combat
// zone it stands in and act on every entity it spawned.
//
// Holds the owner's "SPAWNGROUP" (a CSpawnGroupComponent) by weak reference;
// "GetCurrentActive" looks it up at every call. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CSpawnGroupComponent;

class CSpawnGroupScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CSpawnGroupScriptComponent, CScriptComponent)

public:
    CSpawnGroupScriptComponent() = default;
    ~CSpawnGroupScriptComponent() override;

    // The script component's binding, then the group reference when empty or dead; the base's result.
    bool BindSiblings() override;
    // "MaxToGenerate" (a read as a float, a write rounded); the rest to the base.
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    // Reads of "GenerateScavens", "IsAutoenabled", "IsAutomanaged"; "IsGenerator" both ways.
    bool AccessBoolProperty(const char* pName, bool& bValue, bool bSet) override;
    // Writes of "OnBeforeGenerate" and "OnEntityGenerated".
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The group's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The group while it lives, else null.
    CSpawnGroupComponent* GetSpawnGroup() const;

private:
    base::global::CWeakPtr<CTypedObject> m_SpawnGroup;
};
