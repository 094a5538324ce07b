// CAIScriptComponent: the script component of enemies. The walking-entity
// script component plus the methods through which an enemy's namespace steers
// its brain: the AI on and off, its ignore flag, attacks, go-to requests,
// taunts, the crazy state, energy drops, forbidden attacks, dodges and the
// attack order. A call is first offered to the AI component's own
// script-method hook.
//
// Holds the owner's "AI" (a CAIComponent), "ATTACK" (a CAIAttackComponent) and
// "TAUNT" (a CTauntComponent) by weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/WalkingEntityScriptComponent.h"

class CAIAttackComponent;
class CAIComponent;
class CTauntComponent;

class CAIScriptComponent : public CWalkingEntityScriptComponent {
    DECLARE_TYPE(CAIScriptComponent, CWalkingEntityScriptComponent)

public:
    CAIScriptComponent() = default;
    ~CAIScriptComponent() override;

    // The walking-entity binding (stops on its false), then the three references;
    // true only when the entity has an AI component.
    bool BindSiblings() override;
    // "BehPreset" (read); other names and writes go to the walking entity.
    bool AccessFloatProperty(const char* pName, float& fValue, bool bSet) override;
    // The AI component's hook, then this class's table, then the walking entity's.
    int CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // The references while their components live, else null.
    CAIComponent* GetAI() const;
    CAIAttackComponent* GetAIAttack() const;
    CTauntComponent* GetTaunt() const;

protected:
    // The hook and this class's table; -1 when neither took the call.
    int CallOwnMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState);

    base::global::CWeakPtr<CTypedObject> m_AI;
    base::global::CWeakPtr<CTypedObject> m_AIAttack;
    base::global::CWeakPtr<CTypedObject> m_Taunt;
};

// The AI script component's method table.
const TScriptMethodTable<CAIScriptComponent>& GetAIScriptMethodTable();
