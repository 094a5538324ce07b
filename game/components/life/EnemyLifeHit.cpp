// CEnemyLifeComponent: the hit path (ReceiveHit, ApplyDamage, ApplyHit), death,
// the state change with the kill credit and the hit effects.
#include <algorithm>
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Carries a hit on an enemy from the first refusals to its impact or death animation. ReceiveHit
// leads: it turns away hits that may not land, decides separately whether the enemy reacts and
// whether the hit is blocked, applies the damage, and picks death, a full impact or a blocked
// impact from the life that remains. The reaction flag is overwritten step by step, so a later
// rule beats an earlier one and the order of the steps matters. Life, life state and the last
// hit's data are shared through members, and animation events at the current frame can change the
// outcome.
constexpr const char* kBloodEffect = "system/fx/generic/blood.bcptl";
constexpr const char* kElectricEffect = "system/fx/generic/electric_ragdoll.bcptl";
constexpr const char* kFireEffect = "system/fx/generic/fire_ragdoll.bcptl";
constexpr float kOverlayTime = 0.15f;
constexpr float kHackPXMin = 15.0f;
constexpr float kHackPXMax = 70.0f;

// The strength as an index into a low, medium, hard set.
int32_t StrengthIndex(int32_t iStrength) { return std::clamp(iStrength, 0, 2); }

// Zero stands for no faction component. The caller has to exclude 0 before comparing, or two
// entities without a faction would count as allies.
int32_t FactionValueOf(CEntity* pEntity) {
    const CFactionComponent* pFaction = CFactionComponent::Of(pEntity);
    return pFaction != nullptr ? pFaction->GetFactionValue() : 0;
}

CComponent* AttackOf(CEntity* pEntity) { return pEntity != nullptr ? pEntity->GetComponentByName("ATTACK") : nullptr; }

}  // namespace

// The type check guards the cast: a reaction component of another type gives null, so callers test
// the result before asking about dodging or blocking.
CReactionComponent* CEnemyLifeComponent::GetReactionComponent() const {
    CComponent* pReaction = GetReaction();
    return CTypedObject::IsA(pReaction, CReactionComponent::GetStaticType())
               ? static_cast<CReactionComponent*>(pReaction)
               : nullptr;
}

// True implies that a movement component exists. ApplyHit and OnDeath rely on this when they use
// the movement pointer without a check of their own.
bool CEnemyLifeComponent::IsInAirNotFlying() const {
    const CMovementComponent* pMovement = GetMovement();
    return pMovement != nullptr && pMovement->IsAirborne() && !pMovement->IsAnimFlying();
}

// Compares x positions only. With the owner at 100 facing left, an attacker at 120 is behind and
// one at 80 is not. A facing x of exactly 0 counts as left, and equal positions are never a back
// attack.
bool CEnemyLifeComponent::IsBackAttack(const CEntity* pAttacker) const {
    const CMovementComponent* pMovement = GetMovement();
    if (pAttacker == nullptr || pMovement == nullptr)
        return false;  // no attacker, or a component the class does not give
    const float fAttackerX = pAttacker->GetPosition().x;
    const float fOwnX = m_pOwner->GetPosition().x;
    const bool bFacingLeft = pMovement->GetFacingDirection().x <= 0.0f;
    return bFacingLeft ? fAttackerX > fOwnX : fAttackerX < fOwnX;
}

// Returns whether the impact really started, which ApplyHit needs for its statistics. An empty
// name is rejected before anything changes, but once the default loop has been set it is not
// undone if the impact then fails.
bool CEnemyLifeComponent::PlayImpact(const CRntString& sName) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr || sName.IsEmpty()) return false;
    pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    return pAnimation->SetAction(sName, false, false, true) != nullptr;
}

// The effect goes to the given point while the sound stays at the owner, so callers can move the
// effect toward the attacker without moving the sound.
void CEnemyLifeComponent::BlockFeedback(const CVector3D& vEffectAt) {
    CFXPoolManager::GetInstance()->SpawnEffect(kBlockEffect, vEffectAt, CVector3D(), true);
    const CVector3D vOwner = m_pOwner->GetPosition();
    CallLuaFunction("Sound.BlockSound", "v", &vOwner);
}

