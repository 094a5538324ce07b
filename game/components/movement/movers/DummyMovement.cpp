// CDummyMovement: the linked follow and the drift.
#include "game/components/movement/movers/DummyMovement.h"

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Writes the owner's position outright in each Update: the linked entity's place plus the offset
// while the weak link resolves, otherwise the old place advanced by the frame velocity.
DEFINE_TYPE(CDummyMovement) {}

CDummyMovement::CDummyMovement() = default;

CDummyMovement::~CDummyMovement() { m_LinkedEntity.Reset(); }

void CDummyMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = entity.GetDirection();
    if (const CEntity* pLinked = m_LinkedEntity.Get()) {
        const CVector3D vTarget = pLinked->GetPosition() + m_vLinkOffset;
        // Too short a step skips the division and keeps the earlier velocity. Moving 3 units in
        // 0.1 s stores 30 units per second, the speed the drift goes on with once the link ends.
        if (fStep > kMinVelocityStep) SetVelocity((vTarget - m_vPreviousPosition) / fStep);
        entity.StorePosition(vTarget);
    } else {
        entity.StorePosition(m_vPreviousPosition + m_vFrameVelocity * fStep);
    }
}

void CDummyMovement::PlaceAt(const CVector3D& vPosition, const char* /*pActionName*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vPreviousPosition = vPosition;
    m_pOwner->SetPosition(false, vPosition);
}

void CDummyMovement::LinkMoveTo(CEntity* pEntity) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    m_LinkedEntity.Assign(pEntity->GetWeakRefTarget());
    m_vLinkOffset = m_pOwner->GetPosition() - pEntity->GetPosition();
}
