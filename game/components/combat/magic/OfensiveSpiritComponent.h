// COfensiveSpiritComponent: the first hunter's offensive spirit, the
// movement ("MOVEMENT") of its entity. While the player's dark power is
// active it chooses a target among the team manager's enemies on screen,
// fades in, floats 100 above its owner turned toward the target and shoots a
// projectile at it every shot interval; without a target or dark power it
// fades out. Targets are held by weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "engine/spatial/Color.h"
#include "game/components/movement/movers/DummyMovement.h"

class CAnimationComponent;
class CModelUpdaterComponent;

class COfensiveSpiritComponent : public CDummyMovement {
    DECLARE_TYPE(COfensiveSpiritComponent, CDummyMovement)

public:
    enum EState : int32_t { E_STATE_HIDDEN = 0, E_STATE_APPEARING = 1, E_STATE_DISAPPEARING = 2, E_STATE_PRESENT = 3 };
    // Height of the spirit above its owner.
    static constexpr float kHeight = 100.0f;
    // The shot's speed, flight time and the energy each hit costs.
    static constexpr float kShotSpeed = 2000.0f;
    static constexpr float kShotTime = 3.0f;
    static constexpr float kShotEnergy = 10.0f;

    COfensiveSpiritComponent();
    ~COfensiveSpiritComponent() override;

    // The component as an offensive spirit, or null.
    static COfensiveSpiritComponent* From(CComponent* pComponent);

    // The movement's siblings, then "MODELUPDATER" and "ANIMATION". True.
    bool BindSiblings() override;
    // Follows the owner, fades and shoots, chooses its target while dark is active.
    void Update(float fStep) override;

    // The target to aim at: the priority target, the kept current one, else the best enemy on screen.
    CEntity* ChooseTarget();
    // A hidden spirit starts appearing ("relaxinit").
    void Appear();
    // The fade of the state, then the aim and the shot clock.
    void UpdateFadeAndShoot(float fElapsed);
    // Fires at the current target unless it died or a wall is between.
    void Shoot();
    // Whether the entity's current action keeps the spirit from aiming at it.
    bool IsUntargetable(CEntity* pEntity) const;
    // Chosen before any other while it lives.
    void SetPriorityTarget(CEntity* pEntity, bool bFlag);

    int32_t GetState() const { return m_iState; }
    void SetState(int32_t iState) { m_iState = iState; }
    float GetFade() const { return m_fFade; }
    CEntity* GetCurrentTarget() const { return m_CurrentTarget.Get(); }
    CEntity* GetPriorityTarget() const { return m_PriorityTarget.Get(); }
    bool GetPriorityFlag() const { return m_bPriorityFlag; }
    CEntity* GetLastProjectile() const { return m_LastProjectile.Get(); }
    bool IsShotDone() const { return m_bShotDone; }
    float GetShotTimer() const { return m_fShotTimer; }
    float GetShotInterval() const { return m_fShotInterval; }
    void SetOwnerEntity(CEntity* pOwner);

private:
    CModelUpdaterComponent* GetModelUpdater() const;
    CAnimationComponent* GetSpiritAnimation() const;
    // The owner reference, else the player.
    CEntity* GetServedEntity() const;
    // Every component shown (those not enabled manually) or hidden.
    void ShowComponents(bool bVisible);
    // The material's alpha written.
    void WriteAlpha(float fAlpha);

    engine::spatial::CColor m_Color;
    int32_t m_iState = E_STATE_HIDDEN;
    float m_fShotTimer = 0.0f;
    float m_fShotInterval = 1.0f;
    float m_fFade = 0.0f;
    base::global::CWeakPtr<CEntity> m_Owner;
    base::global::CWeakPtr<CEntity> m_LastProjectile;
    base::global::CWeakPtr<CEntity> m_PriorityTarget;
    base::global::CWeakPtr<CEntity> m_CurrentTarget;
    bool m_bPriorityFlag = false;
    bool m_bShotDone = false;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Animation;
};