void CEnemyLifeComponent::EndShockWaveOnImpact() {
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAIAttack());
    CEntity* pWave = pAttack != nullptr ? pAttack->GetShockWaveEndingOnImpact() : nullptr;
    if (pWave != nullptr) pWave->Destroy();
}

// ---- ReceiveHit

int32_t CEnemyLifeComponent::ReceiveHit(SDamageInfo& info) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The refusals down to the dead player come before the last hit is recorded, so such hits
    // leave the stored strength, point and direction as they were.
    if (m_bHitsIgnored) return E_HIT_REFUSED;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CTargetComponent* pTarget = CTargetComponent::From(GetTarget());
    // An enemy that may only target the player also takes hits only from the player; a hit without
    // an attacker is refused too, unless there is no player either.
    if (pTarget != nullptr && pTarget->IsTargetOnlyPlayer() && info.m_pAttacker != pPlayer) return E_HIT_REFUSED;
    const CLifeComponent* pPlayerLife = CLifeComponent::Of(pPlayer);
    if (pPlayerLife != nullptr && pPlayerLife->IsDead()) return E_HIT_REFUSED;

    CComponent* pAttackerAttack = AttackOf(info.m_pAttacker);
    const CPlayerAttackComponent* pAttackerPlayerAttack = CPlayerAttackComponent::From(pAttackerAttack);
    if (pAttackerPlayerAttack != nullptr && pAttackerPlayerAttack->IsHackDropPX()) {
        // The damage is overwritten in the caller's hit data, so each later step, the crazy check
        // and the damage included, works with 1.
        info.m_fDamage = 1.0f;
        DropPX(base::math::RandomRange(kHackPXMin, kHackPXMax), "DC_Root");
        if (CanDropEnergy()) {
            // The cast cuts off the fraction, so a draw of 3.7 drops 3. The lower bound of 1 keeps
            // both amounts from being zero.
            const int32_t iSmall = int32_t(base::math::RandomRange(1.0f, 4.0f));
            const int32_t iBig = int32_t(base::math::RandomRange(1.0f, 4.0f));
            DropEnergy(iSmall, iBig, "DC_Root");
        }
    }

    // Stored before the protection and death checks, so these members also describe a hit that is
    // refused further down. The protected branch already reads the point from here.
    m_iLastHitStrength = info.m_iStrength;
    m_vLastHitPoint = info.m_vHitPoint;
    m_vLastHitDirection = info.m_vHitDirection;

    if (m_bProtected) {
        BlockFeedback(m_vLastHitPoint);
        return E_HIT_REFUSED;
    }
    CComponent* pAI = GetAI();
    if (m_iLifeState == E_LIFE_DEAD) {
        // Only an undead's remains take a hit that strikes the fallen.
        CNonDeadAIComponent* pNonDead = CNonDeadAIComponent::From(pAI);
        // The order of the conditions matters: DestroyRemains acts on the remains, so it may run
        // only for a groundbreaking hit on an undead. An ordinary dead enemy refuses the hit.
        const bool bDestroyed = info.m_bGroundbreaker && pNonDead != nullptr && pNonDead->DestroyRemains();
        return bDestroyed ? E_HIT_TAKEN : E_HIT_REFUSED;
    }

    CAnimationComponent* pAnimation = GetAnimation();
    // The frame is read once and used for the event lookups in this method, so they all judge the
    // same moment even if an action changes on the way. Without an animation component the lookups
    // are skipped.
    const int32_t iFrame = pAnimation != nullptr ? pAnimation->GetCurrentFrame() : 0;
    if (CProps* pInvulnerability =
            pAnimation != nullptr ? pAnimation->GetEventParams(CRntString("Invulnerability"), iFrame) : nullptr) {
        bool bLaunch = false;
        pInvulnerability->GetBool(CRntString("Launch Block FX"), bLaunch, false);
        // Invulnerability refuses the hit either way; this flag only decides whether the player
        // sees and hears a block.
        if (!bLaunch) return E_HIT_REFUSED;
        CVector3D vAt = m_pOwner->GetPosition();
        bool bRelative = false;
        pInvulnerability->GetBool(CRntString("Block FX Relative To Player"), bRelative, false);
        if (bRelative) {
            float fRadius = -1.0f;
            pInvulnerability->GetFloat(CRntString("Block FX Relative To Player Radius"), fRadius, false);
            // A negative radius means none was given, so the owner's own radius is used. The start
            // value of -1 leads here when the event sets nothing.
            if (fRadius < 0.0f) fRadius = m_pOwner->GetRadius();
            CEntity* pToward = GetCurrentTarget();
            if (pToward == nullptr) pToward = pPlayer;
            if (pToward != nullptr) {
                CVector3D vDirection = pToward->GetPosition() - vAt;
                // Skips the step when both stand on the same point, since a zero vector has no
                // direction. Otherwise, with the owner at x 100, the target at x 300 and a radius
                // of 50, the effect appears at x 150.
                if (vDirection.Length() > 0.0f) vAt = vAt + vDirection.GetNormalized() * fRadius;
            }
        }
        BlockFeedback(vAt);
        return E_HIT_REFUSED;
    }

    // The reaction decision.
    bool bReact = true;
    // Blocking and reacting are separate: bBlocked selects the damage multiplier, bReact the
    // animation. A hit can be blocked and still cause a reaction, because the rules further down
    // may set bReact again.
    bool bBlocked = false;
    bool bDodged = false;
    float fPassthrough = 0.0f;
    CReactionComponent* pReaction = GetReactionComponent();
    CMovementComponent* pMovement = GetMovement();
    const bool bDodging = pReaction != nullptr && pReaction->IsDodging();
    bool bBlockFlag = false;
    // An animation can mark frames in which the enemy shrugs off or blocks hits. Outside such a
    // range the defaults stay: the enemy reacts and nothing is blocked.
    if (CProps* pRange =
            pAnimation != nullptr ? pAnimation->GetEventParams(CRntString("Reactionability"), iFrame) : nullptr) {
        bool bOnlyIfDodge = false;
        bool bReactBack = false;
        int32_t iMaxStrength = 0;
        pRange->GetBool(CRntString("Block"), bBlockFlag, false);
        pRange->GetBool(CRntString("Only If Dodge"), bOnlyIfDodge, false);
        pRange->GetBool(CRntString("React Back Attacks"), bReactBack, false);
        pRange->GetInt(CRntString("Max Strength To No Reaction"), iMaxStrength, false);
        pRange->GetFloat(CRntString("Damage Passthrough"), fPassthrough, false);
        // Needs three things: the range allows it, the enemy has back impacts to play, and the
        // attacker is behind. It is tested first, so it beats both the dodge and the block.
        const bool bBack = bReactBack && m_bImpactBackGiven && IsBackAttack(info.m_pAttacker);
        const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
        if (bBack) {
            bReact = true;
            bBlocked = false;
        } else if (((info.m_bDodgeableOnAir && bInAir) || (info.m_bDodgeableOnFloor && !bInAir)) && bDodging) {
            // A dodge counts as a block for the damage, but bDodged keeps it apart so that it gets
            // its own result code and no block feedback.
            bDodged = true;
            bBlocked = true;
            bReact = false;
        } else if (bOnlyIfDodge && !bDodging) {
            bReact = true;
        } else if (!info.m_bUnbreakable && !info.m_bGuardbreaker &&
                   !ExceedsNoReactionStrength(iMaxStrength, info.m_iStrength)) {
            // Reached only by a hit that breaks neither guard nor block and is not too strong for
            // the range. Without the Block flag the enemy merely shows no reaction and takes the
            // full multiplier.
            bReact = false;
            bBlocked = bBlockFlag;
        }
    }
    CComponent* pAIAttack = GetAIAttack();
    const CAIComponent* pPresetAI = CAIComponent::From(pAI);
    const CEnemyPreset* pPreset = pPresetAI != nullptr ? pPresetAI->GetCurrentPreset() : nullptr;
    // The enemy was in a blocking range but reacts all the same, so its next attack is put off by
    // the preset's delay. A delay of zero or less leaves the countdown alone.
    if (bBlockFlag && bReact && pPreset != nullptr && CAIAttackComponent::From(pAIAttack) != nullptr) {
        const float fDelay = pPreset->m_fAttackWaitAfterHit;
        if (fDelay > 0.0f) CAIAttackComponent::From(pAIAttack)->SetAttackCountdown(fDelay);
    }
    // Forcing beats the no-reaction flag when a hit carries both, and either of them skips the
    // Ignore Reaction event and the ignore timer.
    if (info.m_bForceReaction || info.m_bForceReaction2) {
        bReact = true;
    } else if (info.m_bNoReaction) {
        bReact = false;
    } else {
        CProps* pIgnore =
            pAnimation != nullptr ? pAnimation->GetEventParams(CRntString("Ignore Reaction"), iFrame) : nullptr;
        if (pIgnore == nullptr) {
            // The timer counts only when the current frame has no Ignore Reaction event; with an
            // event, the event alone decides.
            if (m_fIgnoreReactionTime > 0.0f) bReact = false;
        } else {
            // Starts as true, so the event's mere presence means ignoring. Ground and direct
            // attacks are switched by different keys.
            bool bIgnore = true;
            pIgnore->GetBool(CRntString(info.m_bGroundbreaker ? "Ignore Ground Attacks" : "Ignore Direct Attacks"),
                             bIgnore, false);
            if (!bIgnore) {
                bReact = true;
            } else {
                bool bForceBack = false;
                pIgnore->GetBool(CRntString("Force React to Back Attacks"), bForceBack, false);
                const float fDirectionY = m_pOwner->GetDirection().y;
                // Here the side comes from the sign of the owner's direction y, not from the
                // movement's facing as in IsBackAttack. With y above 0, an attacker at a smaller x
                // is behind.
                const bool bBehind =
                    info.m_pAttacker != nullptr &&
                    ((info.m_pAttacker->GetPosition().x < m_pOwner->GetPosition().x && fDirectionY > 0.0f) ||
                     (info.m_pAttacker->GetPosition().x > m_pOwner->GetPosition().x && fDirectionY < 0.0f));
                bReact = bForceBack && bBehind;
            }
        }
    }
    // Comes after the ignore rules, so a launching hit gets its reaction even in a frame that
    // ignores hits, provided the enemy has hit-up animations and neither dodges nor blocks.
    if (!bDodging && info.m_bHitUp && m_bHitUpGiven && !bBlocked) bReact = true;
    // Electric damage forces the reaction even through a block; only the no-reaction flag holds it
    // back.
    if (info.m_iDamageType == SDamageInfo::E_DAMAGE_ELECTRIC && !info.m_bNoReaction) bReact = true;

    // Turning toward the attacker.
    if (info.m_pAttacker != nullptr) {
        const float fDirectionY = m_pOwner->GetDirection().y;
        const float fAttackerX = info.m_pAttacker->GetPosition().x;
        const float fOwnX = m_pOwner->GetPosition().x;
        const bool bInFront =
            (fDirectionY > 0.0f && fAttackerX >= fOwnX) || (fDirectionY <= 0.0f && fAttackerX <= fOwnX);
        bool bRotate = true;
        const int32_t iAttackerFaction = FactionValueOf(info.m_pAttacker);
        // Allies do not turn toward each other. The test against 0 keeps entities without a
        // faction from passing as allies.
        if (iAttackerFaction != 0 && iAttackerFaction == FactionValueOf(m_pOwner)) bRotate = false;
        if (info.m_bIgnoreRotateToInstigator) bRotate = false;
        if (pAnimation != nullptr && pAnimation->HasEventAt(CRntString("Ignore Rotate To Instigator"), iFrame))
            bRotate = false;
        // An enemy with its own turn action is not rotated here when struck from behind, and its
        // reaction is dropped, even one forced above. Only the crazy change below can bring it
        // back.
        if (!bInFront && pAnimation != nullptr && pAnimation->HasAction(CRntString("turn180"))) {
            bReact = false;
        } else if (bRotate) {
            RotateToAttacker(info.m_pAttacker);
        }
    }

    // Damage.
    const float fLifeBefore = m_fCurrentLife;
    // Must be the same multiplier that ApplyDamage gets below, or the crazy check would judge a
    // different loss from the one that follows.
    const float fMultiplier = bBlocked ? fPassthrough : 1.0f;
    if (ShouldGoCrazy(info, fMultiplier)) {
        // The state changes before the damage because ApplyDamage looks at it: a single blow that
        // brings on the crazy state and would also kill is held at 1 life.
        SetLifeState(E_LIFE_CRAZY, &info);
        m_fCrazyElapsed = 0.0f;
        bReact = true;
    }
    int32_t iResult = E_HIT_REFUSED;
    if (bBlocked) {
        iResult = ApplyDamage(info, fPassthrough);
        // A refusal from ApplyDamage on a blocked hit becomes a block code, so the attacker can
        // tell it from a hit that was never considered. If damage did pass through, the result of
        // ApplyDamage stands.
        if (iResult == E_HIT_REFUSED) iResult = bDodged ? E_HIT_BLOCKED_DODGING : E_HIT_BLOCKED;
    } else {
        iResult = ApplyDamage(info, 1.0f);
        // Only an unblocked hit starts damage over time; a blocked one does at most its
        // passthrough damage.
        StartDamageOverTime(info);
    }
    // Full block only: the attacker's attack is told that it failed. A dodge, or a block that
    // still led to a reaction, skips this.
    if (bBlocked && !bReact && !bDodged) {
        if (CAttackComponent* pFailed = CAttackComponent::From(pAttackerAttack)) pFailed->OnAttackFailed(false);
        BlockFeedback(m_pOwner->GetPosition());
    }

    // Behaviour preset and energy.
    bool bFinal = false;
    CAIComponent* pAIComponent = CAIComponent::From(pAI);
    // Tries the preset after the current one with each hit that gets this far, and the return
    // value tells whether the switch took place.
    const bool bSwitched = pAIComponent != nullptr &&
                           pAIComponent->SetBehaviorPreset(pAIComponent->GetBehaviorPresetIndex() + 1, true, true);
    // Read after the switch, so this is the new preset's flag. It can suppress the impact
    // animation for the hit that caused the switch.
    if (bSwitched) bFinal = pAIComponent->GetCurrentPreset()->m_bNoReactionOnSwitch;
    const bool bSwitchedToFinal = bSwitched && bFinal;
    const CTypedObject* pDefinition = GetDefinition();
    bool bDropped = false;
    // An enemy whose definition drops energy by event is left out here. One without a definition
    // drops by damage, and the life before the hit is handed over because the current life has
    // already changed.
    if (pDefinition == nullptr || !pDefinition->GetBoolByName("m_bDropEnergyByEvent"))
        bDropped = DropEnergyOnDamage(fLifeBefore);

    // Dispatch.
    if (m_fCurrentLife <= 0.0f) {
        SetLifeState(E_LIFE_DEAD, &info);
    } else if (!bSwitchedToFinal) {
        const bool bForceHard = bDropped || bSwitched;
        // Without a reaction, an energy drop or a preset switch still forces a hard impact, unless
        // the enemy is being grabbed. So no reaction plus a drop gives ApplyHit when free and
        // PlayBlockedImpact when grabbed.
        if (!bReact && (!bForceHard || IsBeingGrabbed())) {
            PlayBlockedImpact(info, bDropped);
        } else {
            ApplyHit(info, bForceHard);
        }
    }

    // Runs after the dispatch, so the state and the target component learn of the damage when a
    // death or impact has already been set. Dodged and refused hits give no feedback here.
    if (iResult == E_HIT_TAKEN) {
        PlayDamageFeedback(info, false);
        if (CAIState* pState = pAIComponent != nullptr ? pAIComponent->GetCurrentState() : nullptr)
            pState->OnDamage(info);
        if (pTarget != nullptr) pTarget->OnDamaged(info);
        PlayHitEffects(info);
    } else if (iResult == E_HIT_BLOCKED) {
        PlayDamageFeedback(info, true);
    }
    return iResult;
}

