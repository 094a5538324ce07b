// CPlayerLifeComponent: the hit path (ReceiveHit, ApplyHit), synchronized
// blocks, the light shield, block feedback and the impacts that fit the
// player's state.
#include <algorithm>
#include <cstring>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr const char* kBlockEffect = "system/fx/generic/block.bcptl";
constexpr const char* kSyncBlockEffect = "system/fx/generic/block_sync.bcptl";

// An empty string stands in for a missing entity, so the result can go straight into strcmp and
// script calls.
const char* NameOf(const CEntity* pEntity) { return pEntity != nullptr ? pEntity->GetName().CStr() : ""; }

const char* ClassOf(const CEntity* pEntity) {
    const CRntString* pName = pEntity != nullptr ? pEntity->GetCharClassName() : nullptr;
    return pName != nullptr ? pName->CStr() : "";
}

// A null entity or one without a class name compares as "", so it matches none of the class names
// used below.
bool ClassIs(const CEntity* pEntity, const char* pClass) { return std::strcmp(ClassOf(pEntity), pClass) == 0; }

CComponent* AttackOf(CEntity* pEntity) { return pEntity != nullptr ? pEntity->GetComponentByName("ATTACK") : nullptr; }

CComponent* AIOf(CEntity* pEntity) {
    return pEntity != nullptr ? CAIComponent::From(pEntity->GetCachedComponent(E_CACHED_AI)) : nullptr;
}

// Keeps any strength inside the three impacts that follow E_IMPACT_LOW: -1 gives 0, 7 gives 2.
int32_t StrengthIndex(int32_t iStrength) { return std::clamp(iStrength, 0, 2); }

}  // namespace

CVector3D CPlayerLifeComponent::NodePosition(const CRntString& sNode) const {
    // The owner's position is the fallback and is replaced only when the query finds the node in
    // the current action at its current time.
    CVector3D vAt = m_pOwner->GetPosition();
    const CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return vAt;  // the class may not give the entity this component
    CVector3D vNode;
    if (pAnimation->QueryActionNode(pAnimation->GetCurrentActionName(), base::global::CStrId(sNode.CStr()),
                                    pAnimation->GetTime(), vNode, false, true))
        vAt = vNode;
    return vAt;
}

float CPlayerLifeComponent::SyncBlockWindowFor(const CEntity* pAttacker) const {
    // Starts from the component's own window. An attacker whose action has the tweak event at its
    // current frame can replace it through "Time", so one attack can be easier or harder to time
    // than another.
    float fWindow = m_fSyncBlockWindow;
    const CAnimationComponent* pAnimation = pAttacker != nullptr ? CAnimationComponent::Of(pAttacker) : nullptr;
    if (pAnimation != nullptr) {
        if (CProps* pTweak =
                pAnimation->GetEventParams(CRntString("Tweak Synchronized Block"), pAnimation->GetCurrentFrame()))
            pTweak->GetFloat(CRntString("Time"), fWindow, false);
    }
    return fWindow;
}

// Compares the window with the block's age. With a window of 0.2, a block begun 0.1 seconds before
// the hit is synchronized and one begun 0.2 seconds before is not, as the test is strict.
// ReceiveHit asks before it changes anything, because the answer steers both the reaction and the
// feedback.
bool CPlayerLifeComponent::IsSynchronizedBlock(const SDamageInfo& info) const {
    CReactionComponent* pReaction = GetReactionComponent();
    if (m_PlayerAttack.Get() == nullptr || pReaction == nullptr)
        return false;  // the class may not give the entity this component
    // Both values start at -1, which keeps synchronized blocks off until both are set above 0.
    if (!(m_fSyncBlockWindow > 0.0f) || !(m_fSyncBlockTime > 0.0f)) return false;
    CEntity* pAttacker = info.m_pAttacker;
    CComponent* pAI = AIOf(pAttacker);
    if (pReaction->IsBlocking()) {
        if (pAI == nullptr) return false;  // the class may not give the entity this component
        const CEnemyLifeComponent* pEnemyLife = CEnemyLifeComponent::Of(pAttacker);
        // Comes before the forced flags, so a protected enemy can't be answered with a
        // synchronized block even if its definition forces one.
        if (pEnemyLife != nullptr && pEnemyLife->IsProtected()) return false;
        const CTypedObject* pDefinition = CAIComponent::From(pAI)->GetEnemyDefinition();
        if (pDefinition != nullptr) {
            if (pDefinition->GetBoolByName("m_bForceAllBlocksSynchronized")) return true;
            if (pDefinition->GetBoolByName("m_bForceFirstBlockSynchronized")) {
                CComponent* pAIAttack = pAttacker->GetCachedComponent(E_CACHED_AI_ATTACK);
                const int32_t iFailed = CAIAttackComponent::From(pAIAttack) != nullptr
                                            ? CAIAttackComponent::From(pAIAttack)->GetFailedAttackCount()
                                            : 0;
                // With this flag an attacker with no failed attack yet is synchronized whatever
                // the timing; later blocks go by the window. An attacker without an attack
                // component counts as 0 failures.
                if (iFailed == 0) return true;
            }
        }
        return SyncBlockWindowFor(pAttacker) > pReaction->GetTimeSinceBlockStart();
    }
    if (pAI == nullptr) return false;  // the class may not give the entity this component
    // Not blocking any more: a block released shortly before the hit still counts, measured from
    // its end. The protection and the forced flags play no part here.
    return SyncBlockWindowFor(pAttacker) > pReaction->GetTimeSinceBlockEnd();
}

