// CEnemyLifeComponent: the life of every enemy and boss ("LIFE"). It decides
// what a hit does to an enemy (refused, ignored, blocked, dodged, reduced,
// taken with an impact, or the start of the crazy state), drops magic energy as
// the life falls and experience at death, runs damage over time, plays the
// death animation and the hit effects, and keeps the team manager informed.
// Enemy-specific lives derive from it and override single operations.
//
// The enemy definition is the AI component's, read by member name; siblings
// are weak references, all optional. Main thread only. The hit path is in
// EnemyLifeHit.cpp, the crazy state in EnemyLifeCrazy.cpp, the drops in
// EnemyLifeDrops.cpp.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "game/components/life/CharacterLifeComponent.h"

class CModelUpdaterComponent;
class CReactionComponent;

class CEnemyLifeComponent : public CCharacterLifeComponent {
    DECLARE_TYPE(CEnemyLifeComponent, CCharacterLifeComponent)

public:
    // The orbs of one life threshold.
    struct SEnergyDropConfig {
        int32_t m_iSmall = 0;
        int32_t m_iBig = 0;
    };
    // The three animations of "SetImpactDownParams" and "SetImpactBackParams".
    enum EImpactSet : int32_t { E_SET_LOW, E_SET_MEDIUM, E_SET_HARD, E_SET_COUNT };
    // The crazy animations of "SetCrazyParams".
    enum ECrazy : int32_t { E_CRAZY_IMPACT, E_CRAZY_END, E_CRAZY_DEATH, E_CRAZY_COUNT };
    // The hit-up animations of "SetHitUpParams".
    enum EHitUp : int32_t {
        E_HITUP_LAUNCH,
        E_HITUP_LOW,
        E_HITUP_MEDIUM,
        E_HITUP_HARD,
        E_HITUP_DEATH,
        E_HITUP_CRAZY_IMPACT,
        E_HITUP_COUNT
    };

    // Orb values and the height above the attacker that selects the impact-down set.
    static constexpr int32_t kSmallOrb = 5;
    static constexpr int32_t kBigOrb = 25;
    static constexpr float kImpactDownHeight = 100.0f;
    static constexpr const char* kBlockEffect = "system/fx/generic/block.bcptl";

    CEnemyLifeComponent();
    ~CEnemyLifeComponent() override;

