// The platform classes created by name, linked at start-up.
#include "game/components/objects/platforms/PlatformsStartup.h"

#include "game/components/objects/platforms/CarouselComponent.h"
#include "game/components/objects/platforms/CarouselObstacleComponent.h"
#include "game/components/objects/platforms/CounterWeightMovement.h"
#include "game/components/objects/platforms/MovingPlatform.h"

void LinkPlatformClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CMovingPlatform::GetStaticType(), CCounterWeightMovement::GetStaticType(),
                               CCarouselComponent::GetStaticType(), CCarouselObstacleComponent::GetStaticType()})
        s_pLinked = pType;
}
