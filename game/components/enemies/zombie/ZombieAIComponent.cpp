// CZombieAIComponent: the reset with the head and legs, the walk on enabling and the rank's distance.
#include "game/components/enemies/zombie/ZombieAIComponent.h"

#include <strings.h>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/zombie/ZombieTables.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntString;
using base::global::CStrId;

// Puts a zombie back in its starting condition and sets it walking when it is switched on. Reset
// and SetEnabled both run the base's version first and then work through the owner's sibling
// components, leaving out a step whose component is absent. The attack distances are delegated to
// the rule in zombie_tables.
DEFINE_TYPE(CZombieAIComponent) {}

void CZombieAIComponent::Reset() {
    CAIComponent::Reset();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pOwner->GetCharClass() == nullptr) return;  // a loose entity has no body to mend
    if (CModelUpdaterComponent* pUpdater = GetModelUpdater()) {
        pUpdater->SetMeshVisible(CStrId(kHeadGroup), true);
        const CRntString* pClass = m_pOwner->GetCharClassName();
        if (pClass != nullptr && strcasecmp(pClass->CStr(), kCrawlerClass) == 0)
            pUpdater->SetMeshVisible(CStrId(kLegsGroup), true);
    }
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        // The prefix goes before the restart, so that the action is requested again without it.
        pAnimation->m_sPrefix = "";
        pAnimation->RestartCurrentAction();
    }
    const CMovementComponent* pMovement = GetMovement();
    CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    // A non-zero extra depth is what counts as off the main lane.
    if (pMovement != nullptr && pMovement->GetExtraDepth() != 0.0f && pAttack != nullptr) {
        pAttack->m_fRageTime = kLaneRageTime;
        pAttack->m_bRaging = true;
    }
}

void CZombieAIComponent::SetEnabled(bool bEnabled) {
    // Read before the base call, which may change the answer. Comparing before and after means
    // that enabling a component already on does not restart the walk, and that nothing is
    // requested if the base leaves it off.
    const bool bWasEnabled = IsEnabled();
    CAIComponent::SetEnabled(bEnabled);
    if (bWasEnabled || !IsEnabled()) return;
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->SetAction(CRntString("walk"), false, false, true);
}

bool CZombieAIComponent::ComputeAttackDistances(int32_t iRank, int32_t /*iSide*/, int32_t /*iListIndex*/) {
    return zombie_tables::ComputeAttackDistances(*this, iRank);
}
