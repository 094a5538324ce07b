// CLifeComponent: the base of every life component, the entity's component
// under "LIFE". It holds the maximum and current life and the life state,
// applies damage with its ignore rules, kills, raises the death notices,
// answers the life messages of scripts and character classes and offers the
// life operations that scripts, pick-ups, breath and magic use. How a hit is
// taken (ReceiveHit) and how its impact plays (ApplyHit) is each kind of life's
// own. SDamageInfo is the record of one hit.
//
// Siblings ("ANIMATION", "AI", "SCRIPT", "ATTACK", "FX", "INVENTORY") are held
// by weak references and all optional: a step that needs a missing one is
// skipped. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CFXComponent;
class CInventoryComponent;
class CScriptComponent;

class CLifeComponent : public CComponent {
    DECLARE_TYPE(CLifeComponent, CComponent)

public:
    // The record of one hit, from whoever deals it to the life of whoever takes it.
    // A local of the sender, passed by address; receivers may change it in place.
    struct SDamageInfo {
        // The damage types (ParseDamageType).
        enum EDamageType : int32_t {
            E_DAMAGE_UNKNOWN = 0,
            E_DAMAGE_CHAIN = 1,
            E_DAMAGE_ELECTRIC = 2,
            E_DAMAGE_FIRE = 3,
            E_DAMAGE_BATS = 4,
            E_DAMAGE_MELEE = 5,
            E_DAMAGE_BLADE = 6,
            E_DAMAGE_OFENSIVE_SPIRIT = 7,
            E_DAMAGE_STEAM = 8,
        };

        SDamageInfo() = default;
        SDamageInfo(const SDamageInfo& other) { CopyConstruct(other); }
        SDamageInfo& operator=(const SDamageInfo& other) { return Assign(other); }
        virtual ~SDamageInfo() = default;

        // Every field of the other record; the texts are copied.
        void CopyConstruct(const SDamageInfo& other);
        SDamageInfo& Assign(const SDamageInfo& other);
        // The type of the name (letter case ignored); 0 for no match or an empty text.
        static void ParseDamageType(const char* pText, int32_t& iOut);

        float m_fDamage = 0.0f;
        int32_t m_iStrength = 0;
        int32_t m_iBlockedStrength = 0;
        bool m_bUnbreakable = false;
        bool m_bGuardbreaker = false;
        bool m_bDodgeableOnAir = false;
        bool m_bDodgeableOnFloor = false;
        // Credited with the hit; not referenced (the record lives only during the call). Null for the environment.
        CEntity* m_pAttacker = nullptr;
        bool m_bHitUp = false;
        bool m_bBlockThrowing = false;
        bool m_bNoDeathAnimation = false;
        base::global::CRntString m_sDeathAnimation;
        bool m_bWaitForGhostTime = false;
        bool m_bGroundbreaker = false;
        bool m_bNoDamage = false;
        bool m_bForceReaction = false;
        bool m_bForceReaction2 = false;
        bool m_bNoReaction = false;
        bool m_bIgnoreRotateToInstigator = false;
        int32_t m_iMagicKind = 0;
        float m_fEnergyCost = 0.0f;
        float m_fMagicMultiplier = 1.0f;
        float m_fMagicOnBlocked = -1.0f;
        base::math::CVector3D m_vHitPoint;
        base::math::CVector3D m_vHitDirection;
        base::global::CRntString m_sImpactAnimation;
        base::global::CRntString m_sBlockAnimation;
        int32_t m_iDamageType = 0;
        // The player's magic mode at a chain hit; 0 after construction, so a copy reads a set value.
        int32_t m_iAttackerMagicMode = 0;
        float m_fDotDuration = -1.0f;
        int32_t m_iDotTicks = -1;
        float m_fDotTickDamage = 0.0f;
    };

