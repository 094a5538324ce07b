// CBatsMovement: holding, flying, the reactions and the hits of the bats.
#include "game/components/objects/weapons/BatsMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/weapons/HeldWeaponPlacement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Carries the bats through being held, flying and clinging to a target for a limited time, and
// decides what each contact does. While a node name is set, Update keeps them at the player's
// node; otherwise it flies them along their facing and calls SweepStep. That passes each newly
// touched entity to React, which reads the entity's animation event and picks a hit, a block or
// passing over. Follow changes the state and restarts m_fStateTime, after which Update tracks the
// target and destroys the bats when their stay is over.
DEFINE_TYPE(CBatsMovement) {}

namespace {

const CRntString kReactionTrack("Ilvaro Bats Reactionability");
const CRntString kInvulnerable("Ilvaro Bats Invulnerable");
constexpr float kPi = 3.14f;

CAIReactionComponent* AIReactionOf(const CEntity& entity) {
    // The cached slot is checked for the exact kind of component before the cast, so another
    // reaction class gives null.
    CComponent* pComponent = entity.GetCachedComponent(E_CACHED_AI_REACTION);
    return CTypedObject::IsA(pComponent, CAIReactionComponent::GetStaticType())
               ? static_cast<CAIReactionComponent*>(pComponent)
               : nullptr;
}

}  // namespace

// A random start of the wave keeps several swarms from bobbing in step; Reset draws a new one for
// each use.
CBatsMovement::CBatsMovement() { m_fWavePhase = base::math::RandomRange(0.0f, kPi); }

CBatsMovement::~CBatsMovement() = default;

void CBatsMovement::Reset() {
    CThrowingWeaponMovement::Reset();
    m_iBatsState = E_BATS_FLYING;
    m_fWavePhase = base::math::RandomRange(0.0f, kPi);
    m_fStateTime = 0.0f;
    m_pFollowed.Assign(nullptr);
    // With the list and the craze flag cleared, a reused swarm can hit the same enemies and craze
    // one again.
    m_lHit.Clear();
    m_bCrazyGiven = false;
}

void CBatsMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fScaled = m_fTimeScale * fStep;
    if (!m_sNodeName.IsEmpty()) {
        // Switched off at each held step, so clearing the node name is not enough to launch:
        // m_bFlying must be set afterwards. The state time does not run meanwhile.
        m_bFlying = false;
        Bookkeep(fScaled);
        // Without the player's model or the node the bats stay where they are.
        if (PlaceAtHolderNode(entity, IEntityRegistry::Get().GetPlayer(), m_sNodeName, CVector3D()))
            entity.StorePosition(entity.GetPosition() + CVector3D(0.0f, kHeldRaise, 0.0f));
        return;
    }
    Bookkeep(fScaled);
    if (!m_bFlying) return;
    m_fStateTime += fScaled;
    if (m_iBatsState == E_BATS_FLYING) {
        // Checked before the sweep, so bats whose time has run out make no last hit.
        if (m_fStateTime > kFlightTime) {
            entity.Destroy();
            return;
        }
        // Rebuilt at each step from the current facing and speed, and needed before SweepStep,
        // which derives the flight direction from it.
        m_vVelocity = GetFacingDirection() * GetSpeed();
        CVector3D vPoint, vNormal;
        // A decided contact holds the bats in place for this step, apart from the wave below; by
        // then Follow may have changed the state.
        if (!SweepStep(fScaled, vPoint, vNormal)) entity.StorePosition(entity.GetPosition() + m_vVelocity * fScaled);
        const CVector3D& d = m_vFlightDirection;
        // Turns the direction into pitch and yaw, downwards being positive pitch: (0.6, -0.8, 0)
        // gives about 0.93 and 1.57. The square root is the horizontal length, so steep flight
        // works too.
        entity.StoreTransform(entity.GetPosition(), CVector3D(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)),
                                                              std::atan2(d.x, d.z), 0.0f));
    } else {
        const float fStay = m_iBatsState == E_BATS_ON_CRAZY ? kCrazyStay : kHitStay;
        if (m_fStateTime > fStay) {
            entity.Destroy();
            return;
        }
        // The followed entity gone: the bats stay where they are until their time is over.
        if (CEntity* pFollowed = GetFollowed()) entity.StorePosition(pFollowed->GetPosition());
    }
    m_fWavePhase += 10.0f * fScaled;
    // In flight the offset is added to the stored position and carries into the next step. While
    // following, the position is first set to the target's, so the bats stay within 5 units of it.
    entity.StorePosition(entity.GetPosition() + CVector3D(0.0f, 5.0f * std::sin(m_fWavePhase), 0.0f));
}

