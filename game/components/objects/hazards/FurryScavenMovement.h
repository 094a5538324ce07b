// CFurryScavenMovement: the scaven's fur ball. It flies as a thrown weapon;
// where it stops, the ball goes and a pooled scaven steps out of it. Main
// thread only.
#pragma once

#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CFurryScavenMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CFurryScavenMovement, CThrowingWeaponMovement)

public:
    // The stepping scaven's size, speed and life.
    static constexpr float kScavenSize = 150.0f;
    static constexpr float kScavenSpeed = 150.0f;
    static constexpr float kScavenLife = 75.0f;

    // The component as a fur ball movement, or null (null included).
    static CFurryScavenMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CFurryScavenMovement*>(pComponent)
                                                              : nullptr;
    }

    CFurryScavenMovement() = default;
    ~CFurryScavenMovement() override;

    // The ball goes; a scaven from the pool "scaven" takes its place. True.
    bool Stop() override;
};
