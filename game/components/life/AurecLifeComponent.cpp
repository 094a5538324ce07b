// CAurecLifeComponent: the prologue's tutorial rules on the player's hit path.
#include "game/components/life/AurecLifeComponent.h"

#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Takes a hit on the player character through the prologue's teaching rules. ReceiveHit settles
// whether the hit is dodged, blocked, synchronized or caught by the light shield, then has
// ApplyDamage take the life, and last chooses between death, a hit reaction and the block impact.
// ApplyDamage gives lost life back while a lesson runs, before ReceiveHit tests for death. The
// flags are read from the blackboard at each use, so a script called in the middle of a hit can
// affect the later steps.
DEFINE_TYPE(CAurecLifeComponent) {}

namespace {

constexpr const char* kBlockEffect = "system/fx/generic/block.bcptl";
constexpr const char* kSyncBlockEffect = "system/fx/generic/block_sync.bcptl";

CComponent* AIOf(CEntity* pEntity) {
    return pEntity != nullptr ? CAIComponent::From(pEntity->GetCachedComponent(E_CACHED_AI)) : nullptr;
}

}  // namespace

bool CAurecLifeComponent::ReadTutorialFlag(const char* szName, bool bDefault) {
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(kTutorialSection));
    bool bValue = bDefault;
    // The default is returned outright on failure, so the result does not depend on what a failed
    // GetBool leaves in bValue.
    if (pSection == nullptr || !pSection->GetBool(CRntString(szName), bValue)) return bDefault;
    return bValue;
}

int32_t CAurecLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    // Kept from before the base takes its share, both to notice a loss and to undo it.
    const float fLife = m_fCurrentLife;
    const int32_t iResult = CPlayerLifeComponent::ApplyDamage(info, fMultiplier);
    const bool bBlock = ReadTutorialFlag("InBlockTutorial", false);
    const bool bDodge = ReadTutorialFlag("InDodgeTutorial", false);
    const bool bSyncBlock = ReadTutorialFlag("InSyncBlockTutorial", false);
    // Defaults to true, so that without the flag, and with no lesson running, the damage stands.
    const bool bAllowDeath = ReadTutorialFlag("AllowPlayerDeath", true);
    if (bBlock || bDodge || bSyncBlock || !bAllowDeath) {
        // With 100 life and a hit of 30, the base leaves 70, the failure functions of the running
        // lessons are called and the life returns to 100. A hit that cost nothing is no failure.
        if (m_fCurrentLife < fLife) {
            if (bBlock) CallLuaFunction("s000_prologue.BlockTutorialFail", "");
            if (bDodge) CallLuaFunction("s000_prologue.DodgeTutorialFail", "");
            if (bSyncBlock) CallLuaFunction("s000_prologue.SyncBlockTutorialFail", "");
        }
        SetLife(fLife, false);
    }
    // The base's result goes back unchanged even when the life was restored, so ReceiveHit still
    // treats the hit as taken and plays its feedback.
    return iResult;
}

void CAurecLifeComponent::PlayBlockImpact(SDamageInfo& info, bool bFlag) {
    CPlayerLifeComponent::PlayBlockImpact(info, bFlag);
    if (ReadTutorialFlag("InBlockTutorial", false)) CallLuaFunction("s000_prologue.BlockTutorialSuccess", "");
}

