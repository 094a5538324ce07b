// CAIAttackComponent: the attack component of every enemy (a thrower, so every
// enemy can throw). It launches the attacks of the enemy's table by playing
// their animations or calling their script functions, runs the current
// attack's per-frame steering, reacts to an attack that failed against a
// block, doubles its damage while the enemy rages and keeps the notifications
// the AI component raises (bumped, entity collision, wall, contact).
//
// It also runs a fourth damage volume ("Damage On Bump") for charges that run
// into their target, spawns shock waves (event 31) and launches the projectiles
// of many enemies from entity events, each set up on its thrown-weapon movement.
//
// The current attack is the definition's (not owned); the last shock wave is a
// weak reference. The band-override, position-exemption and short-ray flags
// are stored, false. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/combat/enemy/ThrowerAttackComponent.h"

class CAttackDefinition;
class CScenarioPoly;

class CAIAttackComponent : public CThrowerAttackComponent {
    DECLARE_TYPE(CAIAttackComponent, CThrowerAttackComponent)

public:
    // The countdowns' idle value.
    static constexpr float kIdle = -1.0f;
    // The entity events answered here.
    static constexpr int32_t kEventShockWave = 31;
    static constexpr int32_t kEventSlime = 95;
    static constexpr int32_t kEventHarpyArrow = 108;
    static constexpr int32_t kEventGargoyleFireball = 111;
    static constexpr int32_t kEventHarpyWave = 113;
    static constexpr int32_t kEventVampireBlood = 135;
    static constexpr int32_t kEventReaverLarva = 136;
    static constexpr int32_t kEventFurryScaven = 150;
    static constexpr int32_t kEventRememberPlayer = 194;
    static constexpr int32_t kEventAbyssalDagger = 195;
    static constexpr int32_t kEventAbyssalAcid = 196;
    static constexpr int32_t kEventSlowFallJump = 198;
    // No furry scaven is thrown while the team has this many members.
    static constexpr int32_t kMaxFurryTeam = 3;
    // How far below the ally's raised spot its floor is looked for.
    static constexpr float kAllyFloorReach = 1000.0f;
    // The slow-fall jump's bands of the player's x distance.
    static constexpr float kJumpNear = 250.0f;
    static constexpr float kJumpFar = 750.0f;

    CAIAttackComponent() = default;
    ~CAIAttackComponent() override = default;

