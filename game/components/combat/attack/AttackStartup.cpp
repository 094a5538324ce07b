// The attack family's start-up and its script rows: the walking entities'
// "AnyEntityHittedOnCurrentCombo" (the attack's hit-landed flag), the player
// attack's "ClearAttackInput", its combat-mode and weapon methods and its
// switches "OneHitToCrazy", "HackDropPX" and "UnlockAllCombos".
#include "game/components/combat/attack/AttackStartup.h"

#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/AurecAttackComponent.h"
#include "game/components/combat/attack/DorwinAttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/attack/VarenAttackComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/script/SScriptCallArgs.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apAttackTypes[];
// The extern declaration above gives the array external linkage; a const array at namespace scope
// would otherwise be private to its source file and could be dropped as unused, and the references
// to the classes with it. A new attack class that is created only by name needs an entry here.
const CType* const g_apAttackTypes[] = {
    CAttackComponent::GetStaticType(),       CFactionComponent::GetStaticType(),
    CPlayerAttackComponent::GetStaticType(), CAurecAttackComponent::GetStaticType(),
    CVarenAttackComponent::GetStaticType(),  CDorwinAttackComponent::GetStaticType(),
    CIlvaroAttackComponent::GetStaticType()};

namespace {

// An entity without an attack component answers nothing.
int AnyEntityHittedOnCurrentCombo(CWalkingEntityScriptComponent& script, SScriptCallArgs&,
                                  CScriptMethodResults& results) {
    // Pushes nothing without the component, so a script can tell "no attack component" from a
    // false flag.
    if (const CAttackComponent* pAttack = CAttackComponent::Of(script.GetOwner()))
        results.PushBool(pAttack->HasHitLanded());
    return results.GetCount();
}

using CWalking = CWalkingEntityScriptComponent;

// An entity without a player attack (a prop, an enemy) answers none of the player rows.
CPlayerAttackComponent* PlayerAttackOf(CScriptComponent& script) {
    // Takes the base script type, so it serves both the general row and the walking-entity rows
    // and properties.
    return CPlayerAttackComponent::Of(script.GetOwner());
}

// Typed on CScriptComponent rather than CWalking because it is registered through kScriptRows, the
// general table.
int ClearAttackInput(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPlayerAttackComponent* pAttack = PlayerAttackOf(script)) pAttack->ResetInputBuffers();
    return results.GetCount();
}

int SetCombatMode(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CPlayerAttackComponent* pAttack = PlayerAttackOf(script);
    uint8_t uOn = 0;
    uint8_t uLock = 0;
    // The component is tested first, so the arguments are not read without one. When the read
    // gives 0 the call changes nothing, instead of acting on the two zeros set above.
    if (pAttack == nullptr || args.m_values.ReadFormatFromStart("bb", &uOn, &uLock) == 0) return results.GetCount();
    pAttack->SetCombatMode(uOn != 0, uLock != 0);
    return results.GetCount();
}

int UnlockCombatMode(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPlayerAttackComponent* pAttack = PlayerAttackOf(script)) pAttack->UnlockCombatMode();
    return results.GetCount();
}

int LockCloseThreats(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CPlayerAttackComponent* pAttack = PlayerAttackOf(script);
    uint8_t uNear = 0;
    // As in SetCombatMode, a failed read leaves the lock alone rather than passing on false.
    if (pAttack == nullptr || args.m_values.ReadFormatFromStart("b", &uNear) == 0) return results.GetCount();
    pAttack->LockCloseThreats(uNear != 0);
    return results.GetCount();
}

int UnlockCloseThreats(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CPlayerAttackComponent* pAttack = PlayerAttackOf(script)) pAttack->UnlockCloseThreats();
    return results.GetCount();
}

int HasAnySecondaryWeapon(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    // Asks for slots 0 and 1 and answers true when either can be used; the second is not asked
    // once the first says yes.
    if (const CPlayerAttackComponent* pAttack = PlayerAttackOf(script))
        results.PushBool(pAttack->CanUseSecondary(0) || pAttack->CanUseSecondary(1));
    return results.GetCount();
}

// The rows go to the registry by table, and StopAttack passes this same table to take them out
// again.
const SScriptMethodRow kScriptRows[] = {
    {"ClearAttackInput", nullptr, &ClearAttackInput},
};

// The second column is the argument format, null for none. It must agree with the format the
// function passes to ReadFormatFromStart: change "bb" here and SetCombatMode must change too.
const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"AnyEntityHittedOnCurrentCombo", nullptr, &AnyEntityHittedOnCurrentCombo},
    {"SetCombatMode", "bb", &SetCombatMode},
    {"UnlockCombatMode", nullptr, &UnlockCombatMode},
    {"LockCloseThreats", "b", &LockCloseThreats},
    {"UnlockCloseThreats", nullptr, &UnlockCloseThreats},
    {"HasAnySecondaryWeapon", nullptr, &HasAnySecondaryWeapon},
};

// One function serves both directions: bSet true takes bValue in, false fills it. Returning false
// means the entity has no such property, and bValue is left untouched.
bool OneHitToCrazy(CWalking& script, bool& bValue, bool bSet) {
    CPlayerAttackComponent* pAttack = PlayerAttackOf(script);
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    if (bSet) {
        pAttack->SetOneHitToCrazy(bValue);
    } else {
        bValue = pAttack->IsOneHitToCrazy();
    }
    return true;
}

// Follows the same contract as OneHitToCrazy: false without a player attack, and bValue filled
// only on a read.
bool HackDropPX(CWalking& script, bool& bValue, bool bSet) {
    CPlayerAttackComponent* pAttack = PlayerAttackOf(script);
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    if (bSet) {
        pAttack->SetHackDropPX(bValue);
    } else {
        bValue = pAttack->IsHackDropPX();
    }
    return true;
}

// Written, it toggles only when the value differs.
bool UnlockAllCombos(CWalking& script, bool& bValue, bool bSet) {
    CPlayerAttackComponent* pAttack = PlayerAttackOf(script);
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    // The write goes through a toggle, so the present state must be compared first: writing true
    // twice without the comparison would unlock the combos and then lock them again.
    if (!bSet) {
        bValue = pAttack->AreAllCombosUnlocked();
    } else if (bValue != pAttack->AreAllCombosUnlocked()) {
        pAttack->ToggleAllCombosUnlocked();
    }
    return true;
}

const SWalkingEntityBoolPropertyRow kBoolRows[] = {
    {"OneHitToCrazy", &OneHitToCrazy},
    {"HackDropPX", &HackDropPX},
    {"UnlockAllCombos", &UnlockAllCombos},
};

}  // namespace

void StartAttack() {
    // Called for its effect alone: the faction lists exist from here on, before any row can be
    // used.
    CFactionRegistry::GetInstance();
    RegisterScriptMethodRows(kScriptRows);
    RegisterWalkingEntityScriptMethodRows(kWalkingRows);
    RegisterWalkingEntityScriptPropertyRows(kBoolRows);
}

// Leaves the faction lists standing, because entities may still be alive at this point;
// DestroyFactionLists takes them down later.
void StopAttack() {
    UnregisterScriptMethodRows(kScriptRows);
    UnregisterWalkingEntityScriptMethodRows(kWalkingRows);
    UnregisterWalkingEntityScriptPropertyRows(kBoolRows);
}

// ForEachTarget dereferences the registry without a null test, so no volume test may run after
// this.
void DestroyFactionLists() { CFactionRegistry::DestroyInstance(); }
