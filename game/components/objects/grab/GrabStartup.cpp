// The grab class created by name, linked at start-up.
#include "game/components/objects/grab/GrabStartup.h"

#include "game/components/objects/grab/GrabComponent.h"

void LinkGrabClasses() {
    // The volatile store keeps the reference through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    s_pLinked = CGrabComponent::GetStaticType();
}