// ---- Damage and impacts

int32_t CEnemyLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    // The life before the hit is kept because the corrections below act on crossing a limit, not
    // on being under it. They run in order, each on the life left by the one before.
    const float fBefore = m_fCurrentLife;
    const int32_t iResult = CCharacterLifeComponent::ApplyDamage(info, fMultiplier);
    const CAnimationComponent* pAnimation = GetAnimation();
    bool bTurning = false;
    if (pAnimation != nullptr)
        pAnimation->GetEventBool(CRntString("Logic Info"), CRntString("Is Turning"), pAnimation->GetCurrentFrame(),
                                 bTurning);
    // An enemy in the middle of a turn is kept just above the crazy limit. With a limit of 30, a
    // hit from 50 down to 20 sets the life to 31.
    if (bTurning && fBefore > m_fCrazyLife && m_fCurrentLife <= m_fCrazyLife) SetLife(m_fCrazyLife + 1.0f, true);
    // Without death animations life is put back to 1 whenever it runs out, so damage alone does
    // not lead to the death branch in ReceiveHit.
    if (!HasDeadAnimations() && m_fCurrentLife <= 0.0f) SetLife(1.0f, true);
    // A crazy enemy survives one deadly blow: from 40 life it stops at 1, and the next blow,
    // starting from 1, is no longer held back.
    if (m_fCurrentLife <= 0.0f && m_iLifeState == E_LIFE_CRAZY && fBefore > 1.0f) SetLife(1.0f, true);
    return iResult;
}

