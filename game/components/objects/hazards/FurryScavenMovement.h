// CFurryScavenMovement: the scaven's fur ball. It flies as a thrown weapon;
// where it stops, the ball goes and a pooled scaven steps out of it. Main
// thread only.
#pragma once

#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CFurryScavenMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CFurryScavenMovement, CThrowingWeaponMovement)

public:
    // The stepping scaven's radius and height, speed and life.
    static constexpr float kScavenSize = 150.0f;
    static constexpr float kScavenSpeed = 150.0f;
    static constexpr float kScavenLife = 75.0f;
    // The scaven runs to the left (negative speed) while the team manager's first state value is this.
    static constexpr int32_t kLeftStateValue = 2;
    // The scaven's attack settings: rage time (the approach runs, attacks follow one another at once)
    // without the doubled damage, the chase band kept, the attack presets' line-position test skipped.
    static constexpr float kScavenRageTime = 10000.0f;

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
