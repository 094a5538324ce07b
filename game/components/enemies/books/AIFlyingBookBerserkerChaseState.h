// CAIFlyingBookBerserkerChaseState ("CHASE" of the berserker book): it
// invokes enemies (at most every 5 s, while fewer than 5 are registered) and
// sends a short beam that makes the nearest ally berserk for 10 s; it dodges
// walls ahead on every update.
//
// The invoked enemy and the ally are held weakly. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/components/ai/states/AIChaseState.h"

class CEntity;
class CFXComponent;

class CAIFlyingBookBerserkerChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIFlyingBookBerserkerChaseState, CAIChaseState)

public:
    // The states: choosing, invoking, berserk beam.
    enum EState : int32_t { E_STATE_CHOOSE = 0, E_STATE_INVOKE = 1, E_STATE_BERSERK = 2 };
    static constexpr float kFirstDecisionDelay = 2.0f;
    static constexpr float kDecisionPeriod = 0.1f;
    static constexpr float kInvokeSpacing = 5.0f;
    static constexpr int32_t kMaxEnemiesForInvoke = 5;
    static constexpr float kBeamTime = 1.0f;
    static constexpr float kBerserkTime = 10.0f;

    CAIFlyingBookBerserkerChaseState();
    // Ends the beam while the ally lives, then releases it.
    ~CAIFlyingBookBerserkerChaseState() override;

    // The chase's references, then the book's FX component.
    void BindComponents() override;
    // Nothing without a target; else the chase update, the state's own step and the wall dodge.
    void Update(float fElapsed) override;

    // The state and the entity; the glows and the colour when both glow effects are found.
    void SetState(CEntity* pEntity, int32_t iState);
    // The "DC_Target" dummy at the ally.
    void AimAtAlly();
    void Choose(float fElapsed);
    // The nearest ally the plain book could choose, or null.
    CEntity* ChooseBerserkAlly() const;
    void UpdateInvoke(float fElapsed);
    void UpdateBerserk(float fElapsed);
    // The beam's effect off; back to choosing (the ally keeps its berserk time).
    void EndBerserk();

    int32_t GetState() const { return m_iState; }
    CEntity* GetAlly() const { return m_Ally.Get(); }

    // The book's FX component while it lives, else null.
    CFXComponent* GetBookEffects() const;

    int32_t m_iState = E_STATE_CHOOSE;
    base::global::CWeakPtr<CEntity> m_Ally;
    float m_fModeTime = 0.0f;
    float m_fInvokeTime = 0.0f;
    float m_fDecisionDelay = kFirstDecisionDelay;
    float m_fLastInvokeTime = 0.0f;

private:
    TComponentPtr m_BookEffects;
};
