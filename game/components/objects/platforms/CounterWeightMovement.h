// CCounterWeightMovement: the platform of an elevator's counterweight. It
// stays at its rest position and only carries the entities attached to it;
// its elevator sets the rest position, frame velocity and displacement.
#pragma once

#include "base/math/Vector3D.h"
#include "game/components/objects/platforms/MovingPlatform.h"

class CCounterWeightMovement : public CMovingPlatform {
    DECLARE_TYPE(CCounterWeightMovement, CMovingPlatform)

public:
    ~CCounterWeightMovement() override;
    // The platform's, then the entity's place becomes the rest position.
    void PreBeginPlay() override;
    // Back to the rest position, then the carry step.
    void Update(float fStep) override;

    const base::math::CVector3D& GetRestPosition() const { return m_vRestPosition; }
    void SetRestPosition(const base::math::CVector3D& v) { m_vRestPosition = v; }

private:
    base::math::CVector3D m_vRestPosition;
};