    // ---- Component operations
    // The character life's binding (which holds "SCRIPT"), then "ATTACK" as the AI attack,
    // "AINAVIGATION", "MODELUPDATER", "FACTION" and "TARGETCOMP"; the character life's result.
    bool BindSiblings() override;
    // InitFromInventory, then InitFromDefinition (without crazy).
    void PreBeginPlay() override;
    // Full life, alive, the crazy condition and the drop and crazy switches back to their defaults,
    // the definition read again.
    void Reset() override;
    // Going back to the pool: the game manager's pending finish is released when it is this enemy.
    void OnReturnToPool() override;
    void Update(float fElapsed) override;
    // The crazy, hit-up, drop and impact set messages and "IsNearbyFloorPlain"; others to the character life.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's events, then 87, 144 and 145 (energy drops).
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // ---- Life operations
    void EndCrazy(bool bRecover, bool bRelease) override;
    void Kill(bool bPlayDeathAnimation, bool bCreditPlayer) override;
    int32_t ReceiveHit(SDamageInfo& info) override;
    void ResetLifeState(bool bToReset) override;
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    void ApplyHit(SDamageInfo& info, bool bForceHard) override;
    void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) override;
    void SetLifeState(int32_t iState, SDamageInfo* pInfo) override;
    bool Revive(float fFraction, bool bPlayDefaultAction) override;
    void RotateToAttacker(CEntity* pAttacker) override;

    // Alive again, optionally back to the default action.
    virtual void Recover(bool bPlayDefaultAction);
    // The crazy conditions without the life, probability and ignore-damage tests.
    virtual bool CanGoCrazy();
    // The block impact while the reaction blocks inside a "block" action.
    virtual void PlayBlockedImpact(SDamageInfo& info, bool bEnergyDropped);
    // Whether the hit (damage × multiplier) makes the enemy crazy.
    virtual bool ShouldGoCrazy(SDamageInfo& info, float fMultiplier);
    // Blood, electric or fire effects and the damage overlay.
    virtual void PlayHitEffects(SDamageInfo& info);

    // ---- Set-up
    // From the definition when it supplies the life: life, crazy values, energy drops.
    void InitFromDefinition(bool bWithCrazy);
    // The protected effect on or off (the flying-book states, with SetProtected).
    void SetProtectedEffect(bool bOn);
    void SetProtected(bool bOn) { m_bProtected = bOn; }
    bool IsProtected() const { return m_bProtected; }

    // ---- Crazy state (EnemyLifeCrazy.cpp)
    // No floor edge or slope within 300 units to either side; always true in the air.
    bool IsNearbyFloorPlain();
    // Enters the crazy state for the seconds (nothing when crazy already).
    void GoCrazy(float fCrazyTime, bool bPlayAnimation, bool bNoRecoveryHeal);
    // The game manager's pending finish enemy is crazy.
    static bool IsAnotherEnemyCrazy();
    void SetCrazyCondition(const char* pText) { m_sCrazyCondition = pText != nullptr ? pText : ""; }
    void SetCrazyParamsGiven(bool bOn) { m_bCrazyGiven = bOn; }

    // ---- Drops (EnemyLifeDrops.cpp)
    // Whether a drop may give energy now.
    bool CanDropEnergy();
    // Launches the orbs (the override replaces the counts); CanDropEnergy's answer.
    bool DropEnergy(int32_t iSmall, int32_t iBig, const char* pNode);
    // Launches the experience orbs of the amount; m_bCanDropPX.
    bool DropPX(float fAmount, const char* pNode);
    // The orbs of the first life threshold crossed by the hit from the life before.
    bool DropEnergyOnDamage(float fLifeBefore);
    // The orbs of an amount: big = A ÷ 25 (none for exactly 25), small = the rest ÷ 5.
    static SEnergyDropConfig SplitOrbs(int32_t iAmount);
    bool GetEnergyDropsAllowed() const { return m_bEnergyDropsAllowed; }
    void SetEnergyDropsAllowed(bool bOn) { m_bEnergyDropsAllowed = bOn; }

    // ---- Damage over time
    void StartDamageOverTime(const SDamageInfo& info);
    void UpdateDamageOverTime(float fElapsed);
    void EndDamageOverTime();
    float GetDamageOverTimeRemaining() const { return m_fDotRemaining; }

    // ---- State
    static CEnemyLifeComponent* Of(const CEntity* pEntity);
    static CEnemyLifeComponent* From(CComponent* pComponent);
    // The definition of the owner's AI component, or null.
    CTypedObject* GetDefinition() const;
    bool HasCrazyParams() const { return m_bCrazyGiven; }
    bool HasHitUpParams() const { return m_bHitUpGiven; }
    float GetCrazyElapsed() const { return m_fCrazyElapsed; }
    float GetCrazyTime() const { return m_fCrazyTime; }
    float GetCrazyLife() const { return m_fCrazyLife; }
    float GetCrazyRecoveryLife() const { return m_fCrazyRecoveryLife; }
    void SetCrazyValues(float fLife, float fRecovery, float fTime) {
        m_fCrazyLife = fLife;
        m_fCrazyRecoveryLife = fRecovery;
        m_fCrazyTime = fTime;
    }
    int32_t GetEnergyDropCount() const { return m_iEnergyDropCount; }
    const base::global::CRntList<SEnergyDropConfig>& GetEnergyDrops() const { return m_EnergyDrops; }
    const base::global::CRntString& GetCrazyAnimation(int32_t i) const { return m_asCrazy[i]; }
    CComponent* GetAIAttack() const { return static_cast<CComponent*>(m_AIAttack.Get()); }
    CComponent* GetNavigation() const { return static_cast<CComponent*>(m_Navigation.Get()); }
    CModelUpdaterComponent* GetModelUpdater() const;
    CComponent* GetFaction() const { return static_cast<CComponent*>(m_Faction.Get()); }
    CComponent* GetTarget() const { return static_cast<CComponent*>(m_Target.Get()); }
    // The "REACTION" sibling as a reaction component, or null.
    CReactionComponent* GetReactionComponent() const;
    // The target component's entity; without a target component the player (none for the player).
    CEntity* GetCurrentTarget() const;

    int32_t m_iDropEnergyOverride = -1;
    bool m_bDropEnergyIfMagicActivated = false;
    float m_fDropEnergyMaxMagicPct = 1.0f;
    bool m_bIgnoreCrazyProbability = false;
    bool m_bIgnoreCrazyConditions = false;
    bool m_bCanDropPX = true;
    base::global::CRntString m_sDropEnergyBone;
    // The armour flag: data sets it; a boss rush takes it off an undead (no other code reads it).
    bool m_bArmour = false;

