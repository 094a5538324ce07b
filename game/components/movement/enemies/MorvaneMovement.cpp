/*
 * Tests the arena bounds after the enemy step, so leaving them is answered within the same update.
 */
#include "game/components/movement/enemies/MorvaneMovement.h"

#include "game/core/entity/Entity.h"

DEFINE_TYPE(CMorvaneMovement) {}

void CMorvaneMovement::Update(float fStep) {
    CEnemyMovement::Update(fStep);
    const base::math::CVector3D& vPosition = m_pOwner->GetPosition();
    // Y has no upper limit.
    if (vPosition.x < kArenaMinX || vPosition.x > kArenaMaxX || vPosition.y < kArenaMinY) {
        m_pOwner->SetPosition(false, kArenaCentre);
        RequestAction("fall", true);
    }
}
