// CWerewolfTargetComponent: back to the player when hit by the player.
#include "game/components/ai/target/WerewolfTargetComponent.h"

// Gives the shared alternation longer stays on the friendly knight than on the player, and cuts a
// stay short when the player hits.
DEFINE_TYPE(CWerewolfTargetComponent) {}

CWerewolfTargetComponent::CWerewolfTargetComponent()
    : CAlternatingTargetComponent("friendlyknight", 10.0f, 15.0f, 5.0f, 10.0f) {}

void CWerewolfTargetComponent::Reset() { SelectSpreadLane(); }

void CWerewolfTargetComponent::OnDamaged(const CLifeComponent::SDamageInfo& info) {
    CEntity* pPlayer = GetPlayer();
    // A hit while already on the player does not restart the stay.
    if (pPlayer == nullptr || info.m_pAttacker != pPlayer || m_Target.Get() == pPlayer) return;
    AssignTarget(pPlayer);
    DrawStayOnPlayer();
}