    // The life states.
    enum ELifeState : int32_t {
        E_LIFE_NONE = 0,
        E_LIFE_ALIVE = 1,
        E_LIFE_CRAZY = 2,
        E_LIFE_RESET = 3,
        E_LIFE_DEAD = 4,
    };
    // Results of ReceiveHit and ApplyDamage.
    enum EHitResult : int32_t {
        E_HIT_REFUSED = 0,
        E_HIT_TAKEN = 1,
        E_HIT_BLOCKED = 2,
        E_HIT_BLOCKED_DODGING = 3,
        E_HIT_IGNORED = 4,
    };
    // The selection radius set while a crazy enemy waits for a player who cannot grab yet.
    static constexpr float kCrazySelectRadius = 400.0f;
    // Seconds between two fire damage sounds of the player.
    static constexpr float kFireSoundInterval = 1.0f;

    CLifeComponent();
    ~CLifeComponent() override;

    // The entity's life component, or null.
    static CLifeComponent* Of(const CEntity* pEntity);
    // The component as a life component, or null.
    static CLifeComponent* From(CComponent* pComponent);
    // The entity has a life component whose state is not dead.
    static bool IsEntityAlive(const CEntity* pEntity);

    bool Initialize() override;
    // (Re)binds each sibling reference that is empty or dead. Always true.
    bool BindSiblings() override;
    // Unless the AI's definition supplies the life, reads "f" the maximum (-1 without data);
    // the life becomes the maximum, the state alive.
    void SetParams(base::file::CRntFile& params) override;
    // InitFromInventory.
    void PreBeginPlay() override;
    // Pooled reuse: full life, alive (no state operations), hits taken again, fire sound time 0.
    void Reset() override;
    // Hits are taken again.
    void OnLevelLoaded() override;
    // Counts the ignore-damage and ignore-reaction times down.
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    // Event 35: Kill with "Launch Dead Animation" (default true) and "Set Player As Instigator" (default false).
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Current life = value clamped to 0 and the maximum; a dead entity given life becomes alive.
    virtual void SetLife(float fValue, bool bNotify);
    // Ends the crazy state; empty here.
    virtual void EndCrazy(bool bRecover, bool bRelease);
    // Nothing when dead; else life 0 and state dead with a strength-0 record.
    virtual void Kill(bool bPlayDeathAnimation, bool bCreditPlayer);
    // Takes a hit: 0 refused, 1 taken, 2 blocked, 3 blocked while dodging, 4 ignored.
    virtual int32_t ReceiveHit(SDamageInfo& info) = 0;
    // State 3 when asked, else alive with life left, else dead.
    virtual void ResetLifeState(bool bToReset);
    // Takes damage × multiplier unless ignored: 4 ignored, 1 when life was lost, else 0.
    virtual int32_t ApplyDamage(SDamageInfo& info, float fMultiplier);
    // Plays the impact reaction of a taken hit.
    virtual void ApplyHit(SDamageInfo& info, bool bFlag) = 0;
    // The spawn group's death notice, then "OnDead" ("ss": owner, attacker or "").
    virtual void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo);
    // Entered the alive state; empty here.
    virtual void OnAlive(int32_t iPreviousState);
    // Changes the state and runs what entering it asks; the same state again runs nothing.
    virtual void SetLifeState(int32_t iState, SDamageInfo* pInfo);

    // ---- Life operations (all through SetLife)
    void AddLife(float fDelta) { SetLife(m_fCurrentLife + fDelta, true); }
    bool RemoveLife(float fAmount);
    bool RemoveLifePct(float fFraction) { return RemoveLife(m_fMaxLife * fFraction); }
    bool TryHeal(float fAmount);
    bool HealPct(float fFraction) { return TryHeal(fFraction * m_fMaxLife); }
    // Current over maximum; 0 when the maximum is not above 1.1920929e-7.
    float GetLifeRatio() const;
    // The owner's current action name contains "impact".
    bool IsInImpactAnimation() const;
    // 0 during a boss rush; else the difficulty's "fMinLifePct" when at least 0; else 0.5.
    static float MinLifeRatio();
    // The stored maximum and current life of the inventory.
    void InitFromInventory();
    // True while the ignore time runs or the current action's "Ignore Damage" range says so.
    bool IsDamageIgnored(const SDamageInfo& info) const;
    // The damage callback (unless bNoCallback) and one of the damage sounds.
    void PlayDamageFeedback(const SDamageInfo& info, bool bNoCallback);
    // Tells the spawn group of the owner's spawn point that the owner died, respectively broke.
    void NotifySpawnGroupOfDeath();
    void NotifySpawnGroupOfBreak();
    // The script-callable "SetOnDamageCallback".
    void SetOnDamageCallback(const char* pFunction);

    // ---- State
    float GetMaxLife() const { return m_fMaxLife; }
    void SetMaxLife(float fMax) { m_fMaxLife = fMax; }
    float GetCurrentLife() const { return m_fCurrentLife; }
    // Writes the life as it is: no clamp, no state change (the message "CurrentLife").
    void SetCurrentLifeDirect(float fLife) { m_fCurrentLife = fLife; }
    int32_t GetLifeState() const { return m_iLifeState; }
    bool IsDead() const { return m_iLifeState == E_LIFE_DEAD; }
    // While set, hits are not taken (the invulnerable flag of scripts).
    bool AreHitsIgnored() const { return m_bHitsIgnored; }
    void SetHitsIgnored(bool bOn) { m_bHitsIgnored = bOn; }
    // While set, damage is reported and shown, then the life is put back ("CurrentLifeLocked").
    bool IsKeepLife() const { return m_bKeepLife; }
    void SetKeepLife(bool bOn) { m_bKeepLife = bOn; }
    float GetIgnoreDamageTime() const { return m_fIgnoreDamageTime; }
    void SetIgnoreDamageTime(float fSeconds) { m_fIgnoreDamageTime = fSeconds; }
    float GetIgnoreReactionTime() const { return m_fIgnoreReactionTime; }
    void SetIgnoreReactionTime(float fSeconds) { m_fIgnoreReactionTime = fSeconds; }
    int32_t GetLastHitStrength() const { return m_iLastHitStrength; }
    const base::global::CRntString& GetDefaultImpactNode() const { return m_sDefaultImpactNode; }
    const base::global::CRntString& GetDamageCallback() const { return m_sDamageCallback; }
    const base::global::CRntString& GetDamageSound(int32_t i) const { return m_asDamageSounds[i]; }
    const float* GetDamageSoundValues() const { return m_afDamageSoundValues; }
    const base::math::CVector3D& GetDamageFXOffset() const { return m_vDamageFXOffset; }
    float GetLastFireSoundTime() const { return m_fLastFireSoundTime; }

    // The sibling references while they live, else null.
    CAnimationComponent* GetAnimation() const;
    CComponent* GetAI() const;
    CScriptComponent* GetScript() const;
    CComponent* GetAttack() const;
    CFXComponent* GetEffects() const;
    CInventoryComponent* GetInventory() const;

    base::math::CVector3D m_vLastHitPoint;
    base::math::CVector3D m_vLastHitDirection;
    bool m_bAutoenableSelectedFXOnCrazy = true;
    bool m_bAllowTweakSelectedRadius = true;
    bool m_bWantsLogicFXPreset = true;

