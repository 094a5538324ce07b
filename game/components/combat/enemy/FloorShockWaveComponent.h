// CFloorShockWaveComponent: a shock wave that only hits targets standing on the
// floor, on the side its rotation chooses (right for a rotation above 0, left
// below, both at 0). Always a full sphere; it faces the source's side.
#pragma once

#include "game/components/combat/enemy/ShockWaveComponent.h"

class CFloorShockWaveComponent : public CShockWaveComponent {
    DECLARE_TYPE(CFloorShockWaveComponent, CShockWaveComponent)

public:
    CFloorShockWaveComponent() = default;
    ~CFloorShockWaveComponent() override = default;

    // The base's, then the full circle.
    void SetInfo(const SShockwaveInfo& info) override;
    // +x when the source faces right, else -x.
    base::math::CVector3D GetDirection() override;
    // The base's sphere test, never the airborne, and only the rotation's side.
    bool IsInside(CEntity* pEntity, const base::math::CVector3D& vDirection) override;
};
