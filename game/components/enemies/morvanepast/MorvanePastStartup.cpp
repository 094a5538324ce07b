// The past self's classes, linked at start-up.
#include "game/components/enemies/morvanepast/MorvanePastStartup.h"

#include "game/components/enemies/morvanepast/EnemyDef_MorvanePast.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastAttackComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastLifeComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastModelUpdater.h"

// Refers to the static type of the definition and of each component, which makes the linker keep
// the object files that define them. It has to be called from code that is itself linked in. The
// stored pointer is never read here, and a second call merely repeats the stores.
void LinkMorvanePastClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_MorvanePast::GetStaticType(), CMorvanePastAIComponent::GetStaticType(),
                               CMorvanePastAttackComponent::GetStaticType(), CMorvanePastLifeComponent::GetStaticType(),
                               CMorvanePastModelUpdater::GetStaticType()})
        s_pLinked = pType;
}
