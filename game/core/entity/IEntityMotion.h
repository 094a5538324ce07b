// IEntityMotion: how an entity's placement keeps its motion components in step
// (movement, interpolation, scenario collision, AI navigation, input, magic).
// Each call takes the entity's cached component of that kind. Without an
// implementation installed the null one answers: no floor, no velocity, no
// interpolated position, no driven movement, and setters change nothing.
#pragma once

#include "base/math/Vector3D.h"

class CComponent;

class IEntityMotion {
public:
    virtual ~IEntityMotion() = default;

    // --- Movement ---
    // Casts from the point down over the distance onto a floor; true with the
    // hit point raised by the model's vertical offset.
    virtual bool FindFloorBelow(CComponent* /*pMovement*/, const base::math::CVector3D& /*vPoint*/, float /*fDistance*/,
                                base::math::CVector3D& /*vOut*/) {
        return false;
    }
    // Position p, velocity (0, 0, 0), speed 0.
    virtual void PlaceMovement(CComponent* /*pMovement*/, const base::math::CVector3D& /*vPosition*/) {}
    // Direction angles and facing vector.
    virtual void SetMovementDirection(CComponent* /*pMovement*/, const base::math::CVector3D& /*vAngles*/,
                                      const base::math::CVector3D& /*vFacing*/) {}
    // The velocity; (0, 0, 0) without movement.
    virtual base::math::CVector3D GetMovementVelocity(CComponent* /*pMovement*/) { return base::math::CVector3D(); }
    // Clears velocity and motion flags.
    virtual void StopMovement(CComponent* /*pMovement*/, bool /*bFlag*/) {}
    // Clears velocity, impulses, fall and hang state; back to the default loop action.
    virtual void ResetMotion(CComponent* /*pMovement*/) {}
    // Whether an impulse carries the entity upward.
    virtual bool IsMovementRising(CComponent* /*pMovement*/) { return false; }

    // --- Interpolation (and player interpolation) ---
    // The Enabled byte.
    virtual bool IsInterpolationEnabled(CComponent* /*pInterpolation*/) { return false; }
    // The interpolated position; false leaves the output as it is.
    virtual bool GetInterpolatedPosition(CComponent* /*pInterpolation*/, base::math::CVector3D& /*vOut*/) {
        return false;
    }
    virtual void SetInterpolatedPosition(CComponent* /*pInterpolation*/, const base::math::CVector3D& /*vPosition*/) {}
    virtual void SetInterpolationRotation(CComponent* /*pInterpolation*/, const base::math::CVector3D& /*vAngles*/) {}

    // --- Scenario collision ---
    // Moves the collision transform to the position, keeping its rotation.
    virtual void SetScenarioCollisionPosition(CComponent* /*pCollision*/, const base::math::CVector3D& /*vPosition*/) {}
    // Turns the collision transform to the angles, keeping its position.
    virtual void SetScenarioCollisionDirection(CComponent* /*pCollision*/, const base::math::CVector3D& /*vAngles*/) {}

    // --- AI navigation ---
    // Sets the navigation's facing vector.
    virtual void SetNavigationFacing(CComponent* /*pNavigation*/, const base::math::CVector3D& /*vFacing*/) {}

    // --- Input ---
    // Clears held and tapped actions, buffers and analog values.
    virtual void ResetInputState(CComponent* /*pInput*/) {}
    // Sets the pause time (input is ignored while it runs).
    virtual void SetInputPauseTime(CComponent* /*pInput*/, float /*fSeconds*/) {}
    // The movement the input drives, while its reference lives; null without one.
    virtual CComponent* GetInputMovement(CComponent* /*pInput*/) { return nullptr; }

    // --- Magic ---
    // Tells the magic component that its owner was placed.
    virtual void OnOwnerMoved(CComponent* /*pMagic*/) {}

    // The installed implementation, else the null one; never null.
    static IEntityMotion& Get();
    // Installs the implementation (null: the null one again).
    static void Install(IEntityMotion* pMotion);
    // True while an implementation other than the null one is installed.
    static bool IsInstalled();
};
