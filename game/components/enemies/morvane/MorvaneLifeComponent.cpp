// CMorvaneLifeComponent: the hunter clone's hits undone, the mirror block's impact.
#include "game/components/enemies/morvane/MorvaneLifeComponent.h"

#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Lets the enemy life take a hit in full, then puts the old life back when the hit traces to the
// hunter clone; it also picks the action shown when a blow lands on a block. ApplyDamage asks
// IsFromHunterClone, which goes from the attacking entity to whoever threw or raised it and
// compares class names through IsClone. PlayBlockedImpact works from the reaction's block state
// and the name of the current action.
DEFINE_TYPE(CMorvaneLifeComponent) {}

namespace {

// Null counts as not the clone, so callers can pass a weapon's instigator or a wave's source
// without testing it first.
bool IsClone(const CEntity* pEntity) {
    if (pEntity == nullptr) return false;  // no entity given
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
    // Must be read before the base runs: with a life of 500 and a hit that takes 40, the base
    // leaves 460 and SetLife returns it to 500. The base's result is still what the caller gets.
    const float fBefore = GetCurrentLife();
    const int32_t iResult = CEnemyLifeComponent::ApplyDamage(info, fMultiplier);
    if (info.m_pAttacker != nullptr && IsFromHunterClone(*info.m_pAttacker)) SetLife(fBefore, true);
    return iResult;
}

void CMorvaneLifeComponent::PlayBlockedImpact(SDamageInfo& info, bool bEnergyDropped) {
    CAnimationComponent* pAnimation = GetAnimation();
    CReactionComponent* pReaction = GetReactionComponent();
    if (pAnimation == nullptr || pReaction == nullptr || !pReaction->IsBlocking() ||
        !pAnimation->CurrentActionNameContains("block"))
        return;
    if (!info.m_sBlockAnimation.IsEmpty()) {
        CEnemyLifeComponent::PlayBlockedImpact(info, bEnergyDropped);
        return;
    }
    const CMovementComponent* pMovement = GetMovement();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    const CRntString& sImpact = GetImpactAnimation(bInAir ? E_IMPACT_BLOCK_AIR : E_IMPACT_BLOCK_FLOOR);
    const CRntString* pChosen = nullptr;
    // A mirror block without its own impact action falls through to the ordinary block impact.
    if (pAnimation->CurrentActionNameContains("mirror") && pAnimation->HasAction(m_sMirrorBlockImpact)) {
        pChosen = &m_sMirrorBlockImpact;
    } else if (!sImpact.IsEmpty() && pAnimation->HasAction(sImpact)) {
        pChosen = &sImpact;
    }
    if (pChosen == nullptr) return;  // no impact to play
    // The impact has to be set second; in the other order the default loop would replace it.
    pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    pAnimation->SetAction(*pChosen, false, false, true);
}
