// CWagonHunchbackLampMovement: the lamp the wagon hunchback lobs. It flies
// along a quadratic curve over its flight time (slowed once when it enters a
// trigger), bursts into a floor shock wave on a floor contact or where the
// curve ends, and at the end of its life time inside a trigger only goes out
// three seconds later. The thrower sets the curve by Lob. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

struct SThrownWeaponLaunch;

class CWagonHunchbackLampMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CWagonHunchbackLampMovement, CThrowingWeaponMovement)

public:
    // A contact whose normal's y is above it is a floor that bursts the lamp.
    static constexpr float kFloorNormal = 0.4f;
    // Game time between two trigger tests.
    static constexpr float kTriggerCheckPeriod = 0.1f;
    // Seconds an expired lamp inside a trigger stays.
    static constexpr float kTriggerStay = 3.0f;

    // The component as a wagon lamp movement, or null (null included).
    static CWagonHunchbackLampMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CWagonHunchbackLampMovement*>(pComponent)
                                                              : nullptr;
    }

    // The trigger test armed.
    CWagonHunchbackLampMovement();
    ~CWagonHunchbackLampMovement() override;

    // "f" the shock wave's radius, when present.
    void SetParams(base::file::CRntFile& params) override;
    // The curve flight.
    void Update(float fStep) override;
    // The base's; a floor bursts the lamp.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // Inside a trigger: gone 3 s later; else it bursts.
    void Expire() override;
    // Only the base's.
    bool Stop() override;

    // A thrower's lob: the launch record's flight members, damage, factions, thrower and
    // target, the curve from its start over its control point to its destination; enabled.
    void Lob(const SThrownWeaponLaunch& launch);

    // ---- Fields, in order

    float m_fShockWaveRadius = 500.0f;
    float m_fShockWaveGrowTime = 0.3f;
    float m_fFlightTime = 5.0f;
    base::math::CVector3D m_vCurveStart;
    base::math::CVector3D m_vCurveControl;
    base::math::CVector3D m_vCurveEnd;

private:
    void Explode();
};
