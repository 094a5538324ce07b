// CHarpyArrowMovement: the harpy's arrow. It flies at a constant speed whose
// direction bends by gravity, and on striking a creature sticks in the
// nearest spine, head or neck node of its model (mode 1) and rides it until
// it goes a second later; a creature without such a node ends it at once.
// Striking the first hunter while his light magic is up it is knocked up and
// away (mode 2) and falls as a plain thrown weapon. Its scenario contacts
// call "HarpyArrow.OnCollision". Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CHarpyArrowMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CHarpyArrowMovement, CThrowingWeaponMovement)

public:
    enum EMode : int32_t { E_MODE_FLYING = 0, E_MODE_STUCK = 1, E_MODE_DEFLECTED = 2 };
    // Seconds a stuck or landed arrow stays.
    static constexpr float kStayTime = 1.0f;

    // The component as a harpy arrow, or null (null included).
    static CHarpyArrowMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CHarpyArrowMovement*>(pComponent) : nullptr;
    }

    CHarpyArrowMovement();
    ~CHarpyArrowMovement() override;

    // The base's siblings, then the own MODELUPDATER and FX.
    bool BindSiblings() override;
    // The base's, then the arrow's defaults.
    void Reset() override;
    // The step of the mode.
    void Update(float fStep) override;
    // "HarpyArrow.OnCollision" and the effects hidden when asked; the flight ends, the
    // entity goes (at once when deflected, else after a second).
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The base's hit, then the deflection or the sticking.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    CEntity* GetStuckEntity() const { return m_StuckEntity.Get(); }

    // ---- Fields, in order

    int32_t m_iMode = E_MODE_FLYING;
    base::global::CWeakPtr<CEntity> m_StuckEntity;
    base::global::CRntString m_sStuckNode;
    base::math::CVector3D m_vStart;
    bool m_bFirstStep = true;
    // The step of the last update (the deflection's force is per step).
    float m_fLastStep = 0.0f;
    base::math::CMatrix4x4 m_Tilt;
    int32_t m_iUnused = 0;
    float m_fUnused = 0.0f;

private:
    void SetOwnDefaults();
    // The mode-0 flight; the new position.
    base::math::CVector3D Fly(float fStep);
    // The stuck node in the stuck entity's current action, else the present position.
    base::math::CVector3D StuckPosition() const;
    // Knocked away by the light magic.
    void Deflect();
    // Stuck in the nearest qualifying node; false when the model has none.
    bool Stick(CEntity& target);
    void HideEffects();

    base::global::CWeakPtr<CTypedObject> m_OwnModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_OwnEffects;
};
