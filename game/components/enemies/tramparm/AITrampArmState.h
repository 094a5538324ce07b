// CAITrampArmState ("TRAMP_ARM"): the tramp arm's one state. It never moves
// the arm: while the target is within 600 units and not above it, it lights
// the warning effect "alert" and calls the script's "OnPlayerNear" (again 1.5 s
// after each 0.8 s warning); it turns the arm towards the target and tries
// "grabtry" when the target stands in its reach facing it. After a caught
// grab ("grabtramparmdorwin") it rests for 10 s with the warning off.
//
// The FX and script components are weak references. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CFXComponent;

class CAITrampArmState : public CAIState {
    DECLARE_TYPE(CAITrampArmState, CAIState)

public:
    // Seconds of rest after a caught grab, of warning per call, and between calls.
    static constexpr float kGrabWaitTime = 10.0f;
    static constexpr float kAlertTime = 0.8f;
    static constexpr float kNearCallCooldown = 1.5f;
    // The near test's squared distance (600 units).
    static constexpr float kNearDistanceSq = 360000.0f;
    // The reach point lies this far to the side and below the arm; the target must be nearer to it.
    static constexpr float kReachOffset = 100.0f;
    static constexpr float kReachDistance = 120.0f;
    // The pause kept on "relax" while it is the current action.
    static constexpr float kRelaxPause = 0.5f;
    // The heading angle of a side.
    static constexpr float kSideAngle = 1.57f;

    CAITrampArmState() = default;
    // Releases both references.
    ~CAITrampArmState() override;

    // Names the state "TRAMP_ARM".
    void SetDefaultName() override;
    // The base's references, then "FX" and "SCRIPT" (any script component).
    void BindComponents() override;
    // The rest after a grab, the warning and the call, the turn and the try.
    void Update(float fElapsed) override;

    // Switches the warning effect; a change only reaches an existing "alert" effect.
    void SetAlertEffect(bool bOn);
    // The warning's timers and the near call.
    void UpdatePlayerNear(float fElapsed);

    float GetGrabWaitTime() const { return m_fGrabWaitTime; }
    float GetAlertTime() const { return m_fAlertTime; }
    float GetNearCallCooldown() const { return m_fNearCallCooldown; }
    bool IsAlertEffectOn() const { return m_bAlertEffectOn; }

private:
    CFXComponent* GetFX() const;
    CScriptComponent* GetEntityScript() const;
    // The target's answer to the "ViewDirX" query; 0 without one.
    static float QueryViewDirX(CEntity& target);

    float m_fGrabWaitTime = 0.0f;
    float m_fAlertTime = 0.0f;
    float m_fNearCallCooldown = 0.0f;
    bool m_bAlertEffectOn = true;
    TComponentPtr m_FX;
    TComponentPtr m_EntityScript;
};