void CEnemyLifeComponent::ApplyHit(SDamageInfo& info, bool bForceHard) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    int32_t iSide = -1;
    int32_t iLevel = -1;
    float fValue = 0.0f;
    CTeamManager* pTeams = CTeamManager::GetInstance();
    const int32_t iPosition = pTeams->FindMember(m_pOwner, iSide, iLevel, fValue);
    CReactionComponent* pReaction = GetReactionComponent();
    int32_t iStrength = info.m_iStrength;
    // A guard breaker against a blocking enemy brings its own strength for that case, which then
    // selects the low, medium or hard animation.
    if (info.m_bGuardbreaker && pReaction != nullptr && pReaction->IsBlocking()) iStrength = info.m_iBlockedStrength;
    // Clamped to 0 to 2 because it indexes the animation sets and the tweak keys below; a strength
    // of 5 plays the hard one.
    const int32_t iIndex = StrengthIndex(iStrength);
    const bool bInAir = IsInAirNotFlying();
    const bool bHitUpAction = bInAir && pAnimation->CurrentActionNameContains("hitup");
    const bool bBack = m_bImpactBackGiven && IsBackAttack(info.m_pAttacker);
    const bool bAbove = m_bImpactDownGiven && info.m_pAttacker != nullptr &&
                        m_pOwner->GetPosition().y - info.m_pAttacker->GetPosition().y > kImpactDownHeight;
    CMovementComponent* pMovement = GetMovement();

    bool bStarted = false;
    // The first matching branch wins: the crazy state goes before the hit's own animation, and
    // that before the reset state, the forced hard impact and the choice by team position.
    if (m_iLifeState == E_LIFE_CRAZY) {
        bStarted = PlayImpact(bHitUpAction ? m_asHitUp[E_HITUP_CRAZY_IMPACT] : m_asCrazy[E_CRAZY_IMPACT]);
    } else if (!info.m_sImpactAnimation.IsEmpty()) {
        bStarted = PlayImpact(info.m_sImpactAnimation);
    } else if (m_iLifeState == E_LIFE_RESET) {
        bStarted = PlayImpact(CRntString("electrifyimpact"));
    } else if (bForceHard) {
        // The forced impact skips the team position and the facing side, so an energy drop or
        // preset switch shows wherever the enemy stands.
        bStarted = PlayImpact(bBack    ? m_asImpactBack[E_SET_HARD]
                              : bAbove ? m_asImpactDown[E_SET_HARD]
                                       : GetImpactAnimation(E_IMPACT_HARD));
    } else if (iPosition == -1 || iPosition == 1) {
        bool bGoOn = false;
        if (!pTeams->IsOnPlayerFacingSide(m_pOwner)) {
            bGoOn = true;
        } else if (m_bHitUpGiven && info.m_bHitUp) {
            bGoOn = true;
        } else {
            // On the player's facing side an ordinary hit stops here without an impact; only a
            // usable launch or a hit without damage goes on.
            bGoOn = info.m_bNoDamage;
        }
        if (bGoOn) {
            const bool bStanding = pMovement != nullptr && !pMovement->IsAirborne() && !pMovement->IsAnimFlying();
            CProps* pTweak =
                pAnimation->GetEventParams(CRntString("Tweak Impact Animation"), pAnimation->GetCurrentFrame());
            if (bHitUpAction) {
                // The movement exists here because bHitUpAction is only true in the air. A hard
                // hit clears the launcher before its animation starts.
                if (iIndex == 2) pMovement->SetLauncher(nullptr);
                // Adding the index relies on the low, medium and hard entries following one
                // another in that order, as does the general impact below.
                bStarted = PlayImpact(m_asHitUp[E_HITUP_LOW + iIndex]);
            } else if (info.m_bHitUp && bStanding) {
                pMovement->SetLauncher(info.m_pAttacker);
                bStarted = PlayImpact(m_asHitUp[E_HITUP_LAUNCH]);
            } else if (pTweak != nullptr) {
                // The keys must stay in the order of the strength index. If the event names no
                // animation, PlayImpact gets an empty name and the hit has no impact.
                static const char* const kTweakKeys[] = {"Impact Low", "Impact Medium", "Impact Hard"};
                CRntString sName;
                pTweak->GetString(CRntString(kTweakKeys[iIndex]), sName, false);
                bStarted = PlayImpact(sName);
            } else if (bBack) {
                bStarted = PlayImpact(m_asImpactBack[iIndex]);
            } else if (bAbove) {
                bStarted = PlayImpact(m_asImpactDown[iIndex]);
            } else {
                bStarted = PlayImpact(GetImpactAnimation(E_IMPACT_LOW + iIndex));
            }
        }
    }
    // Only an impact that really started counts in the statistics and ends the shock wave;
    // otherwise the enemy's wave goes on.
    if (!bStarted) return;
    if (CPlayerStats* pStats = CPlayerStats::GetInstancePtr()) pStats->RecordEnemyHit(m_pOwner->GetName());
    EndShockWaveOnImpact();
}

