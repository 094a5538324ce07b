// The wagon hunchbacks' classes, linked at start-up.
#include "game/components/enemies/wagonhunchback/WagonHunchbackStartup.h"

#include "game/components/enemies/wagonhunchback/WagonHunchbackComponent.h"
#include "game/components/enemies/wagonhunchback/WagonHunchbackDriverComponent.h"

void LinkWagonHunchbackClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CWagonHunchbackComponent::GetStaticType(), CWagonHunchbackDriverComponent::GetStaticType()})
        s_pLinked = pType;
}