// Called for blocked hits that were not dodged. A synchronized block starts the attack component's
// sync block, while a plain block vibrates the pad instead; both tell the attacker its attack
// failed and put the player in combat mode.
void CPlayerLifeComponent::BlockFeedback(const SDamageInfo& info, bool bSync, const CVector3D& vEffectAt) {
    CComponent* pAttack = static_cast<CComponent*>(m_PlayerAttack.Get());
    if (bSync) {
        if (CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack))
            pPlayerAttack->StartSyncBlock(m_fSyncBlockTime, info.m_pAttacker, m_fSyncBlockValue);
    } else if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        pInput->Vibrate(0.25f, 0.25f, 0.25f);
    }
    // The attacker may be gone or attack without an attack component (a trap).
    if (CAttackComponent* pAttackerAttack = CAttackComponent::From(AttackOf(info.m_pAttacker)))
        pAttackerAttack->OnAttackFailed(bSync);
    CVector3D vAt = vEffectAt;
    // The synchronized block has its own node, which overrides the position passed in when it is
    // set.
    if (bSync && !m_sSyncBlockNode.IsEmpty()) vAt = NodePosition(m_sSyncBlockNode);
    const float fNow = base::global::GetGameTime();
    // Both effects share one timer. After an effect at 10.0, a block at 10.2 shows none and leaves
    // the timer alone, and one at 10.3 shows again. The sounds below are not limited by it.
    if (fNow - m_fLastBlockEffectTime > kBlockEffectInterval) {
        CFXPoolManager::GetInstance()->SpawnEffect(bSync ? kSyncBlockEffect : kBlockEffect, vAt, CVector3D(), true);
        m_fLastBlockEffectTime = fNow;
    }
    const CVector3D vOwner = m_pOwner->GetPosition();
    if (bSync) {
        CallLuaFunction("Sound.SyncBlockSound", "v", &vOwner);
    } else if (std::strcmp(NameOf(info.m_pAttacker), "Waterfall") != 0) {
        CallLuaFunction("Sound.BlockSound", "vs", &vOwner, NameOf(info.m_pAttacker));
    }
    if (CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack)) pPlayerAttack->EnterCombatMode();
}

// ---- ReceiveHit

bool CPlayerLifeComponent::TryLightShieldBlock(SDamageInfo& info, CVector3D& vEffectAt) {
    CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    // Returns before vEffectAt is written, so on false the caller keeps its own effect position.
    if (pMagic == nullptr || !pMagic->CanMagicBlockHit(info)) return false;
    CVector3D vToward;
    if (info.m_pAttacker != nullptr) {
        vToward = info.m_pAttacker->GetPosition() - m_pOwner->GetPosition();
        // A zero vector can't be normalized. With both at the same position, or without an
        // attacker, vToward stays zero and the effect sits at the owner's position.
        if (vToward.Length() > 0.0f) vToward = vToward.GetNormalized();
    }
    // For an owner at x 100 with radius 50 and an attacker straight along +x, the effect lands at
    // x 150.
    vEffectAt = m_pOwner->GetPosition() + vToward * m_pOwner->GetRadius();
    pMagic->MagicBlockHit(vToward, info);
    return true;
}

