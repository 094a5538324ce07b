// CAIFlyingBookProtectiveChaseState ("CHASE" of the protective book): it
// invokes enemies (at most every 5 s, while fewer than 5 are registered) and
// shields one ally at a time, switching to a nearer one after 2 s of
// protection; between choices it dodges walls ahead.
//
// The invoked enemy and the ally are held weakly. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/components/ai/states/AIChaseState.h"

class CEntity;
class CFXComponent;

class CAIFlyingBookProtectiveChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIFlyingBookProtectiveChaseState, CAIChaseState)

public:
    // The states: choosing, invoking, protecting.
    enum EState : int32_t { E_STATE_CHOOSE = 0, E_STATE_INVOKE = 1, E_STATE_PROTECT = 2 };
    static constexpr float kFirstDecisionDelay = 2.0f;
    static constexpr float kInvokeSpacing = 5.0f;
    static constexpr int32_t kMaxEnemiesForInvoke = 5;
    static constexpr float kProtectSpacing = 2.0f;

    CAIFlyingBookProtectiveChaseState();
    // Ends the protection of the ally (nothing without one), then releases it.
    ~CAIFlyingBookProtectiveChaseState() override;

    // The chase's references, then the book's FX component.
    void BindComponents() override;
    // Nothing without a target; else the chase update, then the state's own step.
    void Update(float fElapsed) override;

    // The state and the entity; the glows and the colour when both glow effects are found.
    void SetState(CEntity* pEntity, int32_t iState);
    // The "DC_Target" dummy at the ally.
    void AimAtAlly();
    void Choose(float fElapsed);
    // The nearest member another book may help; protected ones and ones without an enemy life
    // included. Null for none.
    CEntity* ChooseProtectAlly() const;
    void UpdateInvoke(float fElapsed);
    void UpdateProtect(float fElapsed);
    // The ally's shield off; back to choosing; the protection's end time now.
    void EndProtection(CEntity* pAlly);

    int32_t GetState() const { return m_iState; }
    CEntity* GetAlly() const { return m_Ally.Get(); }

    // The book's FX component while it lives, else null.
    CFXComponent* GetBookEffects() const;

    int32_t m_iState = E_STATE_CHOOSE;
    base::global::CWeakPtr<CEntity> m_Ally;
    float m_fModeTime = 0.0f;
    float m_fLastProtectTime = 0.0f;
    float m_fLastInvokeTime = 0.0f;
    float m_fInvokeTime = 0.0f;
    float m_fDecisionDelay = kFirstDecisionDelay;

private:
    TComponentPtr m_BookEffects;
};
