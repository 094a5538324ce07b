// CChickenPickableComponent: the roast. It falls and bounces straight up with
// 80% of its speed off the scenario floor until its third contact, then rests
// (with a wider, taller box for an easier pick-up) and spins. Taken, it
// restores the player's life and fills its magic; it gives no item and calls
// no script. Main thread only.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/life/items/PickableComponent.h"

class CChickenPickableComponent : public CPickableComponent {
    DECLARE_TYPE(CChickenPickableComponent, CPickableComponent)

public:
    static constexpr float kGravity = -2000.0f;
    static constexpr float kStartUpSpeed = 500.0f;
    static constexpr float kBounceKeep = 0.8f;
    static constexpr int32_t kBouncesToRest = 2;  // resting once the count exceeds it
    static constexpr float kRestingSize = 100.0f;
    static constexpr float kLifeGain = 20000.0f;

    CChickenPickableComponent();

    // The base's, then the fall starts again.
    void Reset() override;
    // The fall and the bounces while not resting, the spin, then the base's.
    void Update(float fElapsed) override;
    // Life and magic restored, the sound; the roast goes.
    void OnPickedUp(CEntity& picker) override;

    const base::math::CVector3D& GetVelocity() const { return m_vVelocity; }
    int32_t GetBounceCount() const { return m_iBounceCount; }
    bool IsResting() const { return m_bResting; }

private:
    // The move swept from the position (widened by the radius along it) against the floor.
    bool SweepTest(const base::math::CVector3D& vMove, base::math::CVector3D& vHit,
                   base::math::CVector3D& vNormal) const;
    void Fall(float fElapsed);

    base::math::CVector3D m_vAcceleration;
    base::math::CVector3D m_vVelocity = base::math::CVector3D(0.0f, kStartUpSpeed, 0.0f);
    int32_t m_iBounceCount = 0;
    bool m_bResting = false;
};
