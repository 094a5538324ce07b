// CIlvaroReactionComponent: the reaction of the vampire player character.
// While its light magic is on (magic mode 1) its dodge is a magic dodge: a
// short teleport through enemies that costs energy, stops at walls and at
// enemies that refuse to be passed (which then counter), staggers the enemies
// it passes, heals the player and fires the triggers along the way. In every
// other mode it dodges like any player.
//
// Siblings ("MAGIC", "INTERPOLATION", "MODELUPDATER", "ENTITYCOLLISION") and
// the stopping enemy are weak references. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"

class CEntity;
class CMagicComponent;
class CInterpolationComponent;
class CModelUpdaterComponent;

class CIlvaroReactionComponent : public CPlayerReactionComponent {
    DECLARE_TYPE(CIlvaroReactionComponent, CPlayerReactionComponent)

public:
    // The magic mode (light on) in which the dodge is a magic dodge.
    static constexpr int32_t kMagicDodgeMode = 1;
    // Frame-clock seconds that must pass between two magic dodges; a ducking one adds a second.
    static constexpr float kMagicDodgeInterval = 0.25f;
    static constexpr float kDuckingExtraDelay = 1.0f;
    static constexpr float kDuckingDistance = 400.0f;
    // The counter hit of a stopping enemy.
    static constexpr float kCounterDamage = 10.0f;
    static constexpr int32_t kCounterStrength = 2;

    CIlvaroReactionComponent() = default;

    // The player's binding first (it must succeed), then the four references.
    bool BindSiblings() override;
    // In magic mode 1: the air dodge availability in the air, true on the ground.
    bool CanDodge(bool bForward) override;
    // In magic mode 1 the magic dodge, else the player's dodge.
    bool Dodge(bool bForward, bool bForce) override;

    // The enemy that stopped the last attempt, or null.
    CEntity* GetStoppingEnemy() const { return m_StoppingEnemy.Get(); }
    float GetLastMagicDodgeTime() const { return m_fLastMagicDodgeTime; }

    float m_fMagicDodgeDist = 600.0f;
    float m_fAirMagicDodgeDist = 600.0f;
    float m_fMagicDodgeConsumeToEnemies = 35.0f;
    float m_fMagicDodgeConsumeWall = 20.0f;
    float m_fGenericDodgeConsume = 10.0f;
    float m_fGenericLifeGainOnMagicDodge = 20.0f;

private:
    bool IsMagicMode() const;
    bool IsDucking() const;
    void Consume(float fAmount) const;
    // The destination of the dodge (and its action, counter and blend); false when none.
    bool FindDestination(bool bForward, base::math::CVector3D& vOut);
    // The way from the position to the candidate; vOut the accepted destination.
    bool PathTest(const base::math::CVector3D& vFrom, const base::math::CVector3D& vTo, base::math::CVector3D& vOut);
    // Whether the player may stand at the point (entities pushed aside when they can be).
    bool PlacementTest(const base::math::CVector3D& vPoint);
    // Energy for the passed entities, their stagger and the player's life gain.
    void ApplyPassEffects(const base::math::CVector3D& vDestination, const base::math::CVector3D& vStart);
    // The switched-on triggers test the player along the way.
    void TestTriggers(const base::math::CVector3D& vStart, const base::math::CVector3D& vDestination) const;
    // The counter hit of the stopping enemy, the power off and its script event.
    void CounterByStopper();
    void BlendTeleport();
    CModelUpdaterComponent* GetModelUpdater() const;
    CInterpolationComponent* GetInterpolation() const;
    CMagicComponent* GetMagic() const;

    base::global::CWeakPtr<CEntity> m_StoppingEnemy;
    float m_fLastMagicDodgeTime = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_Magic;
    base::global::CWeakPtr<CTypedObject> m_Interpolation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_EntityCollision;
    // The entities pushed aside during the current attempt, emptied before each.
    std::vector<base::global::CWeakPtr<CEntity>> m_Pushed;
};