int32_t CPlayerLifeComponent::ReceiveHit(SDamageInfo& info) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An unbreakable hit is handled by its own flag, so the later guardbreaker cases, which deal
    // no damage, must not apply to it.
    if (info.m_bUnbreakable) info.m_bGuardbreaker = false;
    if (m_bHitsIgnored || m_iLifeState == E_LIFE_DEAD) return E_HIT_IGNORED;

    m_vLastHitPoint = info.m_vHitPoint;
    m_vLastHitDirection = info.m_vHitDirection;
    const float fMultiplier = CGameManager::Get().GetDamageToPlayerMultiplier();
    // Changes the caller's info, so the same info must not be received twice or it is scaled
    // twice. 40 damage at 1.5 becomes 60; a negative multiplier leaves the damage alone.
    if (fMultiplier >= 0.0f) info.m_fDamage *= fMultiplier;

    CVector3D vEffectAt = GetAnimation() != nullptr ? NodePosition(m_sBlockNode) : m_pOwner->GetPosition();
    bool bSync = IsSynchronizedBlock(info);

    // The reaction decision.
    bool bReact = true;
    bool bBlocked = false;
    bool bDodged = false;
    float fPassthrough = 0.0f;
    CAnimationComponent* pAnimation = GetAnimation();
    const int32_t iFrame = pAnimation != nullptr ? pAnimation->GetCurrentFrame() : 0;
    CReactionComponent* pReaction = GetReactionComponent();
    CMovementComponent* pMovement = GetMovement();
    const bool bDodging = pReaction != nullptr && pReaction->IsDodging();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    // Dodging alone is not enough: the hit must also be dodgeable where the player is, in the air
    // or on the floor.
    const bool bDodgedNow = ((info.m_bDodgeableOnAir && bInAir) || (info.m_bDodgeableOnFloor && !bInAir)) && bDodging;
    // A "Reactionability" event at the current frame lets the animation decide how the hit is
    // received. Without one, only a dodge or a synchronized block can stop it.
    if (CProps* pRange =
            pAnimation != nullptr ? pAnimation->GetEventParams(CRntString("Reactionability"), iFrame) : nullptr) {
        bool bBlockFlag = false;
        bool bOnlyIfDodge = false;
        int32_t iMaxStrength = 0;
        pRange->GetBool(CRntString("Block"), bBlockFlag, false);
        pRange->GetBool(CRntString("Only If Dodge"), bOnlyIfDodge, false);
        pRange->GetInt(CRntString("Max Strength To No Reaction"), iMaxStrength, false);
        pRange->GetFloat(CRntString("Damage Passthrough"), fPassthrough, false);
        if (bDodgedNow) {
            // A dodge counts as blocked, so "Damage Passthrough" still sets how much damage gets
            // through.
            bDodged = true;
            bBlocked = true;
            bReact = false;
        } else if (bOnlyIfDodge) {
            // The event protects only dodges here, so any other hit gets its reaction, whatever
            // its strength.
            bReact = true;
        } else if (info.m_bUnbreakable || (info.m_bGuardbreaker && !bSync) ||
                   ExceedsNoReactionStrength(iMaxStrength, info.m_iStrength)) {
            bReact = true;
            // Without the "Block" flag there is no guard to break. Clearing the flag makes this an
            // ordinary hit with full damage instead of a guardbreak with none.
            if (!bBlockFlag) info.m_bGuardbreaker = false;
        } else {
            bReact = false;
            // Without the "Block" flag the player shrugs the hit off: no impact, but bBlocked
            // stays false and the full damage applies.
            bBlocked = bBlockFlag;
        }
    } else if (bDodgedNow) {
        bDodged = true;
        bBlocked = true;
        bReact = false;
    } else if (bSync) {
        // A synchronized block holds everything except an unbreakable hit, and fPassthrough is
        // still 0, so it lets no share of the damage through.
        bReact = info.m_bUnbreakable;
        bBlocked = !info.m_bUnbreakable;
    } else {
        // No guard is up, so a guardbreaker is treated as a normal hit with full damage.
        info.m_bGuardbreaker = false;
    }

    bool bRotate = !info.m_bIgnoreRotateToInstigator &&
                   (pAnimation == nullptr || !pAnimation->HasEventAt(CRntString("Ignore Rotate To Damage"), iFrame));

    // The light shield.
    CMagicComponent* pMagic = CMagicComponent::From(GetMagic());
    // The order of the test matters: the shield is only asked, and MagicBlockHit only run, when
    // nothing else has blocked the hit.
    const bool bShield = !bBlocked && TryLightShieldBlock(info, vEffectAt);
    if (bShield) {
        // The shield overrides the whole decision: no impact, no turn, no synchronized block and
        // no passthrough, even for a hit that would have broken the guard.
        bBlocked = true;
        bReact = false;
        bRotate = false;
        bSync = false;
        fPassthrough = 0.0f;
    }

    if (bBlocked && !bDodged) BlockFeedback(info, bSync, vEffectAt);

    // Damage.
    int32_t iResult = E_HIT_REFUSED;
    if (bBlocked) {
        iResult = ApplyDamage(info, fPassthrough);
        // Tells the caller why nothing was taken: a block or a dodge rather than a plain refusal.
        if (iResult == E_HIT_REFUSED) {
            iResult = bDodged ? E_HIT_BLOCKED_DODGING : E_HIT_BLOCKED;
        } else if (iResult == E_HIT_TAKEN) {
            PlayDamageFeedback(info, false);
        }
    } else {
        // A guardbreaker still flagged here only opens the guard: its damage multiplier is 0.
        iResult = ApplyDamage(info, info.m_bGuardbreaker ? 0.0f : 1.0f);
        if (iResult == E_HIT_TAKEN) {
            PlayDamageFeedback(info, false);
            CallLuaFunction("guicallbacks.OnPlayerDamaged", "sifs", m_pOwner->GetName().CStr(), info.m_iStrength,
                            info.m_fDamage, ClassOf(info.m_pAttacker));
            PlayPlayerHitEffects(info.m_iDamageType);
        }
        // ApplyDamage may refuse the zero damage of a guardbreak, but the attack did connect, so
        // it is reported as taken.
        if (info.m_bGuardbreaker) iResult = E_HIT_TAKEN;
    }
    // Blocked hits and guardbreaks have already replaced E_HIT_REFUSED, so this concerns only open
    // hits whose damage was refused.
    if (pMagic != nullptr && pMagic->IsInCombatMode() && iResult == E_HIT_REFUSED) bReact = false;

    const bool bIgnoreReaction =
        info.m_bNoReaction || m_fIgnoreReactionTime > 0.0f ||
        (pAnimation != nullptr && pAnimation->HasEventAt(CRntString("Ignore Reaction"), iFrame));
    if (bReact && !bIgnoreReaction) {
        bReact = true;
    } else {
        // A hit flagged m_bNoDamage plays its impact even where the reaction was denied or
        // ignored, except behind the shield or during a grab.
        bReact = info.m_bNoDamage && !bShield && !IsGrabbing();
    }

    // Turning toward the attacker.
    if ((((bBlocked || bSync) && !bShield) || (bRotate && (bReact || m_fCurrentLife <= 0.0f))) &&
        info.m_pAttacker != nullptr) {
        const CComponent* pAttackerMovement = info.m_pAttacker->GetCachedComponent(E_CACHED_MOVEMENT);
        const bool bThrown = CThrowingWeaponMovement::From(pAttackerMovement) != nullptr;
        // The attacker is the thrown weapon itself, and a living player doesn't turn to it. A
        // weapon arriving from behind gets strength 0, the lowest impact; for example, weapon x
        // 80, own x 100 and a positive direction y count as behind. A killing throw does turn the
        // player.
        if (bThrown && m_fCurrentLife > 0.0f) {
            const float fDirectionY = m_pOwner->GetDirection().y;
            const float fWeaponX = info.m_pAttacker->GetPosition().x;
            const float fOwnX = m_pOwner->GetPosition().x;
            const bool bBehind = (fWeaponX <= fOwnX && fDirectionY > 0.0f) || (fWeaponX > fOwnX && fDirectionY < 0.0f);
            if (pMovement != nullptr && bBehind) info.m_iStrength = 0;
        } else {
            RotateToAttacker(info.m_pAttacker);
        }
    }

    // Dispatch.
    if (m_fCurrentLife <= 0.0f) {
        // The life is read after ApplyDamage, so a killing hit goes to the dead state whatever was
        // decided about blocking, and plays no impact.
        SetLifeState(E_LIFE_DEAD, &info);
    } else if (bReact) {
        ApplyHit(info, false);
    } else if (!bShield) {
        // Also reached by dodged or shrugged off hits; PlayBlockImpact returns by itself unless
        // the reaction is blocking.
        PlayBlockImpact(info, false);
    }
    return iResult;
}

