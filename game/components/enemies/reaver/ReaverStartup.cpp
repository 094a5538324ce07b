// The reaver's classes, linked at start-up.
#include "game/components/enemies/reaver/ReaverStartup.h"

#include "game/components/enemies/reaver/AIReaverChaseState.h"
#include "game/components/enemies/reaver/EnemyDef_Reaver.h"
#include "game/components/enemies/reaver/ReaverAIComponent.h"

void LinkReaverClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CEnemyDef_Reaver::GetStaticType(), CAIReaverChaseState::GetStaticType(), CReaverAIComponent::GetStaticType()})
        s_pLinked = pType;
}
