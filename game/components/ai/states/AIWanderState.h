// CAIWanderState ("WANDER"): the entity walks back and forth along x, turning
// round whenever its way 100 units ahead is blocked, aiming 500 units ahead.
// No enemy definition makes it; it is made by class name.
//
// Weak references, one blocked-way test an update. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIState.h"

class CAIWanderState : public CAIState {
    DECLARE_TYPE(CAIWanderState, CAIState)

public:
    // The blocked-way test looks this far ahead; the walk aims this far ahead.
    static constexpr float kLookAhead = 100.0f;
    static constexpr float kAimAhead = 500.0f;

    CAIWanderState();
    ~CAIWanderState() override;

    // Names the state "WANDER".
    void SetDefaultName() override;
    // The base's references, then the navigation and the model updater of the walk.
    void BindComponents() override;
    // Walks along +x at full speed.
    void Enter(CBaseState* pPrevious) override;
    // Turns round when blocked, then walks on.
    void Update(float fElapsed) override;

    const base::math::CVector3D& GetWanderDirection() const { return m_vWanderDirection; }

protected:
    base::math::CVector3D m_vWanderDirection;
    float m_fWanderSpeed = 0.0f;
    TComponentPtr m_WanderNavigation;
    TComponentPtr m_WanderModelUpdater;
};
