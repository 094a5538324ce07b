// CCreatureLifeComponent: weak hits from other enemies, the tutorial's crazy
// switch and the player-only damage overlay.
#include "game/components/life/CreatureLifeComponent.h"

#include "base/math/Random.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Narrows the enemy's handling of hits in three places and leaves the rest to CEnemyLifeComponent.
// ReceiveHit rewrites the hit in place before the base sees it, so the changed damage and flags
// hold for all later steps. ShouldGoCrazy puts extra conditions before the base's decision, and
// PlayHitEffects picks between the base's full effects and a reduced set by comparing the attacker
// with the player.
DEFINE_TYPE(CCreatureLifeComponent) {}

int32_t CCreatureLifeComponent::ReceiveHit(SDamageInfo& info) {
    // A hit without an attacker is not weakened; it reaches the base unchanged.
    if (info.m_pAttacker != nullptr && info.m_pAttacker != IEntityRegistry::Get().GetPlayer()) {
        // Three remainders out of four suppress the reaction. On the fourth the flag stays as it
        // came, so a hit that already asked for no reaction keeps that.
        if (base::math::Rand() % 4 != 0) info.m_bNoReaction = true;
        info.m_bIgnoreRotateToInstigator = true;
        // The damage is replaced, not scaled: a hit of 50 may land as 3, and a hit of 1 may land
        // as 8.
        info.m_fDamage = base::math::RandomRange(0.0f, kMaxOtherDamage);
    }
    return CEnemyLifeComponent::ReceiveHit(info);
}

bool CCreatureLifeComponent::ShouldGoCrazy(SDamageInfo& info, float fMultiplier) {
    const CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr && pMovement->IsAirborne()) return false;
    if (IEntityRegistry::Get().GetPlayer() == nullptr) return false;  // no player (between levels, or not made yet)
    bool bAllowed = false;
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString("INTROTUTORIAL"));
    // Crazy is refused by default: a missing section, a failed read of the value and a stored
    // false all end here. Passing only hands the question on to the base, which may still refuse.
    if (pSection == nullptr || !pSection->GetBool(CRntString("CrazyAllowed"), bAllowed) || !bAllowed) return false;
    return CEnemyLifeComponent::ShouldGoCrazy(info, fMultiplier);
}

void CCreatureLifeComponent::PlayHitEffects(SDamageInfo& info) {
    // The null test matters when there is no player: a hit without an attacker would otherwise
    // compare null with null and count as the player's.
    if (info.m_pAttacker != nullptr && info.m_pAttacker == IEntityRegistry::Get().GetPlayer()) {
        CEnemyLifeComponent::PlayHitEffects(info);
        return;
    }
    CFXComponent* pEffects = GetEffects();
    // A creature without effects shows none.
    if (pEffects != nullptr) PlayHitEffectsWithoutFlash(pEffects, info);
}

void CCreatureLifeComponent::PlayHitEffectsWithoutFlash(CFXComponent* pEffects, SDamageInfo& info) {
    // Chain and blade draw blood, electric and fire load a ragdoll effect; the other damage types
    // show nothing on this path.
    const int32_t iType = info.m_iDamageType;
    if (iType == SDamageInfo::E_DAMAGE_CHAIN || iType == SDamageInfo::E_DAMAGE_BLADE) {
        // Only y is mirrored for the effect's orientation: a hit direction of (1, 0.5, 0) becomes
        // (1, -0.5, 0). The info itself keeps its direction.
        const CVector3D vOrientation(info.m_vHitDirection.x, -info.m_vHitDirection.y, info.m_vHitDirection.z);
        CFXPoolManager::GetInstance()->SpawnEffect("system/fx/generic/blood.bcptl", info.m_vHitPoint, vOrientation,
                                                   true);
    } else if (iType == SDamageInfo::E_DAMAGE_ELECTRIC || iType == SDamageInfo::E_DAMAGE_FIRE) {
        engine::items::effect::IEffect* pEffect = CFXComponent::LoadRagdollEffect(
            CFXPoolManager::GetInstance(),
            iType == SDamageInfo::E_DAMAGE_ELECTRIC ? "system/fx/generic/electric_ragdoll.bcptl"
                                                    : "system/fx/generic/fire_ragdoll.bcptl",
            false);
        if (pEffect != nullptr) {
            pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
            pEffects->DestroyEffect(pEffect);
        }
    }
}