    // The component as an AI attack component, or null (null included).
    static CAIAttackComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAIAttackComponent*>(pComponent) : nullptr;
    }
    // The entity's AI attack component under "ATTACK", or null.
    static CAIAttackComponent* Of(const CEntity* pEntity);

    // The base, the rage, both countdowns, the bump volume, the current attack's steering; the
    // bumped flag cleared.
    void Update(float fElapsed) override;
    // The thrower's events, then the shock wave (31), the projectiles, remembering the
    // player's position (194) and the slow-fall jump toward the player (198).
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // "SetAttackFailParams": fail animation, hard-fail animation, fail recovery time (each while
    // the stream holds data); answers 1.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's end; the AI's current state hears of it unless the attack is kept.
    void EndAttack() override;
    // The enemy's hit was blocked (hard: a synchronized block).
    void OnAttackFailed(bool bHard) override;
    // Doubled while raging, then the base's hand-over.
    int32_t ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) override;
    // The base's clearing; the current attack is forgotten, then finished and its end function called.
    void ClearAttackState() override;
    // The three volumes' lists and the bump volume's.
    void ClearHitLists() override;

    // Plays the attack's animation (or only calls its launch function when it has none); true
    // when the attack started.
    bool LaunchAttack(CAttackDefinition* pAttack, bool bForce);
    // The attack of the owner's definition whose animation matches, not forced; false for none.
    bool LaunchAttackForAnimation(const base::global::CRntString& sAnimation);
    // The AI component's wall notification: the wall flag, and "breakhazard" (not forced) for a
    // given polygon.
    void OnWallHit(CScenarioPoly* pObstacle);
    // The fail recovery countdown runs.
    bool IsRecoveringFromFail() const { return m_fFailRecoveryCountdown > 0.0f; }
    // Seconds the fail recovery has run since the last hard failure; false while none ran.
    bool GetTimeSinceAttackBlocked(float& fSeconds) const;
    // The berserker particles on the model (on) or gone (off); needs the effects and the model.
    void SetBerserkerEffect(bool bOn);
    // An entity of a random summonable class beside the attacker on the floor; null (none
    // made, or made and destroyed) without a class, a clear way or a free spot.
    CEntity* SpawnAlly(const base::math::CVector3D& vOffset);
    // The last shock wave while it lives and its info says it goes on impact, else null.
    CEntity* GetShockWaveEndingOnImpact() const;
    CEntity* GetLastShockWave() const { return m_LastShockWave.Get(); }
    // "NONE", "BUMP", "BUMP_DODGED", "WALL" or "AI" (empty before the first bump range).
    const base::global::CRntString& GetBumpResult() const { return m_sBumpResult; }
    const SActiveDamageEvent& GetBumpVolume() const { return m_BumpVolume; }

    CAttackDefinition* GetCurrentAttackDefinition() const { return m_pCurrentAttack; }
    float GetAttackCountdown() const { return m_fAttackCountdown; }
    void SetAttackCountdown(float fSeconds) { m_fAttackCountdown = fSeconds; }
    float GetFailRecoveryCountdown() const { return m_fFailRecoveryCountdown; }
    int32_t GetFailedAttackCount() const { return m_iFailedAttacks; }
    const base::math::CVector3D& GetRememberedPosition() const { return m_vRememberedPosition; }

    // The AI component's notifications.
    bool m_bBumped = false;
    bool m_bEntityCollision = false;
    bool m_bWallHit = false;
    bool m_bContact = false;
    // Enemy code writes both: while the time runs and the flag is set the damage doubles.
    float m_fRageTime = 0.0f;
    bool m_bRaging = false;
    // Stored, false: the chase band override, the presets' line-position exemption, the short ray.
    bool m_bBandOverride = false;
    bool m_bPositionExempt = false;
    bool m_bShortRay = false;

protected:
    base::global::CRntString m_sFailAnimation;
    base::global::CRntString m_sHardFailAnimation;
    float m_fFailRecoveryTime = 0.0f;
    CAttackDefinition* m_pCurrentAttack = nullptr;
    float m_fFailRecoveryCountdown = kIdle;
    float m_fAttackCountdown = kIdle;
    int32_t m_iFailedAttacks = 0;
    base::math::CVector3D m_vRememberedPosition;
    SActiveDamageEvent m_BumpVolume;
    base::global::CRntString m_sBumpResult;
    base::global::CWeakPtr<CEntity> m_LastShockWave;

    // The owner's launch point: the node "Bone" or "Node" of the event (else "DC_Root").
    base::math::CVector3D LaunchPoint(CProps& props) const;
    // The launch node: "Bone", else "Node", else "DC_Root".
    static base::global::CRntString LaunchNode(CProps& props);
    // A projectile of the class and name (pooled or not, added to the scenario or not) placed
    // at the launch point; null when it cannot be made.
    CEntity* MakeProjectile(const char* szClass, const char* szName, bool bPooled, bool bAddToScenario,
                            const base::math::CVector3D& vAt);

private:
    // The slow-fall jump to the player's side (forced); nothing without a player or animation.
    void PlaySlowFallJump();
    // The "Damage On Bump" volume at the current frame.
    void UpdateBumpDamage();
    // Requests the action (forced) or moves the animation to the frame; true when either ran.
    bool PlayBumpOutcome(CProps& props, const base::global::CRntString& sAction, const char* szFrameKey);
    // Event 31: a shock wave from the event, unless the last one still lives.
    void LaunchShockWave(CProps& props);
    // The projectile launchers (AIAttackLaunchers.cpp).
    void LaunchAbyssal(CProps& props, bool bDagger);
    void LaunchFurryScaven(CProps& props);
    void LaunchSlime(CProps& props);
    void LaunchGargoyleFireball(CProps& props);
    void LaunchHarpyArrow(CProps& props);
    void LaunchVampireBlood(CProps& props);
    void LaunchReaverLarva(CProps& props);
    void LaunchHarpyWave(CProps& props);
};
