// CAIFlyingBookChaseState ("CHASE" of the plain flying book): the book never
// strikes itself. It hovers off its target and, in turns, drains the
// target's life or magic, invokes a new enemy beside itself, makes an ally
// berserk or shields an ally; each mode waits its cooldown after the last
// one ended. The book glows and is tinted in the colour of its mode.
//
// The entity a mode acts on is held weakly and reads gone when it dies. Main
// thread only; no allocation.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/FlyingBookSettings.h"

class CEntity;

class CAIFlyingBookChaseState : public CAIChaseState, public IFlyingBookSettings {
    DECLARE_TYPE(CAIFlyingBookChaseState, CAIChaseState)

public:
    // The book's modes.
    enum EFlyingBookMode : int32_t {
        None = 0,
        LifeLeech = 1,
        MagicLeech = 2,
        Invoke = 3,
        Berserk = 4,
        Protect = 5,
    };
    // Cooldown of every mode at construction; the latest start of the last-mode times.
    static constexpr float kDefaultCooldown = 5.0f;
    static constexpr float kMaxStartTime = 4.0f;
    // An invocation waits while this many enemies are registered.
    static constexpr int32_t kMaxEnemiesForInvoke = 3;
    // Seconds between two mode choices.
    static constexpr float kDecisionPeriod = 0.1f;
    static constexpr const char* kInvokeSound = "cutscenes/defensivespiritget/reliq_burst.wav";
    static constexpr const char* kInvocationEffect = "actors/characters/flyingbook/fx/invocation.bcptl";

    // The mode effect (FX component) of the mode; null for None.
    static const char* GetModeEffectName(int32_t iMode);
    // The book glow effect of the mode; null for None.
    static const char* GetGlowEffectName(int32_t iMode);
    // The book colour of the mode (r, g, b, a); all 0 for None.
    static void GetModeColour(int32_t iMode, float (&afColour)[4]);

    // Every mode allowed, cooldowns 5 s, the five last-mode times one draw in [0, 4].
    CAIFlyingBookChaseState();
    // Releases the mode entity, then the base.
    ~CAIFlyingBookChaseState() override;

    // Mode None; the chase's own entering does not run.
    void Enter(CBaseState* pPrevious) override;
    // The chase update, then the current mode (see the file's banner).
    void Update(float fElapsed) override;
    // Stops the book where it is; idle-like next states get the default action; mode None.
    void Exit(CBaseState* pNext) override;

    // "SetCanInvoke", "SetBookParams", "SetBookTimeParams".
    void SetCanInvoke(bool bCanInvoke) override;
    void SetBookParams(const bool (&abAllowed)[IFlyingBookSettings::kModeCount]) override;
    void SetBookTimeParams(const float (&afCooldowns)[IFlyingBookSettings::kModeCount]) override;

    // Hovers off the target (no target: nothing).
    void KeepDistance();
    // Counts the decision delay down and, every 0.1 s, starts the first mode that may start.
    void ChooseMode(float fElapsed);
    // The nearest ally another book may help (see flying_book::ChooseAlly), or null.
    CEntity* ChooseAlly() const;
    // Leaves the current mode and enters the mode on the entity (nothing for the same mode).
    void SetMode(int32_t iMode, CEntity* pEntity);
    using CAIChaseState::SetMode;
    // The current mode's effect restarted and shown, or hidden (nothing when already so).
    void SetModeEffect(bool bOn);
    // The mode's colour on the book and its glow effect playing, the other glows stopped.
    void ApplyModeVisual(int32_t iMode);
    // The mode effect on, the "DC_Target" dummy at the position.
    void AimAt(const base::math::CVector3D& vPosition);

    void UpdateInvoke(float fElapsed);
    void UpdateBerserk(float fElapsed);
    void UpdateProtect(float fElapsed);
    void UpdateLifeLeech(float fElapsed);
    void UpdateMagicLeech(float fElapsed);

    int32_t GetBookMode() const { return m_iMode; }
    CEntity* GetModeEntity() const { return m_ModeEntity.Get(); }
    bool IsModeEffectOn() const { return m_bModeEffectOn; }

    base::global::CWeakPtr<CEntity> m_ModeEntity;
    bool m_bCanInvoke = true;
    bool m_bCanProtect = true;
    bool m_bCanMagicLeech = true;
    bool m_bCanLifeLeech = true;
    bool m_bCanBerserk = true;
    float m_fModeTime = 0.0f;
    float m_fDecisionDelay = 0.0f;
    float m_fDrainTime = 0.0f;
    base::math::CVector3D m_vDrainPoint;
    float m_fLastMagicLeechTime = 0.0f;
    float m_fLastLifeLeechTime = 0.0f;
    float m_fLastProtectTime = 0.0f;
    float m_fLastBerserkTime = 0.0f;
    float m_fLastInvokeTime = 0.0f;
    float m_fInvokeCooldown = kDefaultCooldown;
    float m_fLifeLeechCooldown = kDefaultCooldown;
    float m_fMagicLeechCooldown = kDefaultCooldown;
    float m_fProtectCooldown = kDefaultCooldown;
    float m_fBerserkCooldown = kDefaultCooldown;
    int32_t m_iMode = None;
    bool m_bModeEffectOn = false;

private:
    // Tries the invocation; true when an enemy was made and the mode started.
    bool TryInvoke();
    // The shared drain of both leeches (the init and loop actions of the kind); false when it
    // stopped before the drain's steps (no target, or the target dead).
    bool UpdateDrain(float fElapsed, const char* szInit, const char* szLoop);
};
