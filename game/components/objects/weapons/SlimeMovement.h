// CSlimeMovement: the slime blob an enemy spits at the player. It flies as a
// thrown weapon (no water test) while its component is enabled; a scenario
// contact makes it "smash" where it lands. Touching its target it either
// hurts him and goes (the light-magic hunter, or a player rising, swinging
// up, swimming, hanging, on a rope, in a magnetic field, ducking or diving)
// or is seized by his grab component and plays the grab with him. Any other
// entity, or a target already grabbing, only ends it. Main thread only.
#pragma once

#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CSlimeMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CSlimeMovement, CThrowingWeaponMovement)

public:
    // The damage of a slime that hurts instead of grabbing.
    static constexpr float kDamage = 20.0f;

    // The component as a slime movement, or null (null included).
    static CSlimeMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSlimeMovement*>(pComponent) : nullptr;
    }

    // No water test.
    CSlimeMovement();
    ~CSlimeMovement() override;

    // The base's flight, only while enabled.
    void Update(float fStep) override;
    // Ignored while grabbing; else the base's, then "smash" at the contact.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // Hurts, grabs or ends (see above).
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

private:
    // The own current action's name contains "grab".
    bool IsGrabbing() const;
    // The player state in which a slime hurts instead of grabbing.
    static bool IsOutOfGrabReach(CEntity& target);
};
