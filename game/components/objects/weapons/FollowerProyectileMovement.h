// CFollowerProyectileMovement: the homing variant of the offensive spirit's
// shot. Each step it flies along the line from where it started to where its
// target is now, so it moves parallel to that line rather than straight at
// the target. The target is a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/objects/weapons/ProyectileMovement.h"

class CFollowerProyectileMovement : public CProyectileMovement {
    DECLARE_TYPE(CFollowerProyectileMovement, CProyectileMovement)

public:
    static CFollowerProyectileMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CFollowerProyectileMovement*>(pComponent)
                                                              : nullptr;
    }

    CFollowerProyectileMovement();
    ~CFollowerProyectileMovement() override;

    // Flying: the direction from the start to the target; else as the projectile.
    void Update(float fStep) override;

    void SetFollowTarget(CEntity* pTarget);
    CEntity* GetFollowTarget() const { return m_pFollowTarget.Get(); }

    base::global::CWeakPtr<CEntity> m_pFollowTarget;
};
