// CMorvaneBloodMovement: the vampire lord's blood. It flies straight at a
// constant speed without gravity, spinning, through what it hits: a landed
// hit (or any hit on the player) ends it, and so does the scenario. Main
// thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CMorvaneBloodMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CMorvaneBloodMovement, CThrowingWeaponMovement)

public:
    // The component as a blood movement, or null (null included).
    static CMorvaneBloodMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMorvaneBloodMovement*>(pComponent)
                                                              : nullptr;
    }

    CMorvaneBloodMovement();
    ~CMorvaneBloodMovement() override;

    // The base's siblings, then the own MODELUPDATER.
    bool BindSiblings() override;
    // The base's, then the blood's defaults.
    void Reset() override;
    // The straight flight.
    void Update(float fStep) override;
    // The life time re-armed, the event when asked; nothing else.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The entity goes.
    void OnScenarioHit(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal) override;
    // The base's hand-over; a landed hit or one on the player ends the blood.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    // ---- Fields, in order

    base::math::CVector3D m_vStart;
    bool m_bFirstStep = true;
    float m_fUnused = 0.0f;
    base::math::CMatrix4x4 m_Tilt;
    int32_t m_iUnused = 0;
    // The value the vampire lord's code writes; read by nothing here.
    float m_fBloodValue = 0.0f;

private:
    void SetOwnDefaults();

    base::global::CWeakPtr<CTypedObject> m_OwnModelUpdater;
};
