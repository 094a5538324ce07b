// CGameEntityMotion: the game's answers to the entity's motion calls, from its
// movement, interpolation, player movement, input, scenario-collision and AI
// navigation components. Magic keeps the null answer.
#pragma once

#include "game/core/entity/IEntityMotion.h"

// Holds no state of its own: each call receives the component it acts on, checks its class and
// forwards to it, so one object can serve any number of entities. A component of the wrong class
// is ignored or gives false, null or a zero vector, so callers need no class check first.
class CGameEntityMotion : public IEntityMotion {
public:
    // Writes vOut only when it returns true.
    bool FindFloorBelow(CComponent* pMovement, const base::math::CVector3D& vPoint, float fDistance,
                        base::math::CVector3D& vOut) override;
    void PlaceMovement(CComponent* pMovement, const base::math::CVector3D& vPosition) override;
    void SetMovementDirection(CComponent* pMovement, const base::math::CVector3D& vAngles,
                              const base::math::CVector3D& vFacing) override;
    // Returned by value, so it does not follow later changes of the movement.
    base::math::CVector3D GetMovementVelocity(CComponent* pMovement) override;
    void StopMovement(CComponent* pMovement, bool bFlag) override;
    // Only a player movement has motion state to reset.
    void ResetMotion(CComponent* pMovement) override;
    // True only while the impulse velocity points upward.
    bool IsMovementRising(CComponent* pMovement) override;

    bool IsInterpolationEnabled(CComponent* pInterpolation) override;
    // The bool tells whether the component is an interpolation, not whether it is enabled.
    bool GetInterpolatedPosition(CComponent* pInterpolation, base::math::CVector3D& vOut) override;
    void SetInterpolatedPosition(CComponent* pInterpolation, const base::math::CVector3D& vPosition) override;
    void SetInterpolationRotation(CComponent* pInterpolation, const base::math::CVector3D& vAngles) override;

    void SetScenarioCollisionPosition(CComponent* pCollision, const base::math::CVector3D& vPosition) override;
    void SetScenarioCollisionDirection(CComponent* pCollision, const base::math::CVector3D& vAngles) override;
    void SetNavigationFacing(CComponent* pNavigation, const base::math::CVector3D& vFacing) override;

    void ResetInputState(CComponent* pInput) override;
    void SetInputPauseTime(CComponent* pInput, float fSeconds) override;
    // May be null, so check it before use.
    CComponent* GetInputMovement(CComponent* pInput) override;

    void OnOwnerMoved(CComponent* pMagic) override;
};
