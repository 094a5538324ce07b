// The macabre puppets' definitions, linked at start-up.
#include "game/components/enemies/puppet/PuppetStartup.h"

#include "game/components/enemies/puppet/EnemyDef_MacabrePuppetA.h"
#include "game/components/enemies/puppet/EnemyDef_MacabrePuppetB.h"

void LinkPuppetClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CEnemyDef_MacabrePuppetA::GetStaticType(), CEnemyDef_MacabrePuppetB::GetStaticType()})
        s_pLinked = pType;
}