// ---- Death and states

void CEnemyLifeComponent::OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) {
    CCharacterLifeComponent::OnDeath(iPreviousState, pInfo);
    CAnimationComponent* pAnimation = GetAnimation();
    // A death without hit data still plays an animation; only a hit that asks for none suppresses
    // it.
    if (pAnimation != nullptr && (pInfo == nullptr || !pInfo->m_bNoDeathAnimation)) {
        CRntString sName;
        CMovementComponent* pMovement = GetMovement();
        // Electric death comes first but needs the action to exist; otherwise the choice goes on
        // as for any other damage.
        if (pInfo != nullptr && pInfo->m_iDamageType == SDamageInfo::E_DAMAGE_ELECTRIC &&
            pAnimation->HasAction(CRntString("electrifydeath"))) {
            sName = "electrifydeath";
        } else if (IsInAirNotFlying()) {
            if (pAnimation->CurrentActionNameContains("hitup")) {
                pMovement->SetLauncher(nullptr);
                sName = m_asHitUp[E_HITUP_DEATH];
            } else {
                sName = GetDeadAnimation(E_DEATH_AIR);
            }
        } else if (iPreviousState == E_LIFE_CRAZY) {
            sName = m_asCrazy[E_CRAZY_DEATH];
        } else if (pInfo != nullptr && IsBackAttack(pInfo->m_pAttacker)) {
            sName = GetDeadAnimation(E_DEATH_BEHIND);
        } else {
            // The index serves directly as the death kind, so the low, medium and hard deaths must
            // keep the values 0 to 2. Without hit data the low one is chosen.
            sName = GetDeadAnimation(StrengthIndex(pInfo != nullptr ? pInfo->m_iStrength : 0));
        }
        bool bStarted = !sName.IsEmpty() && pAnimation->SetAction(sName, true, false, true) != nullptr;
        // If the chosen animation is missing or does not start, the others are tried from hard
        // down to air until one starts.
        for (int32_t iFallback :
             {int32_t(E_DEATH_HARD), int32_t(E_DEATH_MEDIUM), int32_t(E_DEATH_LOW), int32_t(E_DEATH_AIR)}) {
            if (bStarted) break;
            const CRntString& sFallback = GetDeadAnimation(iFallback);
            bStarted = !sFallback.IsEmpty() && pAnimation->SetAction(sFallback, true, false, true) != nullptr;
        }
    }
    // This cleanup stands outside the animation block, so a dead enemy stops its damage over time
    // and leaves its team even when no animation plays.
    EndDamageOverTime();
    LeaveTeam();
    EndShockWaveOnImpact();
}

