// CFloorShockWaveComponent: the floor-bound, one-sided shock wave.
#include "game/components/combat/enemy/FloorShockWaveComponent.h"

#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

using base::math::CVector3D;

// Narrows the base shock wave to grounded targets on one side. The base still does growth, timing
// and damage; the overrides here only change what it asks for along the way, and the sign of the
// rotation picks the side.
DEFINE_TYPE(CFloorShockWaveComponent) {}

// The base call copies the whole info, so the full angle has to be set after it.
void CFloorShockWaveComponent::SetInfo(const SShockwaveInfo& info) {
    CShockWaveComponent::SetInfo(info);
    m_Info.m_fAngle = SShockwaveInfo::kFullAngle;
}

CVector3D CFloorShockWaveComponent::GetDirection() {
    const CEntity* pSource = GetSource();
    const bool bRight = pSource == nullptr || pSource->GetDirection().y > 0.0f;
    return CVector3D(bRight ? 1.0f : -1.0f, 0.0f, 0.0f);
}

bool CFloorShockWaveComponent::IsInside(CEntity* pEntity, const CVector3D& vDirection) {
    if (!CShockWaveComponent::IsInside(pEntity, vDirection)) return false;
    const CMovementComponent* pMovement = CMovementComponent::From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT));
    if (pMovement != nullptr && pMovement->IsAirborne()) return false;
    const float fWaveX = m_pOwner->GetPosition().x;
    const float fX = pEntity->GetPosition().x;
    // With the wave at x 10 and a rotation of 1, a target at x 8 is refused.
    if (m_Info.m_fRotation > 0.0f && fX < fWaveX) return false;
    if (m_Info.m_fRotation < 0.0f && fX > fWaveX) return false;
    return true;
}
