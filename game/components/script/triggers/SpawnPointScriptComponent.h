// CSpawnPointScriptComponent: the script component of spawn points. Scripts
// read and write the point's limit and hooks (messages to "SPAWNPOINT"), read
// its group's name, make it spawn at once and reset its count. The point is
// looked up under "SPAWNPOINT" at every call. Main thread only.
#pragma once

#include "game/components/script/ScriptComponent.h"

class CSpawnPointComponent;

class CSpawnPointScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CSpawnPointScriptComponent, CScriptComponent)

public:
    CSpawnPointScriptComponent() = default;
    ~CSpawnPointScriptComponent() override;

    // "MaxToGenerate" (a read as a float, a write rounded); the rest to the base.
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    // Writes of "OnBeforeGenerate" and "OnEntityGenerated", the read of "SpawnGroupID".
    bool AccessStringProperty(const char* pName, base::global::CRntString& sValue, bool bSet) override;
    // The point's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The owner's "SPAWNPOINT" when it is a spawn point, else null.
    CSpawnPointComponent* GetSpawnPoint() const;
};
