// CSuccubusBigSnakeMovement: the big snake hidden inside the succubus. It
// rides her (lowered by 40) until its wait timer runs out; then an event of
// its own animation launches it left or right at the player's depth, and
// after the throw-in action it dives down and sideways at 1500 units a second
// (its velocity says 400) until its life time ends. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/components/objects/hazards/SuccubusSnakeProjectile.h"

class CSuccubusBigSnakeMovement : public CSuccubusSnakeProjectile {
    DECLARE_TYPE(CSuccubusBigSnakeMovement, CSuccubusSnakeProjectile)

public:
    enum EState : int32_t {
        E_STATE_WAITING = 0,
        E_STATE_ARMED = 1,
        E_STATE_THROW_LEFT = 2,
        E_STATE_THROW_RIGHT = 3,
        E_STATE_FLYING_LEFT = 4,
        E_STATE_FLYING_RIGHT = 5
    };
    // The speed it really moves at, and the one its velocity carries.
    static constexpr float kMoveSpeed = 1500.0f;
    static constexpr float kVelocitySpeed = 400.0f;

    // The component as a big snake, or null (null included).
    static CSuccubusBigSnakeMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSuccubusBigSnakeMovement*>(pComponent)
                                                              : nullptr;
    }

    CSuccubusBigSnakeMovement() = default;
    ~CSuccubusBigSnakeMovement() override;

    // The snake's, state 0, blended drawing; every component off and hidden.
    void Reset() override;
    // The step of the state.
    void Update(float fStep) override;
    // Every component hidden; the entity goes a second later.
    virtual void Finish();

    // ---- Fields, in order

    base::global::CRntString m_sHostName;
    float m_fWaitTimer = -1.0f;
    int32_t m_iState = E_STATE_WAITING;
    bool m_bHit = false;
    float m_fThrowTime = 0.0f;

private:
    // Rides the host; states 0 and 1.
    void Ride(CEntity& host, CEntity& player);
    // The launch of state 4 or 5 by the host.
    void Launch(CEntity* pHost);
    void SetInterpolation(int32_t iMode, float fSpeed);
};
