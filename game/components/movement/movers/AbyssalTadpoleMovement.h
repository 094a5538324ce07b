// CAbyssalTadpoleMovement: a water creature that wanders with its "wander"
// action, darts at a swimming or diving target close by ("attackbite") and swims
// back home, the place of its first update. It never rises out of the water and
// never enters scenery; a push from entity collision sends it home. Without an
// animation sibling it plays nothing (and so never bites); without an
// interpolation sibling its turns are not eased. No gravity, floors or lanes.
// Allocates nothing. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CAbyssalTadpoleMovement : public CMovementComponent {
    DECLARE_TYPE(CAbyssalTadpoleMovement, CMovementComponent)

public:
    enum EState : int32_t { E_STATE_WANDER = 0, E_STATE_BITE = 1, E_STATE_RETURN = 2 };

    // A target nearer than this (squared, in X and Y) draws a bite.
    static constexpr float kBiteDistanceSquared = 160000.0f;
    // Radius of the path test toward the target.
    static constexpr float kBitePathRadius = 100.0f;
    // Where the wander action starts, in seconds.
    static constexpr float kWanderStartTime = 2.5f;
    // The yaw while wandering.
    static constexpr float kWanderYaw = 1.57f;
    // The return ends this near home, or after this long.
    static constexpr float kHomeReach = 50.0f;
    static constexpr float kMaxReturnTime = 4.0f;

    // The component as a tadpole movement, or null (null included).
    static CAbyssalTadpoleMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAbyssalTadpoleMovement*>(pComponent)
                                                              : nullptr;
    }

    CAbyssalTadpoleMovement();
    ~CAbyssalTadpoleMovement() override;

    // Wander, bite or return, kept in water and out of scenery.
    void Update(float fStep) override;
    bool IsDiving() const override { return true; }

    int32_t GetState() const { return m_iState; }
    float GetReturnTime() const { return m_fReturnTime; }
    const base::math::CVector3D& GetHome() const { return m_vHome; }
    bool IsHomePending() const { return m_bHomePending; }

    int32_t m_iState = E_STATE_WANDER;
    float m_fReturnTime = 0.0f;
    base::math::CVector3D m_vHome;
    bool m_bHomePending = true;
    float m_fReturnSpeed = 200.0f;

private:
    // The wander step: starts the wander action, or the bite when the target is close.
    void UpdateWander(const CEntity& target, base::math::CVector3D& vCandidate, float fStep);
    // The bite step: the bite's motion, or the return once the bite action ended.
    void UpdateBite(base::math::CVector3D& vCandidate, float fStep);
    // The return step toward home.
    void UpdateReturn(base::math::CVector3D& vCandidate, base::math::CVector3D& vAngles, float fStep);
};
