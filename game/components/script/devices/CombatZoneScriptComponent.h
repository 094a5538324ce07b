// CCombatZoneScriptComponent: the script component of combat zones. Scripts
// switch the zone's walls, make them block the player or the AI only, and set
// its five attacker limits. Holds the owner's "COMBATZONE" (a
// CCombatZoneComponent) by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptComponent.h"

class CCombatZoneComponent;

class CCombatZoneScriptComponent : public CScriptComponent {
    DECLARE_TYPE(CCombatZoneScriptComponent, CScriptComponent)

public:
    CCombatZoneScriptComponent() = default;
    ~CCombatZoneScriptComponent() override;

    // The zone reference when empty or dead, then the script component's binding (its result).
    bool BindSiblings() override;
    // The zone's method table, then the script component's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The zone while it lives, else null.
    CCombatZoneComponent* GetCombatZone() const;

private:
    base::global::CWeakPtr<CTypedObject> m_CombatZone;
};
