// The chain family's start-up and its script row.
#include "game/components/combat/chain/ChainStartup.h"

#include "game/components/combat/chain/ChainComponent.h"
#include "game/components/combat/chain/DorwinChainComponent.h"
#include "game/components/combat/chain/IlvaroChainComponent.h"
#include "game/components/combat/chain/MorvaneChainComponent.h"
#include "game/components/combat/chain/PlayerChainComponent.h"
#include "game/components/combat/chain/VarenChainComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/core/script/SScriptCallArgs.h"

// Classes created only by name, referenced here so that the program links them.
extern const CType* const g_apChainTypes[];
const CType* const g_apChainTypes[] = {CChainComponent::GetStaticType(),       CPlayerChainComponent::GetStaticType(),
                                       CVarenChainComponent::GetStaticType(),  CDorwinChainComponent::GetStaticType(),
                                       CIlvaroChainComponent::GetStaticType(), CMorvaneChainComponent::GetStaticType()};

namespace {

using CWalking = CWalkingEntityScriptComponent;

// The vampire player's chain turns black; another entity's chain (or none) changes nothing.
int IlvaroUpdateChainToBlack(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CChainComponent* pChain = CChainComponent::Of(script.GetOwner());
    if (CTypedObject::IsA(pChain, CIlvaroChainComponent::GetStaticType()))
        static_cast<CIlvaroChainComponent*>(pChain)->TintChain(true);
    return results.GetCount();
}

const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"IlvaroUpdateChainToBlack", "", &IlvaroUpdateChainToBlack},
};

}  // namespace

void StartChain() { RegisterWalkingEntityScriptMethodRows(kWalkingRows); }

void StopChain() { UnregisterWalkingEntityScriptMethodRows(kWalkingRows); }
