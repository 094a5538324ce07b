// The magic family's start-up and its script rows: the walking entities'
// "DeactivatePower" and "RecoverMagic", the writes of "MaxEnergy",
// "MagicEnergy" and "MagicEnergyPct", the read of "ActivePower" and the
// offensive spirit's "SetOfensiveSpiritPriorityTarget".
#include "game/components/combat/magic/MagicStartup.h"

#include "base/file/RntFile.h"
#include "game/components/combat/magic/DefensiveSpiritComponent.h"
#include "game/components/combat/magic/DorwinMagicComponent.h"
#include "game/components/combat/magic/EnergyComponent.h"
#include "game/components/combat/magic/EnergyMovement.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/IlvaroMagicComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/combat/magic/PXDropComponent.h"
#include "game/components/combat/magic/PXDropMovement.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apMagicTypes[];
// Connects walking entities' scripts to their magic. StartMagic registers three tables whose rows
// pair a script name with a handler, and StopMagic takes the same tables out again. A handler
// receives the script component, reaches the owner's CMagicComponent through MagicOf and works on
// that, keeping no state of its own. The array here is declared extern first because a const at
// namespace scope would otherwise have internal linkage.
const CType* const g_apMagicTypes[] = {
    CMagicComponent::GetStaticType(),           CEnergyComponent::GetStaticType(),
    CEnergyMovement::GetStaticType(),           CPXDropComponent::GetStaticType(),
    CPXDropMovement::GetStaticType(),           CVarenMagicComponent::GetStaticType(),
    CDorwinMagicComponent::GetStaticType(),     CIlvaroMagicComponent::GetStaticType(),
    CDefensiveSpiritComponent::GetStaticType(), COfensiveSpiritComponent::GetStaticType()};

namespace {

using CWalking = CWalkingEntityScriptComponent;

// An entity without magic (a prop, an enemy) answers none of the rows.
CMagicComponent* MagicOf(CWalking& script) { return CMagicComponent::Of(script.GetOwner()); }

int DeactivatePower(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    // Without magic the call does nothing and still returns the result count, so the script sees
    // no failure text.
    if (CMagicComponent* pMagic = MagicOf(script)) pMagic->DeactivatePower();
    return results.GetCount();
}

int RecoverMagic(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    // Asks for the whole maximum, not the missing part: with 30 of 100 left it adds 100, not 70.
    // Nothing in this row limits the sum.
    if (CMagicComponent* pMagic = MagicOf(script)) pMagic->AddEnergy(pMagic->GetMaxEnergy());
    return results.GetCount();
}

// "sb": the target entity's name, the flag. A failure pushes its text.
int SetOfensiveSpiritPriorityTarget(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    // Rewinds the arguments so that reading starts at the first one, wherever the cursor stood.
    args.m_values.Seek(0, 0);
    char acName[base::file::CRntFile::kTextFieldSize] = {};
    // Both reads are skipped once the cursor has reached the end, so a missing name leaves the
    // zeroed buffer and a missing flag stays 0.
    if (args.m_values.GetCursor() < args.m_values.GetSize()) args.m_values.ReadFormat("s", acName);
    acName[base::file::CRntFile::kTextFieldSize - 1] = '\0';
    uint8_t uFlag = 0;
    if (args.m_values.GetCursor() < args.m_values.GetSize()) args.m_values.ReadFormat("b", &uFlag);
    CEntity* pTarget = IEntityRegistry::Get().FindEntity(CRntString(acName));
    // The target is checked before the spirit, so when both are missing the script gets only this
    // text.
    if (pTarget == nullptr) {
        results.PushString("Target entity does not exist");
        return results.GetCount();
    }
    // A null from either step, no such magic or a magic with no spirit at the moment, ends in the
    // same failure text below.
    const CVarenMagicComponent* pMagic = CVarenMagicComponent::From(MagicOf(script));
    CEntity* pSpirit = pMagic != nullptr ? pMagic->GetOfensiveSpirit() : nullptr;
    if (pSpirit == nullptr) {
        results.PushString("No ofensive spirit in entity");
        return results.GetCount();
    }
    // The spirit component is a movement, hence the lookup under "MOVEMENT"; From then rejects a
    // movement of another type.
    COfensiveSpiritComponent* pComponent = COfensiveSpiritComponent::From(pSpirit->GetComponentByName("MOVEMENT"));
    if (pComponent == nullptr) {
        results.PushString("No ofensive spirit component found");
        return results.GetCount();
    }
    // This only stores the target, which takes effect when ChooseTarget next runs. Since pTarget
    // is not null here, a script can replace the priority through this row but not clear it.
    pComponent->SetPriorityTarget(pTarget, uFlag != 0);
    return results.GetCount();
}

// The middle column is the argument format; it is null for the handlers that read no arguments.
const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"DeactivatePower", nullptr, &DeactivatePower},
    {"RecoverMagic", nullptr, &RecoverMagic},
    {"SetOfensiveSpiritPriorityTarget", "sb", &SetOfensiveSpiritPriorityTarget},
};

