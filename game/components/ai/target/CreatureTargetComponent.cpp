// CCreatureTargetComponent: the lock, the retaliation and the depth lane.
#include "game/components/ai/target/CreatureTargetComponent.h"

// Specialises the alternating target for a creature that can be provoked or locked onto the
// player. The lock set by SetTargetOnlyPlayer makes PreUpdate stop the shared Update before its
// timers, and it also turns off the retaliation in OnDamaged.
DEFINE_TYPE(CCreatureTargetComponent) {}

CCreatureTargetComponent::CCreatureTargetComponent()
    : CAlternatingTargetComponent("friendlyknight", 5.0f, 10.0f, 5.0f, 10.0f) {}

void CCreatureTargetComponent::Reset() { SelectSpreadLane(); }

bool CCreatureTargetComponent::PreUpdate() {
    if (!m_bTargetOnlyPlayer) return false;
    if (CEntity* pPlayer = GetPlayer()) AssignTarget(pPlayer);
    // Stops the update even without a player, so a locked creature never goes on to the
    // alternative.
    return true;
}

void CCreatureTargetComponent::SetTargetOnlyPlayer(bool /*bOnlyPlayer*/) {
    CEntity* pPlayer = GetPlayer();
    // Without a player the request is dropped: the flag stays unset and the caller has to ask
    // again.
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    m_bTargetOnlyPlayer = true;
    AssignTarget(pPlayer);
}

void CCreatureTargetComponent::OnDamaged(const CLifeComponent::SDamageInfo& info) {
    CEntity* pAttacker = info.m_pAttacker;
    if (GetPlayer() == nullptr || pAttacker == nullptr || m_bTargetOnlyPlayer) return;
    // The new stay sets the time back to 0, so two attackers cannot swap the target more than
    // about once a second.
    if (pAttacker == m_Target.Get() || !(m_fTimeOnTarget > kMinTimeBeforeRetaliation)) return;
    AssignTarget(pAttacker);
    DrawStayOnPlayer();
}