// ---- Impacts

void CPlayerLifeComponent::ApplyHit(SDamageInfo& info, bool /*bFlag*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Assigned on every hit, so a hit without m_bWaitForGhostTime ends the wait for an earlier
    // attacker.
    m_WaitedEntity.Assign(info.m_bWaitForGhostTime && info.m_pAttacker != nullptr ? info.m_pAttacker->GetWeakRefTarget()
                                                                                  : nullptr);
    if (CScriptComponent* pScript = GetScript())
        pScript->CallNamespaceFunction("OnBeforeDamage", "s", m_pOwner->GetName().CStr());
    CComponent* pGrab = static_cast<CComponent*>(m_Grab.Get());
    // The grab is let go before any impact is chosen, including those of PlayStateImpact.
    if (IsGrabbing()) CGrabComponent::From(pGrab)->CancelGrab();
    CAnimationComponent* pAnimation = GetAnimation();
    // An impact chosen for the player's state ends the work here, so the hit's own animation is
    // not used and the hit is not recorded in the statistics.
    if (pAnimation == nullptr || PlayStateImpact(info.m_pAttacker)) return;

    CReactionComponent* pReaction = GetReactionComponent();
    int32_t iStrength = info.m_iStrength;
    // A guardbreak against a raised guard uses its separate strength, so it can push harder or
    // softer than the same hit on an open player.
    if (info.m_bGuardbreaker && pReaction != nullptr && pReaction->IsBlocking()) iStrength = info.m_iBlockedStrength;
    const CRntString& sDefault = pAnimation->GetDefaultLoop();
    CMovementComponent* pMovement = GetMovement();
    bool bStarted = false;
    if (!info.m_sImpactAnimation.IsEmpty()) {
        // Going through the default loop lets the impact start again even if the same one is still
        // playing.
        pAnimation->SetAction(sDefault, true, false, true);
        bStarted = pAnimation->SetAction(info.m_sImpactAnimation, true, false, true) != nullptr;
        if (bStarted && info.m_bHitUp && pMovement != nullptr) pMovement->SetLauncher(info.m_pAttacker);
    } else if (pMovement != nullptr && pMovement->IsAirborne() && !pMovement->IsAnimFlying()) {
        const CRntString& sAir = GetImpactAnimation(E_IMPACT_AIR);
        // PlayStateImpact ends with an impact for an airborne player, so this case remains for its
        // early false returns, such as smart object use. Without an air impact nothing plays; the
        // ground impacts are not tried.
        if (sAir.IsEmpty()) return;
        pAnimation->SetAction(sDefault, true, false, true);
        bStarted = pAnimation->SetAction(sAir, true, false, true) != nullptr;
        if (bStarted) StartAirReaction();
    } else if (info.m_bGuardbreaker && pAnimation->HasAction(CRntString("impactguardbreaker"))) {
        pAnimation->SetAction(sDefault, true, false, true);
        bStarted = pAnimation->SetAction(CRntString("impactguardbreaker"), false, false, true) != nullptr;
    } else {
        const CRntString& sImpact = GetImpactAnimation(E_IMPACT_LOW + StrengthIndex(iStrength));
        if (!sImpact.IsEmpty()) {
            // Only an impact that is already playing needs the detour through the default loop;
            // otherwise a second equal hit would not restart it.
            if (pAnimation->GetCurrentActionName() == sImpact) pAnimation->SetAction(sDefault, true, false, true);
            bStarted = pAnimation->SetAction(sImpact, false, false, true) != nullptr;
        }
    }
    // Counts only hits whose animation really started and that have an attacker to name.
    if (bStarted && info.m_pAttacker != nullptr) {
        if (CPlayerStats* pStats = CPlayerStats::GetInstancePtr()) pStats->RecordPlayerHit(info.m_pAttacker->GetName());
    }
}

void CPlayerLifeComponent::PlayBlockImpact(SDamageInfo& info, bool /*bFlag*/) {
    CReactionComponent* pReaction = GetReactionComponent();
    CAnimationComponent* pAnimation = GetAnimation();
    // ReceiveHit calls this for every surviving hit without reaction or shield, so the blocking
    // test here keeps the block impact off unguarded players.
    if (pReaction == nullptr || pAnimation == nullptr || !pReaction->IsBlocking()) return;
    const CRntString& sDefault = pAnimation->GetDefaultLoop();
    // The hit's own block animation comes first, ahead of the fire rule and the choice between air
    // and floor.
    if (!info.m_sBlockAnimation.IsEmpty()) {
        pAnimation->SetAction(sDefault, true, false, true);
        pAnimation->SetAction(info.m_sBlockAnimation, true, false, true);
        return;
    }
    const CMovementComponent* pMovement = GetMovement();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    // Fire blocked on the floor plays no impact and leaves the current action running; in the air
    // it is treated like other damage.
    if (!bInAir && info.m_iDamageType == SDamageInfo::E_DAMAGE_FIRE) return;
    const CRntString& sBlock = GetImpactAnimation(bInAir ? E_IMPACT_BLOCK_AIR : E_IMPACT_BLOCK_FLOOR);
    if (sBlock.IsEmpty()) return;
    if (pAnimation->GetCurrentActionName() == sBlock) pAnimation->SetAction(sDefault, true, false, true);
    pAnimation->SetAction(sBlock, true, false, true);
}