bool CBatsMovement::MarkBatsHit(CEntity& candidate) {
    for (auto* pNode = m_lHit.GetHead(); pNode != nullptr;) {
        // Read before the node may be removed. Entries whose entity is gone are dropped on the
        // way, as far as the scan gets before a match ends it.
        auto* pNext = pNode->m_pNext;
        CEntity* pHit = pNode->m_value.Get();
        if (pHit == &candidate) return false;
        if (pHit == nullptr) m_lHit.RemoveNode(pNode);
        pNode = pNext;
    }
    base::global::CWeakPtr<CEntity> ref;
    ref.Assign(candidate.GetWeakRefTarget());
    m_lHit.PushBack(ref);
    return true;
}

bool CBatsMovement::SweepStep(float fStep, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    CEntity& entity = *m_pOwner;
    const CVector3D vStart = entity.GetPosition();
    SetFlightDirection(vStart, vStart + m_vVelocity * fStep);
    CEntity* pThrower = GetThrower();
    bool bDecided = false;
    CFactionRegistry::GetInstance()->ForEach(CFactionRegistry::kAllFactions, [&](CFactionComponent* pFaction) {
        // Ignores the rest of the walk after the first decision, so one step settles at most one
        // contact. This method makes no scenario test.
        if (bDecided) return;
        CEntity* pCandidate = pFaction->GetOwner();
        if (pCandidate == nullptr || pCandidate == &entity || pCandidate == pThrower) return;
        const int32_t iBits = pFaction->GetFactionValue();
        if (iBits != CFactionComponent::E_FACTION_NONE && (m_uTargetFactions & uint32_t(iBits)) == 0) return;
        const CLifeComponent* pLife = CLifeComponent::Of(pCandidate);
        if (pLife == nullptr || pLife->IsDead() || !TouchesAt(vStart, *pCandidate)) return;
        // Marked before the reaction is known, so an entity that React passes over is not asked
        // again on this flight.
        if (!MarkBatsHit(*pCandidate)) return;
        bDecided = React(*pCandidate);
    });
    return bDecided;
}

bool CBatsMovement::React(CEntity& candidate) {
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&candidate);
    CProps* pProps = pAnim != nullptr ? pAnim->GetEventParams(kReactionTrack, pAnim->GetCurrentFrame()) : nullptr;
    // No event at the current frame means an ordinary hit, not a pass. An event without usable
    // feedback leaves 0 below and is passed over.
    if (pProps == nullptr) {
        DefaultHit(candidate);
        return true;
    }
    int32_t iFeedback = 0, iReaction = 0;
    pProps->GetInt(CRntString("Bats Feedback"), iFeedback, false);
    pProps->GetInt(CRntString("Entity Reaction"), iReaction, false);
    if (iFeedback == 1) {
        bool bBlock = false, bStandard = false;
        pProps->GetBool(CRntString("Perform Block Animation"), bBlock, false);
        pProps->GetBool(CRntString("Standard Entity Reaction On Supercharged"), bStandard, false);
        // Splits feedback 1 when the block switch is on: charged bats with the standard switch get
        // 4, all others 3. Without the block switch it stays 1 and the bats just cling.
        if (bBlock) iFeedback = m_bCharged && bStandard ? 4 : 3;
    }
    switch (iFeedback) {
        case 1: Follow(candidate, E_BATS_ON_BLOCK); return true;
        case 2: FeedbackHit(candidate, iReaction); return true;
        case 3: {
            if (CAIReactionComponent* pReaction = AIReactionOf(candidate)) pReaction->StartBlock();
            CAnimationComponent* pOwnAnim = CAnimationComponent::Of(&candidate);
            const CRntString sBlock("impactblock");
            if (pOwnAnim != nullptr && pOwnAnim->HasAction(sBlock)) pOwnAnim->SetAction(sBlock, true, false, true);
            CFXPoolManager::GetInstance()->SpawnEffect(kBlockEffect, candidate.GetPosition(), CVector3D(), true);
            CComponent* pOwnEffects = m_pOwner->GetCachedComponent(E_CACHED_EFFECTS);
            if (CTypedObject::IsA(pOwnEffects, CFXComponent::GetStaticType())) {
                auto* pEffects = static_cast<CFXComponent*>(pOwnEffects);
                // The bats' own flight effects stop here, while the swarm itself lives on until
                // its stay is over.
                for (const char* szName : {"normal", "charged"}) {
                    if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(szName))
                        pEffects->StopEffect(pEffect);
                }
            }
            Follow(candidate, E_BATS_ON_BLOCK);
            return true;
        }
        case 4: StandardHit(candidate, iReaction); return true;
        default: return false;  // passed over: the search goes on
    }
}