// The reads of "MaxEnergy" and "MagicEnergy" are the walking component's own queries.
bool MaxEnergy(CWalking& script, float& fValue, bool bSet) {
    CMagicComponent* pMagic = MagicOf(script);
    if (!bSet || pMagic == nullptr) return false;  // a component the class does not give
    // The new maximum is set first and the energy then cut down to it: lowering the maximum to 60
    // turns an energy of 80 into 60 but leaves 40 alone. Raising it adds no energy.
    pMagic->SetMaxEnergy(fValue);
    if (pMagic->GetEnergy() > fValue) pMagic->SetEnergy(fValue, true);
    return true;
}

bool MagicEnergy(CWalking& script, float& fValue, bool bSet) {
    CMagicComponent* pMagic = MagicOf(script);
    if (!bSet || pMagic == nullptr) return false;  // a component the class does not give
    pMagic->SetEnergy(fValue, true);
    return true;
}

bool MagicEnergyPct(CWalking& script, float& fValue, bool bSet) {
    CMagicComponent* pMagic = MagicOf(script);
    if (!bSet || pMagic == nullptr) return false;  // a component the class does not give
    // The value is a share of the maximum, not a number out of 100: 0.5 with a maximum of 200 sets
    // 100.
    pMagic->SetEnergy(pMagic->GetMaxEnergy() * fValue, true);
    return true;
}

const SWalkingEntityFloatPropertyRow kFloatRows[] = {
    {"MaxEnergy", &MaxEnergy},
    {"MagicEnergy", &MagicEnergy},
    {"MagicEnergyPct", &MagicEnergyPct},
};

// Read only: "none", "light" or "dark"; the empty text without magic.
bool ActivePower(CWalking& script, CRntString& sValue, bool bSet) {
    if (bSet) return false;
    const CMagicComponent* pMagic = MagicOf(script);
    static const char* const kNames[] = {"none", "light", "dark"};
    // The -1 for missing magic falls outside the range test below, so it never indexes kNames. The
    // order of the names must follow the power values 0, 1 and 2.
    const int32_t iPower = pMagic != nullptr ? pMagic->GetActivePower() : -1;
    sValue = CRntString(iPower >= 0 && iPower <= 2 ? kNames[iPower] : "");
    return true;
}

const SWalkingEntityStringPropertyRow kStringRows[] = {
    {"ActivePower", &ActivePower},
};

}  // namespace

void StartMagic() {
    energy_pickup::ResetSwitches();
    // The tables have static storage, so they stay valid for as long as they are registered.
    RegisterWalkingEntityScriptMethodRows(kWalkingRows);
    RegisterWalkingEntityScriptPropertyRows(kFloatRows);
    RegisterWalkingEntityScriptPropertyRows(kStringRows);
}

void StopMagic() {
    // Must name the same tables as StartMagic; a table added there needs its counterpart here.
    UnregisterWalkingEntityScriptMethodRows(kWalkingRows);
    UnregisterWalkingEntityScriptPropertyRows(kFloatRows);
    UnregisterWalkingEntityScriptPropertyRows(kStringRows);
}
