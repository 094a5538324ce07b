// The tramp arm's classes, linked at start-up.
#include "game/components/enemies/tramparm/TrampArmStartup.h"

#include "game/components/enemies/tramparm/AITrampArmState.h"
#include "game/components/enemies/tramparm/EnemyDef_TrampArm.h"

void LinkTrampArmClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_TrampArm::GetStaticType(), CAITrampArmState::GetStaticType()})
        s_pLinked = pType;
}