protected:
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_AI;
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<CTypedObject> m_Attack;
    base::global::CWeakPtr<CTypedObject> m_Effects;
    base::global::CWeakPtr<CTypedObject> m_Inventory;
    float m_fMaxLife = -1.0f;
    float m_fCurrentLife = 1.0f;
    float m_fIgnoreDamageTime = 0.0f;
    bool m_bKeepLife = false;
    float m_fIgnoreReactionTime = 0.0f;
    bool m_bHitsIgnored = false;
    int32_t m_iLastHitStrength = 0;
    int32_t m_iLifeState = E_LIFE_NONE;
    base::global::CRntString m_sDefaultImpactNode;
    base::global::CRntString m_sDamageCallback;
    base::global::CRntString m_asDamageSounds[3];
    float m_afDamageSoundValues[4] = {1.0f, 500.0f, 3000.0f, 1.0f};
    base::math::CVector3D m_vDamageFXOffset;
    float m_fLastFireSoundTime = 0.0f;

private:
    // The effect component's selection radii as configured, kept while widened for a crazy state.
    bool m_bRadiiSaved = false;
    float m_fSavedHighRadius = 0.0f;
    float m_fSavedLowRadius = 0.0f;
    // State 2: the game manager's pending finish, then the selection effect and radii.
    void EnterCrazy();
};
