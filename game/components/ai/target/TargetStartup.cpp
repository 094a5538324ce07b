// The target family's start-up and its script rows: the walking entities'
// "Target" (the target's name) and "TargetOnlyPlayer" (the lock), and the
// knight's "GetScrollID".
#include "game/components/ai/target/TargetStartup.h"

#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/target/AIVarenTargetComponent.h"
#include "game/components/ai/target/CreatureTargetComponent.h"
#include "game/components/ai/target/FriendlyKnightTargetComponent.h"
#include "game/components/ai/target/KnightComponent.h"
#include "game/components/ai/target/MorvaneTargetComponent.h"
#include "game/components/ai/target/WerewolfTargetComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Classes created only by name (the navigation component with them), referenced here so
// that the program links them.
extern const CType* const g_apTargetTypes[];
const CType* const g_apTargetTypes[] = {
    CTargetComponent::GetStaticType(),         CAIVarenTargetComponent::GetStaticType(),
    CCreatureTargetComponent::GetStaticType(), CWerewolfTargetComponent::GetStaticType(),
    CMorvaneTargetComponent::GetStaticType(),  CFriendlyKnightTargetComponent::GetStaticType(),
    CKnightComponent::GetStaticType(),         CAINavigationComponent::GetStaticType()};

namespace {

using CWalking = CWalkingEntityScriptComponent;

// Read-only: the held target's name, "" without one.
bool TargetProperty(CWalking& script, CRntString& sValue, bool bSet) {
    if (bSet) return false;
    const CTargetComponent* pTarget = CTargetComponent::Of(script.GetOwner());
    const CEntity* pEntity = pTarget != nullptr ? pTarget->GetTarget() : nullptr;
    sValue = pEntity != nullptr ? pEntity->GetName() : CRntString("");
    return true;
}

// Write-only: the lock of the target component.
bool TargetOnlyPlayerProperty(CWalking& script, bool& bValue, bool bSet) {
    CTargetComponent* pTarget = CTargetComponent::Of(script.GetOwner());
    if (!bSet || pTarget == nullptr) return false;  // no target
    pTarget->SetTargetOnlyPlayer(bValue);
    return true;
}

// An entity without a knight component answers nothing.
int GetScrollID(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (const CKnightComponent* pKnight = CKnightComponent::Of(script.GetOwner()))
        results.PushFloat(float(pKnight->GetScrollID()));
    return results.GetCount();
}

const SWalkingEntityStringPropertyRow kStringRows[] = {
    {"Target", &TargetProperty},
};

const SWalkingEntityBoolPropertyRow kBoolRows[] = {
    {"TargetOnlyPlayer", &TargetOnlyPlayerProperty},
};

const SScriptMethodRow kScriptRows[] = {
    {"GetScrollID", nullptr, &GetScrollID},
};

}  // namespace

void StartTargets() {
    RegisterScriptMethodRows(kScriptRows);
    RegisterWalkingEntityScriptPropertyRows(kStringRows);
    RegisterWalkingEntityScriptPropertyRows(kBoolRows);
}

void StopTargets() {
    UnregisterScriptMethodRows(kScriptRows);
    UnregisterWalkingEntityScriptPropertyRows(kStringRows);
    UnregisterWalkingEntityScriptPropertyRows(kBoolRows);
}
