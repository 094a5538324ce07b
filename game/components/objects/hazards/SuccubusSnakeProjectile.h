// CSuccubusSnakeProjectile: the succubus's snake. It flies as a thrown weapon
// without water, bounces, settling or spin, homing on its target in depth,
// and tests only the player: only its target is hurt (with the carried record
// itself), any other entity is ignored. Any contact plays "explode" and ends
// it. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CSuccubusSnakeProjectile : public CThrowingWeaponMovement {
    DECLARE_TYPE(CSuccubusSnakeProjectile, CThrowingWeaponMovement)

public:
    // The component as a succubus snake, or null (null included).
    static CSuccubusSnakeProjectile* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSuccubusSnakeProjectile*>(pComponent)
                                                              : nullptr;
    }

    CSuccubusSnakeProjectile();
    ~CSuccubusSnakeProjectile() override;

    // The base's, then the snake's defaults.
    void Reset() override;
    // The reduced flight step.
    void Update(float fStep) override;
    // "explode"; the entity goes.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The player only, then the base's scenario test.
    bool SweepStep(float fStep, base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal) override;
    // The target only: the record, "explode", the entity goes.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

protected:
    // "explode" plays on, the entity goes.
    void Explode();
    // The homing correction in depth of a step without a hit.
    void FollowDepth(base::math::CVector3D& vPosition, float fStep);

private:
    void SetOwnDefaults();
};
