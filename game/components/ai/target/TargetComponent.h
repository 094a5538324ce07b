// CTargetComponent: the component under "TARGETCOMP" that holds the entity an
// AI-driven character pursues and attacks (CEntity::GetCurrentTarget reads
// it). This base targets the player; subclasses fight somebody else or
// alternate. The "TargetOnlyPlayer" lock makes the enemy life refuse hits of
// anybody but the player and keeps friendly knights away; the query "Target"
// answers the target's name.
//
// The target is a counted weak reference: a destroyed target reads as none.
// Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CTargetComponent : public CComponent {
    DECLARE_TYPE(CTargetComponent, CComponent)

public:
    // The component as a target component, or null (null included).
    static CTargetComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CTargetComponent*>(pComponent) : nullptr;
    }
    // The entity's target component, or null.
    static CTargetComponent* Of(const CEntity* pEntity);

    CTargetComponent() = default;
    // Releases the target.
    ~CTargetComponent() override;

    // Makes the player the target when there is one.
    void Update(float fElapsed) override;
    // The query "Target" ("s": the target's name, "" without a live one); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Sets the lock (the script property "TargetOnlyPlayer").
    virtual void SetTargetOnlyPlayer(bool bOnlyPlayer);
    // A hit the owner took (only its attacker is read); nothing here.
    virtual void OnDamaged(const CLifeComponent::SDamageInfo& info);
    // The owner collided with the entity; nothing here.
    virtual void SetTarget(CEntity* pEntity);

    // The live target, or null.
    CEntity* GetTarget() const { return m_Target.Get(); }
    bool IsTargetOnlyPlayer() const { return m_bTargetOnlyPlayer; }

protected:
    // The target becomes the entity (null: none).
    void AssignTarget(CEntity* pEntity);
    // The game's player, or null.
    static CEntity* GetPlayer();

    base::global::CWeakPtr<CEntity> m_Target;
    bool m_bTargetOnlyPlayer = false;
};