void CBatsMovement::Follow(CEntity& target, int32_t iState) {
    // A frozen swarm keeps its state and target, so the contact counts as decided but the bats do
    // not cling.
    if (m_pOwner->IsFrozen()) return;
    m_iBatsState = iState;
    m_pFollowed.Assign(target.GetWeakRefTarget());
    // The stay is counted from the contact, not from the launch.
    m_fStateTime = 0.0f;
}

void CBatsMovement::FollowAfterHit(CEntity& target) {
    const CLifeComponent* pLife = CLifeComponent::Of(&target);
    // Call this after the damage, so that the life state read here already includes the result of
    // the hit.
    Follow(target,
           pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY ? E_BATS_ON_CRAZY : E_BATS_ON_HIT);
}

void CBatsMovement::DefaultHit(CEntity& target) {
    const CAnimationComponent* pAnim = CAnimationComponent::Of(&target);
    if (pAnim == nullptr) return;  // the class may not give the entity this component
    const CCharClass* pClass = target.GetCharClass();
    // Invulnerability can come from the class as a whole or from the current animation frame;
    // either way the bats cling as on a block and deal nothing.
    if ((pClass != nullptr && pClass->GetBoolProperty(kInvulnerable.CStr(), false)) ||
        pAnim->HasEventAt(kInvulnerable, pAnim->GetCurrentFrame())) {
        Follow(target, E_BATS_ON_BLOCK);
        return;
    }
    ChargedOrPlainHit(target, false, 0);
}

void CBatsMovement::FeedbackHit(CEntity& target, int32_t iReaction) {
    if (CAnimationComponent::Of(&target) == nullptr) return;  // the target has no animation
    ChargedOrPlainHit(target, true, iReaction);
}

void CBatsMovement::ChargedOrPlainHit(CEntity& target, bool bFeedback, int32_t iReaction) {
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(&target);
    // Sent before the life test, so a target without an enemy life component still gets the
    // reaction call but no damage.
    if (CAIReactionComponent* pReaction = AIReactionOf(target)) pReaction->OnBatsHit(m_pOwner);
    if (pLife == nullptr) return;  // only enemies take the bats
    CLifeComponent::SDamageInfo info;
    info.m_fDamage = m_fDamage;
    const CAIComponent* pAI = CAIComponent::From(target.GetCachedComponent(E_CACHED_AI));
    if (const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr)
        info.m_fDamage *= pDefinition->m_fBatsDamageMult;
    info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_BATS;
    info.m_pAttacker = m_pOwner;
    if (m_bCharged) {
        const CRntString* pClassName = target.GetCharClassName();
        const bool bHarpy = pClassName != nullptr && *pClassName == CRntString("mine_harpy");
        // One craze for each use of the swarm: the flag stays set until Reset, so the next enemy
        // hit by charged bats takes the damage path below.
        if (!m_bCrazyGiven && pLife->CanGoCrazy() && !bHarpy) {
            pLife->GoCrazy(kCrazyTime, true, false);
            m_bCrazyGiven = true;
            // The crazed enemy's running wave that ends on impact ends with it.
            if (bFeedback) {
                const CAIAttackComponent* pAttack = CAIAttackComponent::Of(&target);
                if (CEntity* pWave = pAttack != nullptr ? pAttack->GetShockWaveEndingOnImpact() : nullptr)
                    pWave->Destroy();
            }
            // Leaves without damage and without Follow, so the bats keep flying and can still hit
            // other enemies.
            return;
        }
        // With a reaction value of 3, a feedback hit has strength 3 and is forced, while a default
        // charged hit has strength 2 and is not. Uncharged bats use 1 and ignore the value.
        info.m_iStrength = bFeedback ? iReaction : 2;
        info.m_bForceReaction = bFeedback;
    } else {
        info.m_iStrength = 1;
    }
    pLife->ReceiveHit(info);
    FollowAfterHit(target);
}

void CBatsMovement::StandardHit(CEntity& target, int32_t iReaction) {
    if (CAnimationComponent::Of(&target) == nullptr) return;  // the target has no animation
    if (CAIReactionComponent* pReaction = AIReactionOf(target)) pReaction->OnBatsHit(m_pOwner);
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(&target);
    if (pLife == nullptr) return;  // only enemies take the bats
    CLifeComponent::SDamageInfo info;
    info.m_fDamage = m_fDamage;
    const CAIComponent* pAI = CAIComponent::From(target.GetCachedComponent(E_CACHED_AI));
    if (const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr)
        info.m_fDamage *= pDefinition->m_fBatsDamageMult;
    info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_BATS;
    info.m_pAttacker = m_pOwner;
    info.m_iStrength = iReaction;
    // The hit is sent for its reaction only, at the strength from the event. Unlike
    // ChargedOrPlainHit, this path never tries to craze the enemy, even when the bats are charged.
    info.m_bNoDamage = true;
    pLife->ReceiveHit(info);
    FollowAfterHit(target);
}
