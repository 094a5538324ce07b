// CTargetComponent: the player as the target, the lock and the "Target" query.
#include "game/components/ai/target/TargetComponent.h"

#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/services/WorldServices.h"

// Holds the weak reference to the entity a character fights and, in this base, keeps it on the
// player. Subclasses replace Update and the empty hooks OnDamaged and SetTarget, but change the
// target through AssignTarget. Other code reads the result through GetTarget or the "Target"
// query.
DEFINE_TYPE(CTargetComponent) {}

CTargetComponent* CTargetComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_TARGET)) : nullptr;
}

CTargetComponent::~CTargetComponent() { m_Target.Reset(); }

CEntity* CTargetComponent::GetPlayer() { return world::GetPlayer(); }

// Changes the reference alone: timers and knight counts are kept by the subclasses, which must
// update them around this call.
void CTargetComponent::AssignTarget(CEntity* pEntity) {
    m_Target.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
}

void CTargetComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    CEntity* pPlayer = GetPlayer();
    // Without a player the previous target is kept, not cleared.
    if (pPlayer != nullptr && m_Target.Get() != pPlayer) AssignTarget(pPlayer);
}

int32_t CTargetComponent::OnMessage(SComponentMessage& message) {
    static const base::global::CRntString s_sTarget("Target");
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == s_sTarget) {
        const CEntity* pTarget = m_Target.Get();
        // The answer is written into the message's own parameters, so the cursor goes back to the
        // start first.
        message.m_Parameters.Seek(0, 0);
        const char* pName = pTarget != nullptr ? pTarget->GetName().CStr() : "";
        return message.m_Parameters.WriteFormat("s", pName) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    return CComponent::OnMessage(message);
}

// This base's Update does not read the flag; CCreatureTargetComponent and the friendly knight's
// ChooseEnemy do.
void CTargetComponent::SetTargetOnlyPlayer(bool bOnlyPlayer) { m_bTargetOnlyPlayer = bOnlyPlayer; }

void CTargetComponent::OnDamaged(const CLifeComponent::SDamageInfo& /*info*/) {}

void CTargetComponent::SetTarget(CEntity* /*pEntity*/) {}
