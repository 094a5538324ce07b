// CKnightDummyMovement: the one settling on the floor.
#include "game/components/movement/movers/KnightDummyMovement.h"

#include <strings.h>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/scenario/Scenario.h"

using base::math::CVector3D;

// Places a figure on the floor during its first update and then takes it out of the updates. The
// floor offset has to arrive through OnMessage before that update to count, since the message just
// stores the value and does not move the figure. SnapToFloor does the search and leaves the
// position alone when there is no scenario or no floor.
DEFINE_TYPE(CKnightDummyMovement) {}

CKnightDummyMovement::CKnightDummyMovement() = default;

CKnightDummyMovement::~CKnightDummyMovement() = default;

void CKnightDummyMovement::Update(float fStep) {
    CComponent::Update(fStep);
    if (m_bPlaced) return;
    SnapToFloor(true, m_fFloorOffset);
    // Out of the entity's component updates for good.
    SetUpdatePeriod(-1.0f);
    // Set even when no floor was found, so there is no second try.
    m_bPlaced = true;
}

int32_t CKnightDummyMovement::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    // The null test must come first, since strcasecmp needs a valid string. The name matches in
    // any letter case.
    if (pName == nullptr || message.m_uDirection != E_MESSAGE_SET || strcasecmp(pName, "SetOnFloorOffset") != 0) {
        return CMovementComponent::OnMessage(message);
    }
    base::file::CRntFile& params = message.m_Parameters;
    // Rewinds the parameters, as an earlier reader may have moved the cursor.
    params.Seek(0, 0);
    float fOffset = 0.0f;
    // A short or unreadable record fails the message and keeps the former offset.
    if (params.GetSize() - params.GetCursor() < sizeof(float) || params.ReadFormat("f", &fOffset) != sizeof(float)) {
        return E_MESSAGE_FAILED;
    }
    m_fFloorOffset = fOffset;
    return E_MESSAGE_HANDLED;
}

void CKnightDummyMovement::SnapToFloor(bool /*bRaw*/, float /*fHeightOffset*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Between levels there is no floor.
    if (pScenario == nullptr) return;
    const CVector3D vPosition = m_pOwner->GetPosition();
    const CVector3D vReach(0.0f, kSearchReach, 0.0f);
    CVector3D vHit;
    if (pScenario->SegmentTestFloor(vPosition + vReach, vPosition - vReach, m_pOwner->GetScenarioMask(),
                                    kFloorNormalThreshold, &vHit, nullptr) == nullptr) {
        return;
    }
    // With the origin at 100 the search runs from 300 down to -100; a floor at 40 and an offset of
    // 5 put the figure at 45.
    m_pOwner->SetPosition(false, CVector3D(vHit.x, vHit.y + m_fFloorOffset, vHit.z));
}

void CKnightDummyMovement::SetUsingSmartObject(bool bUsing) { m_bUsingSmartObject = bUsing; }