void CPlayerLifeComponent::StartAirReaction() {
    CComponent* pReaction = GetReaction();
    // The type test makes the cast valid; a reaction component of another type is left alone.
    if (CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType()))
        static_cast<CPlayerReactionComponent*>(pReaction)->StartAirReaction();
}

void CPlayerLifeComponent::PlayAirImpact(const char* pAction) {
    if (PlayForced(pAction)) StartAirReaction();
}

// The states can overlap, so the order of the tests decides and the first match wins. True means
// ApplyHit must play nothing more, even when PlayForced was refused or the state deliberately
// plays nothing; false leaves the choice to ApplyHit.
bool CPlayerLifeComponent::PlayStateImpact(CEntity* pAttacker) {
    CPlayerMovement* pMovement = GetPlayerMovement();
    if (pMovement == nullptr) return true;  // the class may not give the entity this component
    CAnimationComponent* pAnimation = GetAnimation();
    if (pMovement->m_iSwingPhase == 4 || pMovement->m_iSwingPhase == 5) {
        // An action with "impulse" in its name is not interrupted: the hit counts as handled
        // without an impact.
        if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("impulse")) return true;
        PlayForced(pMovement->GetFacingDirection().x > 0.0f ? "rappelhitright" : "rappelhitleft");
        return true;
    }
    if (pMovement->IsAnimSwinging()) {
        // The grip has to go first, since the air impact and its reaction take the player out of
        // the swing.
        pMovement->ReleaseGrip(false);
        PlayAirImpact("impactairinit");
        return true;
    }
    if (pMovement->IsOnRope()) {
        PlayForced("ropehit");
        return true;
    }
    if (pMovement->IsAnimInMagneticField()) {
        const CScenario* pScenario = m_pOwner->GetScenario();
        const bool bLair = pScenario != nullptr && pScenario->GetScenarioID() == CRntString("s120_corvaleth_lair");
        if (bLair) {
            // In this one scenario the hit knocks the player into the air reaction; elsewhere the
            // magnetic field has its own impact.
            PlayAirImpact("impactairinit");
        } else {
            PlayForced("magnetichit");
        }
        return true;
    }
    if (pMovement->IsQuickHanging()) {
        // Hits of this trap class are passed on to the general choice in ApplyHit instead of the
        // hanging impact.
        if (ClassIs(pAttacker, "ray_stream_trap")) return false;
        // While climbing up or down from the hang, the hit is swallowed so the move can finish.
        if (pAnimation != nullptr && (pAnimation->CurrentActionNameContains("quickhangup") ||
                                      pAnimation->CurrentActionNameContains("quickhangdown")))
            return true;
        PlayForced("quickhanghit");
        return true;
    }
    if (pMovement->IsSwimming() || pMovement->IsDiving()) {
        PlayForced("diveimpact");
        return true;
    }
    // Tested before ducking and the air, so a player using a smart object gets the general impact
    // whatever those say.
    if (pMovement->IsUsingSmartObjectNow()) return false;
    if (pMovement->IsAnimDucking()) {
        PlayForced("duckhit");
        return true;
    }
    if (ClassIs(pAttacker, "trap_projectile")) {
        // Must come before the airborne test below: in the air this class plays "airhit" without
        // starting the air reaction.
        PlayForced(pMovement->IsAirborne() ? "airhit" : "impactlow");
        return true;
    }
    if (!pMovement->IsAirborne()) return false;
    PlayAirImpact("impactairinit");
    return true;
}
