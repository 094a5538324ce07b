// CProyectileMovement: the offensive spirit's straight shot. Flies along the
// movement's facing at its speed value, spinning, until a contact (the entity
// goes) or an entity hit, which the player's attack component applies as an
// offensive-spirit hit before the shot explodes and takes its energy from the
// player's magic. Held (state 1) it rides a node of its holder. Holder and
// siblings are weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CProyectileMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CProyectileMovement, CThrowingWeaponMovement)

public:
    enum EProjectileState : int32_t { E_PROJECTILE_FLYING = 0, E_PROJECTILE_HELD = 1, E_PROJECTILE_IDLE = 2 };
    // Spread of the hit point around the target, and its height.
    static constexpr float kHitSpread = 50.0f;

    // The component as a projectile movement, or null (null included).
    static CProyectileMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CProyectileMovement*>(pComponent) : nullptr;
    }

    // Mass 5, spin by speed about x.
    CProyectileMovement();
    ~CProyectileMovement() override;

    // The base's, then the own MODELUPDATER and FX components.
    bool BindSiblings() override;
    // The step of the state.
    void Update(float fStep) override;
    // "Proyectile.OnCollision"; the entity goes.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The offensive-spirit hit, then the explosion.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    CComponent* GetOwnModelUpdater() const { return static_cast<CComponent*>(m_OwnModelUpdater.Get()); }
    CComponent* GetOwnEffects() const { return static_cast<CComponent*>(m_OwnEffects.Get()); }

    // ---- Fields, in order

    int32_t m_iProjectileState = E_PROJECTILE_FLYING;
    base::global::CRntString m_sHolderName;
    base::global::CRntString m_sNodeName;
    base::math::CVector3D m_vStart;
    bool m_bStartPending = true;
    float m_fEnergyOnHit = 0.0f;

protected:
    // The flight of state 0 along the velocity; the angles spin.
    void FlyStraight(float fScaled);
    // The holder's node; false without holder, model or node.
    bool PlaceAtHolder();
    // The spin of the angles by the step.
    void Spin(float fScaled);
    // Calls the named script function with the own name, while the own script is alive.
    void RaiseScript(const char* szFunction);

private:
    base::global::CWeakPtr<CTypedObject> m_OwnModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_OwnEffects;
};
