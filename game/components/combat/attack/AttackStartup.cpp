// The attack family's start-up and its walking-entity row
// "AnyEntityHittedOnCurrentCombo" (the attack's hit-landed flag).
#include "game/components/combat/attack/AttackStartup.h"

#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apAttackTypes[];
const CType* const g_apAttackTypes[] = {CAttackComponent::GetStaticType(), CFactionComponent::GetStaticType()};

namespace {

// An entity without an attack component answers nothing.
int AnyEntityHittedOnCurrentCombo(CWalkingEntityScriptComponent& script, SScriptCallArgs&,
                                  CScriptMethodResults& results) {
    if (const CAttackComponent* pAttack = CAttackComponent::Of(script.GetOwner()))
        results.PushBool(pAttack->HasHitLanded());
    return results.GetCount();
}

const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"AnyEntityHittedOnCurrentCombo", nullptr, &AnyEntityHittedOnCurrentCombo},
};

}  // namespace

void StartAttack() {
    CFactionRegistry::GetInstance();
    RegisterWalkingEntityScriptMethodRows(kWalkingRows);
}

void StopAttack() { UnregisterWalkingEntityScriptMethodRows(kWalkingRows); }

void DestroyFactionLists() { CFactionRegistry::DestroyInstance(); }