// Judges the timing of the block against the window for this attacker. The order matters: the
// lesson's flags, the needed components and positive tuning values come first, then a block just
// released, then the attacker's overrides, and last a block still held.
bool CAurecLifeComponent::IsTutorialSyncBlock(const SDamageInfo& info) const {
    if (!ReadTutorialFlag("SyncBlockTutorialSucceeded", false) && !ReadTutorialFlag("InSyncBlockTutorial", false))
        return false;
    CReactionComponent* pReaction = GetReactionComponent();
    if (m_PlayerAttack.Get() == nullptr || pReaction == nullptr)
        return false;  // the class may not give the entity this component
    if (!(m_fSyncBlockWindow > 0.0f) || !(m_fSyncBlockTime > 0.0f)) return false;
    CEntity* pAttacker = info.m_pAttacker;
    CComponent* pAI = AIOf(pAttacker);
    if (pAI == nullptr) return false;  // the class may not give the entity this component
    // A block released shortly before the hit still counts. With a window of 0.2, a release 0.15
    // ago is in time and one 0.25 ago is too late.
    if (!pReaction->IsBlocking()) return SyncBlockWindowFor(pAttacker) > pReaction->GetTimeSinceBlockEnd();
    if (const CTypedObject* pDefinition = CAIComponent::From(pAI)->GetEnemyDefinition()) {
        // With this property a held block counts however long ago it began.
        if (pDefinition->GetBoolByName("m_bForceAllBlocksSynchronized")) return true;
        if (pDefinition->GetBoolByName("m_bForceFirstBlockSynchronized")) {
            // This override lasts only while the attacker's failed attack count is 0; after that
            // the timing below decides.
            CAIAttackComponent* pAIAttack = CAIAttackComponent::From(pAttacker->GetCachedComponent(E_CACHED_AI_ATTACK));
            if (pAIAttack != nullptr && pAIAttack->GetFailedAttackCount() == 0) return true;
        }
    }
    // For a held block the time runs from its start, so holding the button early is not enough.
    return SyncBlockWindowFor(pAttacker) > pReaction->GetTimeSinceBlockStart();
}

void CAurecLifeComponent::TutorialBlockFeedback(const SDamageInfo& info, bool& bSync, const CVector3D& vEffectAt) {
    // During this part of the lesson each block that gets here is made synchronized, whatever the
    // timing test said. It has to come before the uses of bSync below, which choose the counter,
    // the effect and the sound.
    if (ReadTutorialFlag("DuringSyncBlockTutorial", false)) {
        CallLuaFunction("s000_prologue.SyncBlockTutorialSuccess", "");
        bSync = true;
    }
    if (bSync) {
        if (CPlayerAttackComponent* pAttack =
                CPlayerAttackComponent::From(static_cast<CComponent*>(m_PlayerAttack.Get())))
            pAttack->StartSyncBlock(m_fSyncBlockTime, info.m_pAttacker, m_fSyncBlockValue);
    }
    CComponent* pAttackerAttack =
        info.m_pAttacker != nullptr ? info.m_pAttacker->GetComponentByName("ATTACK") : nullptr;
    if (CAttackComponent* pFailed = CAttackComponent::From(pAttackerAttack)) pFailed->OnAttackFailed(bSync);
    CFXPoolManager::GetInstance()->SpawnEffect(bSync ? kSyncBlockEffect : kBlockEffect, vEffectAt, CVector3D(), true);
    const CVector3D vOwner = m_pOwner->GetPosition();
    CallLuaFunction(bSync ? "Sound.SyncBlockSound" : "Sound.BlockSound", "v", &vOwner);
}

