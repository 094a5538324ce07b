// The thrower-trap group: its box, its traps and their switching.
#include "game/components/objects/traps/ThrowerTrapGroupComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::math::CVector3D;

// Watches whether the player is near a fixed box and runs the listed traps accordingly.
// SetScenarioParams places the box, traps add themselves through AddTrap while reading their own
// level parameters, and Update compares the player's position with the box. m_bPlayerInside links
// these steps: it decides how a new trap is switched and whether the traps get time.
DEFINE_TYPE(CThrowerTrapGroupComponent) {}

namespace {

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

}  // namespace

// The records belong to the group and the trap entities do not.
CThrowerTrapGroupComponent::~CThrowerTrapGroupComponent() {
    for (SThrowerTrapInfo* pInfo : m_Traps) base::mem::Delete(pInfo);
    m_Traps.Clear();
}

void CThrowerTrapGroupComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    uint8_t uEnabled = 1;
    if (HasData(params)) params.ReadFormat("b", &uEnabled);
    m_pOwner->SetComponentsEnabled(uEnabled != 0);
    CVector3D vOffset;
    CVector3D vSize(kDefaultSize, kDefaultSize, kDefaultSize);
    // The size arrives as x, z, y: 1, 2, 3 gives x 1, z 2 and y 3.
    if (HasData(params)) params.ReadFormat("ffffff", &vOffset.x, &vOffset.y, &vOffset.z, &vSize.x, &vSize.z, &vSize.y);
    PlaceBox(vOffset, vSize);
}

void CThrowerTrapGroupComponent::PlaceBox(const CVector3D& vOffset, const CVector3D& vSize) {
    const CVector3D vCentre = m_pOwner->GetPosition() + vOffset;
    const CVector3D vHalf = vSize * 0.5f;
    // Computed once from the entity's present position; the box does not follow it. A centre of
    // 100 and a side of 10000 give -4900 to 5100.
    m_vBoxMin = vCentre - vHalf;
    m_vBoxMax = vCentre + vHalf;
}

bool CThrowerTrapGroupComponent::AddTrap(CEntity* pTrap) {
    if (pTrap == nullptr) return false;  // no trap given
    for (const SThrowerTrapInfo* pInfo : m_Traps) {
        if (pInfo->m_Entity.Get() == pTrap) return false;
    }
    auto* pInfo = base::mem::New<SThrowerTrapInfo>(base::mem::E_ALLOC_LOGIC);
    PROJECT_GUARD(pInfo != nullptr, "objects", false);
    pInfo->m_Entity.Assign(pTrap->GetWeakRefTarget());
    if (m_Traps.PushBack(pInfo) == nullptr) {
        base::mem::Delete(pInfo);
        return false;
    }
    // Done after the record is safely listed; a trap taken over without one would be updated by
    // nobody.
    pTrap->SetUpdatedElsewhere(true);
    pTrap->SetComponentsEnabled(m_bPlayerInside);
    return true;
}

bool CThrowerTrapGroupComponent::IsNear(const CVector3D& vPoint, float fRadius) const {
    if (!(m_vBoxMin.x < m_vBoxMax.x && m_vBoxMin.y < m_vBoxMax.y && m_vBoxMin.z < m_vBoxMax.z)) return false;
    // Clamping gives the box's nearest point. For a box from 0 to 10 on each axis, the point (13,
    // 5, 5) is 3 away, so radius 3 is near and 2 is not.
    const CVector3D vNearest = CVector3D::Max(m_vBoxMin, CVector3D::Min(vPoint, m_vBoxMax));
    // A point inside the box is within any radius.
    return (vPoint - vNearest).SquaredLength() <= fRadius * fRadius;
}

void CThrowerTrapGroupComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // Without a player the group stays as it is.
    if (const CEntity* pPlayer = world::GetPlayer()) {
        const bool bInside = IsNear(pPlayer->GetPosition(), pPlayer->GetRadius());
        // Acts on the change only, because a trap's SetEnabled restarts its countdown.
        if (bInside && !m_bPlayerInside) {
            m_bPlayerInside = true;
            for (const SThrowerTrapInfo* pInfo : m_Traps) {
                CEntity* pTrap = pInfo->m_Entity.Get();
                if (pTrap != nullptr && pInfo->m_bEnabled) pTrap->SetComponentsEnabled(true);
            }
        } else if (!bInside && m_bPlayerInside) {
            m_bPlayerInside = false;
            for (const SThrowerTrapInfo* pInfo : m_Traps) {
                if (CEntity* pTrap = pInfo->m_Entity.Get()) pTrap->SetComponentsEnabled(false);
            }
        }
    }
    if (!m_bPlayerInside) return;
    for (const SThrowerTrapInfo* pInfo : m_Traps) {
        if (CEntity* pTrap = pInfo->m_Entity.Get()) pTrap->Update(fElapsed, false);
    }
}
