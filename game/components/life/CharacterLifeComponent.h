// CCharacterLifeComponent: the life of every living character, player or enemy:
// the impact and death animation names its class gives by message, the turn
// towards whoever hits it, and revival. The enemy and player lives derive from it.
#pragma once

#include "game/components/life/LifeComponent.h"

class CMovementComponent;

class CCharacterLifeComponent : public CLifeComponent {
    DECLARE_TYPE(CCharacterLifeComponent, CLifeComponent)

public:
    // The impact animations of "SetImpactParams", in message order.
    enum EImpact : int32_t {
        E_IMPACT_LOW,
        E_IMPACT_MEDIUM,
        E_IMPACT_HARD,
        E_IMPACT_AIR,
        E_IMPACT_BLOCK_FLOOR,
        E_IMPACT_BLOCK_AIR,
        E_IMPACT_COUNT
    };
    // The death animations of "SetDeadParams", in message order.
    enum EDeath : int32_t {
        E_DEATH_LOW,
        E_DEATH_MEDIUM,
        E_DEATH_HARD,
        E_DEATH_AIR,
        E_DEATH_WATER,
        E_DEATH_BEHIND,
        E_DEATH_COUNT
    };
    // The direction angle of an entity facing +x.
    static constexpr float kFacingRight = 1.57f;

    // The base's binding, then "REACTION", "MOVEMENT" and "MAGIC"; the base's result.
    bool BindSiblings() override;
    // "SetImpactParams" and "SetDeadParams" ("ssssss"; missing texts are empty); others to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Heals fraction × maximum when below it; resets the movement and the input, plays the default
    // action when healed and asked, moves to the revive point. True when healed.
    virtual bool Revive(float fFraction, bool bPlayDefaultAction);
    // Turns the character to face the attacker.
    virtual void RotateToAttacker(CEntity* pAttacker);
    // The revive point becomes the entity; then Kill without crediting the player.
    void KillAndReviveAt(CEntity* pEntity, bool bPlayDeathAnimation);
    // Whether a hit of the strength is above the strength that plays no reaction.
    static bool ExceedsNoReactionStrength(int32_t iMaximum, int32_t iStrength);

    const base::global::CRntString& GetImpactAnimation(int32_t i) const { return m_asImpactAnimations[i]; }
    const base::global::CRntString& GetDeadAnimation(int32_t i) const { return m_asDeadAnimations[i]; }
    bool HasDeadAnimations() const { return m_bDeadAnimationsGiven; }
    CEntity* GetRevivePoint() const;
    CComponent* GetReaction() const { return static_cast<CComponent*>(m_Reaction.Get()); }
    CMovementComponent* GetMovement() const;
    CComponent* GetMagic() const { return static_cast<CComponent*>(m_Magic.Get()); }

protected:
    base::global::CRntString m_asImpactAnimations[E_IMPACT_COUNT];
    bool m_bDeadAnimationsGiven = false;
    base::global::CRntString m_asDeadAnimations[E_DEATH_COUNT];
    base::global::CWeakPtr<CEntity> m_RevivePoint;
    base::global::CWeakPtr<CTypedObject> m_Reaction;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Magic;
};