void CEnemyLifeComponent::SetLifeState(int32_t iState, SDamageInfo* pInfo) {
    // Read before the base call changes the state: only the step into death is credited, so
    // setting a dead enemy dead again counts no second kill.
    const int32_t iPrevious = m_iLifeState;
    CCharacterLifeComponent::SetLifeState(iState, pInfo);
    if (iState != E_LIFE_DEAD || iPrevious == E_LIFE_DEAD) return;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CComponent* pPlayerAttack = AttackOf(pPlayer);
    // Counted before the reward conditions, so a death without an attacker still counts for the
    // player although it drops nothing.
    if (CPlayerAttackComponent* pCounter = CPlayerAttackComponent::From(pPlayerAttack)) pCounter->CountKill();
    const CTypedObject* pDefinition = GetDefinition();
    // A death without attacker, definition or attacking player gives no reward.
    if (pInfo == nullptr || pInfo->m_pAttacker == nullptr || pDefinition == nullptr || pPlayerAttack == nullptr) return;
    const float fPX = pDefinition->GetFloatByName("m_fPX", 0.0f);
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // amounts.
    if (!(fPX > 0.0f) || !pDefinition->GetBoolByName("m_bGivePXOnDead")) return;
    DropPX(fPX, m_sDropEnergyBone.CStr());
    const CRntString sTravelBook = pDefinition->GetStringByName("m_sTravelBookCharclass", "");
    CallLuaFunction("guicallbacks.OnEnemyDefeated", "ss", m_pOwner->GetName().CStr(), sTravelBook.CStr());
}

