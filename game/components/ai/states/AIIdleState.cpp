// CAIIdleState: standing and waiting for the target to come into the zone.
#include "game/components/ai/states/AIIdleState.h"

#include <cstring>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/core/entity/Entity.h"

// Keeps the entity standing and facing its target while CheckTransitions compares both with the
// combat zone's boxes. It hands over to m_NoZoneState without a zone and to m_InZoneState once the
// target is inside the box that applies.
DEFINE_TYPE(CAIIdleState) {}

CAIIdleState::CAIIdleState() = default;

CAIIdleState::~CAIIdleState() = default;

void CAIIdleState::SetDefaultName() { m_sName = "IDLE"; }

void CAIIdleState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    StandFacingTarget();
}

void CAIIdleState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CAIComponent* pAI = GetAI();
    const CCombatZoneComponent* pZone = pAI != nullptr ? pAI->GetCombatZone() : nullptr;
    // A missing AI component counts as having no zone.
    if (pZone == nullptr) {
        SetNextState(m_NoZoneState);
        return;
    }
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // The entity's own place picks the box. If it stands in the combat box, the target must be in
    // the combat box too; if it stands outside, a target in the zone box is enough.
    const bool bTouches = pZone->IsInCombatBox(m_pOwner) ? pZone->IsInCombatBox(pTarget) : pZone->IsInZoneBox(pTarget);
    if (bTouches) SetNextState(m_InZoneState);
}

bool CAIIdleState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_NoZoneState") == 0) {
        m_NoZoneState = MakePtr(pState);
        return true;
    }
    if (std::strcmp(pLink, "m_InZoneState") == 0) {
        m_InZoneState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
