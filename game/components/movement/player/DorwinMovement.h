// CDorwinMovement: Dorwin's movement ("CDorwinMovement" under "MOVEMENT"). A
// sprint that needs the magic boots (with a scripted tutorial form), a double
// jump that needs its item, and the special-control flight: forward along X
// on its own while the stick moves him in Y and Z within a window around the
// flight target.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/player/PlayerMovement.h"

class CEntity;

class CDorwinMovement : public CPlayerMovement {
    DECLARE_TYPE(CDorwinMovement, CPlayerMovement)

public:
    ~CDorwinMovement() override;

    // The flight under special control, else the player's update.
    void Update(float fStep) override;
    // Nothing is drawn.
    void DebugDraw() override {}
    // Nothing under special control, else the player's.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    void StartSprint() override;
    void StopSprint(bool bAbrupt) override;
    // The flight toward the entity named pText (enabled), or back to the default loop.
    void SetSpecialControl(bool bOn, const base::math::CVector3D& vPoint, const char* pText) override;
    bool CanDoubleJump() const override;

    // One frame of the special-control flight.
    void UpdateFlight(float fStep);

    // ---- Registered member variables
    float m_fSpecialControlFlightSpeed = 500.0f;    // Y and Z speed of the stick and the return
    float m_fSpecialControlApproachSpeed = 100.0f;  // X speed
    float m_fSpecialControlWidthOffset = 190.0f;    // half width of the window in Z
    float m_fSpecialControlHeightOffset = 160.0f;   // half height of the window in Y

    // ---- Flight state
    base::global::CWeakPtr<CEntity> m_FlightTarget;  // not owned
    base::math::CVector3D m_vFlightDirection;
    base::math::CVector3D m_vFlightStart;
    bool m_bFirstFlightFrame = true;
};