int32_t CAurecLifeComponent::ReceiveHit(SDamageInfo& info) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bHitsIgnored || m_iLifeState == E_LIFE_DEAD) return E_HIT_IGNORED;
    m_vLastHitPoint = info.m_vHitPoint;
    m_vLastHitDirection = info.m_vHitDirection;
    // The current action's own position, no node named.
    CVector3D vEffectAt = NodePosition(CRntString());
    // Needed before the reaction decision, where a synchronized block is what stops a
    // guardbreaker.
    bool bSync = IsTutorialSyncBlock(info);

    // The reaction decision.
    bool bReact = true;
    bool bBlocked = false;
    bool bDodged = false;
    float fPassthrough = 0.0f;
    CAnimationComponent* pAnimation = GetAnimation();
    const int32_t iFrame = pAnimation != nullptr ? pAnimation->GetCurrentFrame() : 0;
    CReactionComponent* pReaction = GetReactionComponent();
    CMovementComponent* pMovement = GetMovement();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    // The hit must be dodgeable in the place where the defender is now: the air flag counts only
    // while airborne, the floor flag only on the ground.
    const bool bDodgedNow = ((info.m_bDodgeableOnAir && bInAir) || (info.m_bDodgeableOnFloor && !bInAir)) &&
                            pReaction != nullptr && pReaction->IsDodging();
    // The event on the animation's current frame, if there is one, says how the action stands up
    // to hits. Its absence leaves the defaults: a reaction, no block and no passthrough.
    CProps* pRange =
        pAnimation != nullptr ? pAnimation->GetEventParams(CRntString("Reactionability"), iFrame) : nullptr;
    bool bBlockFlag = false;
    bool bOnlyIfDodge = false;
    int32_t iMaxStrength = 0;
    if (pRange != nullptr) {
        pRange->GetBool(CRntString("Block"), bBlockFlag, false);
        pRange->GetBool(CRntString("Only If Dodge"), bOnlyIfDodge, false);
        pRange->GetInt(CRntString("Max Strength To No Reaction"), iMaxStrength, false);
        pRange->GetFloat(CRntString("Damage Passthrough"), fPassthrough, false);
    }
    if (bDodgedNow) {
        bDodged = true;
        // A dodge also counts as blocked so that it takes the passthrough route for damage;
        // bDodged then keeps it out of the block feedback.
        bBlocked = true;
        bReact = false;
    } else if (pRange != nullptr) {
        // Any one of these conditions breaks through the action's protection. Otherwise there is
        // no reaction, but the hit is blocked only if the event's "Block" is set.
        if (bOnlyIfDodge || info.m_bUnbreakable || (info.m_bGuardbreaker && !bSync) ||
            ExceedsNoReactionStrength(iMaxStrength, info.m_iStrength)) {
            bReact = true;
        } else {
            bReact = false;
            bBlocked = bBlockFlag;
        }
    } else if (bSync) {
        bReact = info.m_bUnbreakable;
        bBlocked = !info.m_bUnbreakable;
    }

    const bool bRotate =
        !info.m_bIgnoreRotateToInstigator &&
        (pAnimation == nullptr || !pAnimation->HasEventAt(CRntString("Ignore Rotate To Damage"), iFrame));

    // The light shield.
    CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    // The shield is asked only when nothing else has stopped the hit, so a dodge or a block does
    // not call on it.
    const bool bShield = !bBlocked && TryLightShieldBlock(info, vEffectAt);
    if (bShield) {
        bBlocked = true;
        bReact = false;
        bSync = false;
        // Clears what the event may have set, so the shield passes a damage multiplier of 0.
        fPassthrough = 0.0f;
    }

    if (bBlocked && !bDodged) TutorialBlockFeedback(info, bSync, vEffectAt);

    // Damage.
    int32_t iResult = E_HIT_REFUSED;
    if (bBlocked) {
        // The passthrough replaces the full multiplier: an event value of 0.25 is handed on as
        // 0.25 instead of 1.0. A refusal on this route is reported as a block or a dodge.
        iResult = ApplyDamage(info, fPassthrough);
        if (iResult == E_HIT_REFUSED) {
            iResult = bDodged ? E_HIT_BLOCKED_DODGING : E_HIT_BLOCKED;
        } else if (iResult == E_HIT_TAKEN) {
            PlayDamageFeedback(info, false);
        }
    } else {
        iResult = ApplyDamage(info, 1.0f);
        if (iResult == E_HIT_TAKEN) PlayDamageFeedback(info, false);
    }
    if (pMagic != nullptr && pMagic->IsInCombatMode() && iResult == E_HIT_REFUSED) bReact = false;
    // Refused and dodged hits do not turn the player.
    if (bRotate && (iResult == E_HIT_TAKEN || iResult == E_HIT_BLOCKED) && info.m_pAttacker != nullptr)
        RotateToAttacker(info.m_pAttacker);

    // Dispatch.
    if (m_fCurrentLife <= 0.0f) {
        // Death is settled before the tests that suppress reactions, so those cannot hide it.
        SetLifeState(E_LIFE_DEAD, &info);
        return iResult;
    }
    const bool bIgnoreReaction =
        info.m_bNoReaction || m_fIgnoreReactionTime > 0.0f ||
        (pAnimation != nullptr && pAnimation->HasEventAt(CRntString("Ignore Reaction"), iFrame));
    if (bIgnoreReaction) return iResult;
    if (bReact) {
        // A hit stopped by the light shield gets neither this nor the block impact.
        ApplyHit(info, false);
    } else if (!bShield) {
        PlayBlockImpact(info, false);
    }
    return iResult;
}
