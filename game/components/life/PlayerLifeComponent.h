// CPlayerLifeComponent: the life of the player characters ("LIFE"). It scales
// incoming damage by the difficulty, decides blocks, dodges, synchronized
// blocks and the light shield, plays impacts that fit what the player is
// doing, takes trap hits and runs the death sequence: death animation and
// music, the reload countdown with its fade, the reload and the revival. Its
// life and the inventory's "ITEM_CURRENT_LIFE" always hold the same value.
//
// Siblings are weak references, all optional. Main thread only. The hit path
// is in PlayerLifeHit.cpp, death, the countdown and revival in
// PlayerLifeDeath.cpp.
#pragma once

#include <cstdint>

#include "game/components/life/CharacterLifeComponent.h"

class CBreathComponent;
class CPlayerMovement;
class CReactionComponent;

class CPlayerLifeComponent : public CCharacterLifeComponent {
    DECLARE_TYPE(CPlayerLifeComponent, CCharacterLifeComponent)

public:
    // The reload countdown after death and the point of it where the screen fades out.
    static constexpr float kReloadTime = 4.0f;
    static constexpr float kFadeTime = 2.0f;
    // Hits stay ignored this long after a revival.
    static constexpr float kReviveProtection = 0.25f;
    // Block effects are spawned at most this often.
    static constexpr float kBlockEffectInterval = 0.25f;
    static constexpr const char* kDeathMusic = "streams/music/in_game/deathmusic.wav";

    // The entity's player life, or null.
    static CPlayerLifeComponent* Of(const CEntity* pEntity);
    static CPlayerLifeComponent* From(CComponent* pComponent);

    // ---- Component operations
    // The character life's binding, then "BREATH", "ATTACK", "MOVEMENT", "GRAB", "SMARTOBJECTUSER".
    bool BindSiblings() override;
    // After a load or a revival: protection, the life from the inventory, siblings back to their start.
    void OnInventoryReloaded();
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;

    // ---- Life operations
    // The base's; "ITEM_CURRENT_LIFE" follows; with notify the attack enters combat mode.
    void SetLife(float fValue, bool bNotify) override;
    void Kill(bool bPlayDeathAnimation, bool bCreditPlayer) override;
    int32_t ReceiveHit(SDamageInfo& info) override;
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    void ApplyHit(SDamageInfo& info, bool bFlag) override;
    void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) override;
    // "OnRevived" and "guicallbacks.OnPlayerRevived"; heals nothing. True.
    bool Revive(float fFraction, bool bPlayDefaultAction) override;

    // The block impact while the reaction blocks.
    virtual void PlayBlockImpact(SDamageInfo& info, bool bFlag);
    // An impact for the player's current state; true when it chose one.
    bool PlayStateImpact(CEntity* pAttacker);
    // The ragdoll effect of the damage type and the damage overlay.
    void PlayPlayerHitEffects(int32_t iDamageType);
    // SetLife (current + delta, true); Kill at 0 or below.
    void AddLifeAndCheckDeath(float fDelta, bool bPlayDeathAnimation);
    // A hit of a stream trap.
    void TrapHit(float fDamage, int32_t iDamageType, CEntity* pAttacker);
    // Damage of a trap, unless the magic shield holds it.
    void TrapDamage(float fAmount, CEntity* pTrap);

    // ---- State
    float GetReloadCountdown() const { return m_fReloadCountdown; }
    // Stops a running reload countdown (the game manager's own reload).
    void StopDeathCountdown() { m_fReloadCountdown = -1.0f; }
    float GetReviveProtection() const { return m_fReviveProtection; }
    bool IsDeadControlledByScenario() const { return m_bDeadControlledByScenario; }
    void SetDeadIsControlledByScenario(bool bOn) { m_bDeadControlledByScenario = bOn; }
    CEntity* GetWaitedEntity() const { return m_WaitedEntity.Get(); }
    // Whether the player waits for a linked entity: the waited entity lives and is busy
    // (its movement halted; without a movement, the entity frozen).
    bool CheckLinkedState() const;
    float GetSyncBlockWindow() const { return m_fSyncBlockWindow; }
    CBreathComponent* GetBreath() const;
    CPlayerMovement* GetPlayerMovement() const;
    CReactionComponent* GetReactionComponent() const;

protected:
    // The position of the model node in the current action, else the owner's position.
    base::math::CVector3D NodePosition(const base::global::CRntString& sNode) const;
    // Whether the hit opens a synchronized block.
    bool IsSynchronizedBlock(const SDamageInfo& info) const;
    // The window of a synchronized block, tweaked by the attacker's current action.
    float SyncBlockWindowFor(const CEntity* pAttacker) const;
    // The block effects, sounds and the attacker's failed attack.
    void BlockFeedback(const SDamageInfo& info, bool bSync, const base::math::CVector3D& vEffectAt);
    // The light shield takes the hit when the magic can block it: the block turned toward the
    // attacker and vEffectAt at the owner's edge on that side. False when it does not.
    bool TryLightShieldBlock(SDamageInfo& info, base::math::CVector3D& vEffectAt);
    // Requests the action forced; false when refused or without an animation.
    bool PlayForced(const char* pAction);
    // An impact in the air, forced; once it plays the player reaction reacts in the air.
    void PlayAirImpact(const char* pAction);
    void StartAirReaction();
    bool IsGrabbing() const;

    float m_fSyncBlockWindow = -1.0f;
    float m_fSyncBlockTime = -1.0f;
    float m_fSyncBlockValue = 1.0f;
    float m_fReloadCountdown = -1.0f;
    float m_fFadeTime = -1.0f;
    base::global::CWeakPtr<CEntity> m_WaitedEntity;
    float m_fReviveProtection = 0.0f;
    base::global::CRntString m_sBlockNode;
    base::global::CRntString m_sSyncBlockNode;
    float m_fLastBlockEffectTime = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_Breath;
    base::global::CWeakPtr<CTypedObject> m_PlayerAttack;
    base::global::CWeakPtr<CTypedObject> m_PlayerMovement;
    base::global::CWeakPtr<CTypedObject> m_Grab;
    base::global::CWeakPtr<CTypedObject> m_SmartObjectUser;
    bool m_bDeadControlledByScenario = false;
};
