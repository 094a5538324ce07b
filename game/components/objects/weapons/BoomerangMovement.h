// CBoomerangMovement: the player's boomerang. Held in the hand (3) until
// thrown, it flies out (0) up to its maximum distance, comes back (1) along
// the points the player walked through, sticks into a body (2) and explodes
// there, rebounds into a free flight (5) off entities that deflect it, and
// gives its ammunition back when it reaches the player. The holder is a weak
// reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CBoomerangMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CBoomerangMovement, CThrowingWeaponMovement)

public:
    enum EBoomerangState : int32_t {
        E_BOOMERANG_OUT = 0,
        E_BOOMERANG_RETURN = 1,
        E_BOOMERANG_STUCK = 2,
        E_BOOMERANG_HELD = 3,
        E_BOOMERANG_IDLE = 4,
        E_BOOMERANG_FREE = 5
    };

    // Spacing of the way-back points, and the distance at which one is reached.
    static constexpr float kBreadcrumbSpacing = 100.0f;
    // Distance to the player at which the boomerang is caught.
    static constexpr float kCatchDistance = 150.0f;
    // Seconds stuck before the explosion, and the wait while the holder ignores damage.
    static constexpr float kStuckTime = 2.0f;
    static constexpr float kIgnoreDamageWait = 0.25f;
    // Seconds of a rebound's free flight.
    static constexpr float kReboundLifeTime = 3.0f;
    // The effects of the FX component: the flight's trail and the glow of a charged or stuck boomerang.
    static constexpr const char* kTrailEffect = "trail";
    static constexpr const char* kConcentrateEffect = "concentrate";

    // The component as a boomerang movement, or null (null included).
    static CBoomerangMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CBoomerangMovement*>(pComponent) : nullptr;
    }

    CBoomerangMovement();
    ~CBoomerangMovement() override;

    // The base's siblings, then the FX component.
    bool BindSiblings() override;
    // The base reset, then the boomerang's defaults.
    void Reset() override;
    // By state; free flight is the base's.
    void Update(float fStep) override;
    // Free flight: the base's without event; otherwise the way back.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The base's entity test with the "Glaive Feedback" of each touched entity; the scenario after 0.1 s.
    bool SweepStep(float fStep, base::math::CVector3D& vOutPoint, base::math::CVector3D& vOutNormal) override;
    // Sticking, exploding or a plain hit.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    // The blast (or only the end, when the holder is no foe).
    void Explode();
    // The way back begins: state 1 and the player's trail appended.
    void TurnBack();

    CEntity* GetHolder() const { return m_pHolder.Get(); }

    int32_t m_iBoomerangState = E_BOOMERANG_OUT;
    base::global::CRntString m_sNodeName;
    base::global::CRntList<base::math::CVector3D> m_lPath;
    base::global::CRntList<base::math::CVector3D> m_lPlayerTrail;
    base::math::CVector3D m_vStart;
    bool m_bStartPending = true;
    float m_fMaxDistance = 1500.0f;
    float m_fStuckTime = 0.0f;
    bool m_bCharged = false;
    float m_fSpinAngle = 0.0f;
    base::math::CMatrix4x4 m_mBaseOrientation;
    bool m_bTrailOn = false;
    bool m_bConcentrateOn = false;

private:
    void ApplyBoomerangDefaults();
    void OutStep(float fScaled, CEntity& player);
    // True when the boomerang was caught (and destroyed).
    bool ReturnStep(float fScaled, CEntity& player);
    void StuckStep(float fScaled);
    void HeldStep(CEntity* pPlayer);
    // The trail on while flying out or back, off otherwise; the glow once when charged.
    void UpdateEffects();
    // Switches the named effect of the FX component (nothing without either).
    void SetEffectOn(const char* szEffect, bool bOn);

    base::global::CWeakPtr<CEntity> m_pHolder;
    base::global::CWeakPtr<CTypedObject> m_OwnEffects;
};
