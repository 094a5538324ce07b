// CTimerComponent: calls a Lua function after a period, once or over and over.
// A script configures it ("ConfigureTimer": period, one-shot flag, function
// name) and starts and stops it by messages; while it runs, every period that
// passes calls the function once, long frames included. Registers no members.
//
// The script sibling is a weak reference. Main thread only; allocates nothing
// per frame.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CTimerComponent : public CComponent {
    DECLARE_TYPE(CTimerComponent, CComponent)

public:
    // A period not above this keeps the timer silent.
    static constexpr float kMinPeriod = 1.1920929e-07f;

    CTimerComponent();
    ~CTimerComponent() override;

    // Refreshes the reference to the entity's SCRIPT component. Always true.
    bool BindSiblings() override;
    // The commands "ConfigureTimer" ("fbs"), "StartTimer" and "StopTimer"; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base bookkeeping, then the timer step.
    void Update(float fElapsed) override;

    // Counts dt; each period passed calls the function (a one-shot timer stops at its call).
    void Step(float fElapsed);

    float GetPeriod() const { return m_fPeriod; }
    bool IsOneShot() const { return m_bOneShot; }
    const base::global::CRntString& GetFunction() const { return m_sFunction; }
    bool IsRunning() const { return m_bRunning; }
    float GetElapsed() const { return m_fElapsed; }

private:
    float m_fPeriod = -1.0f;
    bool m_bOneShot = false;
    base::global::CRntString m_sFunction = "";
    bool m_bRunning = false;
    float m_fElapsed = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