// ---- Effects

void CEnemyLifeComponent::PlayHitEffects(SDamageInfo& info) {
    CFXComponent* pEffects = GetEffects();
    // An enemy without effects shows none.
    if (pEffects == nullptr) return;
    const int32_t iType = info.m_iDamageType;
    if (iType == SDamageInfo::E_DAMAGE_CHAIN || iType == SDamageInfo::E_DAMAGE_BLADE) {
        // Only y changes its sign: a hit direction of (0.5, 0.8, 0) gives the orientation (0.5,
        // -0.8, 0).
        const CVector3D vOrientation(info.m_vHitDirection.x, -info.m_vHitDirection.y, info.m_vHitDirection.z);
        CFXPoolManager::GetInstance()->SpawnEffect(kBloodEffect, info.m_vHitPoint, vOrientation, true);
    } else if (iType == SDamageInfo::E_DAMAGE_ELECTRIC || iType == SDamageInfo::E_DAMAGE_FIRE) {
        engine::items::effect::IEffect* pEffect = CFXComponent::LoadRagdollEffect(
            CFXPoolManager::GetInstance(), iType == SDamageInfo::E_DAMAGE_ELECTRIC ? kElectricEffect : kFireEffect,
            false);
        if (pEffect != nullptr) {
            pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
            pEffects->DestroyEffect(pEffect);
        }
    }
    // Shown for all damage types, including those without a particle effect of their own.
    pEffects->ShowOverlayModel(kOverlayTime);
}
