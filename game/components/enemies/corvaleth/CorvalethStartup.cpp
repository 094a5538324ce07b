// Corvaleth's definitions, linked at start-up.
#include "game/components/enemies/corvaleth/CorvalethStartup.h"

#include "game/components/enemies/corvaleth/CorvalethResurrectedAIComponent.h"
#include "game/components/enemies/corvaleth/CorvalethResurrectedTauntComponent.h"
#include "game/components/enemies/corvaleth/EnemyDef_CorvalethBellfryChain.h"
#include "game/components/enemies/corvaleth/EnemyDef_CorvalethResurrected.h"

// Mentions each type once so that the linker keeps the object files whose DEFINE_TYPE registers
// them; nothing else need refer to them by name. The pointer is overwritten on each pass, and only
// the act of storing matters, not its last value.
void LinkCorvalethClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CEnemyDef_CorvalethBellfryChain::GetStaticType(), CEnemyDef_CorvalethResurrected::GetStaticType(),
          CCorvalethResurrectedAIComponent::GetStaticType(), CCorvalethResurrectedTauntComponent::GetStaticType()})
        s_pLinked = pType;
}
