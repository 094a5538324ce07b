// CMorvaneLifeComponent: the hunter clone's hits undone.
#include "game/components/enemies/morvane/MorvaneLifeComponent.h"

#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

DEFINE_TYPE(CMorvaneLifeComponent) {}

namespace {

bool IsClone(const CEntity* pEntity) {
    if (pEntity == nullptr) return false;
    const CRntString* pClass = pEntity->GetCharClassName();
    return pClass != nullptr && *pClass == CRntString(CMorvaneLifeComponent::kCloneClass);
}

}  // namespace

CMorvaneLifeComponent::CMorvaneLifeComponent() : m_sMirrorBlockImpact("blockmirrorimpact") {}

CMorvaneLifeComponent::~CMorvaneLifeComponent() = default;

bool CMorvaneLifeComponent::IsFromHunterClone(const CEntity& attacker) {
    if (IsClone(&attacker)) return true;
    if (const CThrowingWeaponMovement* pWeapon =
            CThrowingWeaponMovement::From(attacker.GetComponentByName("MOVEMENT"))) {
        if (IsClone(pWeapon->GetInstigator())) return true;
    }
    const CShockWaveComponent* pWave = CShockWaveComponent::Of(&attacker);
    return pWave != nullptr && IsClone(pWave->GetInfo().m_Source.Get());
}

int32_t CMorvaneLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const float fBefore = GetCurrentLife();
    const int32_t iResult = CEnemyLifeComponent::ApplyDamage(info, fMultiplier);
    if (info.m_pAttacker != nullptr && IsFromHunterClone(*info.m_pAttacker)) SetLife(fBefore, true);
    return iResult;
}