protected:
    // The grab component of the owner runs a grab.
    bool IsBeingGrabbed() const;
    // The owner is in the air and not flying.
    bool IsInAirNotFlying() const;
    // The attacker stands on the side opposite to the owner's movement facing.
    bool IsBackAttack(const CEntity* pAttacker) const;
    // Back to the default action, then the impact (not forced); false for an empty name or a refusal.
    bool PlayImpact(const base::global::CRntString& sName);
    // The block effect at the point and "Sound.BlockSound" at the owner.
    void BlockFeedback(const base::math::CVector3D& vEffectAt);
    // The owner leaves the team manager's members, combatants and attack slots.
    void LeaveTeam();
    // Destroys the AI attack's shock-wave entity that ends on impact.
    void EndShockWaveOnImpact();
    // Launches the orbs in the fan (energy or experience); the value not launched.
    float LaunchOrbs(int32_t iSmall, int32_t iBig, const char* pNode, bool bPX);

    bool m_bImpactDownGiven = false;
    base::global::CRntString m_asImpactDown[E_SET_COUNT];
    bool m_bImpactBackGiven = false;
    base::global::CRntString m_asImpactBack[E_SET_COUNT];
    base::global::CRntString m_asCrazy[E_CRAZY_COUNT];
    float m_fCrazyElapsed = 0.0f;
    float m_fCrazyLife = -1.0f;
    float m_fCrazyRecoveryLife = -1.0f;
    float m_fCrazyTime = 0.0f;
    bool m_bHitUpGiven = false;
    base::global::CRntString m_asHitUp[E_HITUP_COUNT];
    int32_t m_iEnergyDropCount = -1;
    bool m_bEnergyDropsAllowed = true;
    base::global::CRntList<SEnergyDropConfig> m_EnergyDrops;
    base::global::CWeakPtr<CTypedObject> m_AIAttack;
    base::global::CWeakPtr<CTypedObject> m_Navigation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Faction;
    base::global::CWeakPtr<CTypedObject> m_Target;
    bool m_bNoRecoveryHeal = false;
    bool m_bProtected = false;
    bool m_bCrazyGiven = false;
    base::global::CRntString m_sCrazyCondition;
    float m_fDotRemaining = -1.0f;
    float m_fDotPeriod = -1.0f;
    float m_fDotTickDamage = 0.0f;
    base::global::CRntString m_sDotEffect;
    int32_t m_iStateBeforeReset = E_LIFE_ALIVE;
    // Set while EndCrazy releases the game manager's hold, which calls EndCrazy back.
    bool m_bEndingCrazy = false;
};
