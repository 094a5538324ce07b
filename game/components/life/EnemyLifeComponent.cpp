// CEnemyLifeComponent: set-up from the definition, messages, events, the
// update with the crazy timer and damage over time, and the team bookkeeping.
#include "game/components/life/EnemyLifeComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/teams/TeamManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Runs an enemy's life from its definition: set-up fills the life, the crazy values and the energy
// drops, messages bring the animation names, and animation callbacks release energy. Reset passes
// through the same set-up as PreBeginPlay, so a reused enemy takes its values from the definition
// again. Each update first advances the crazy timer, then damage over time, whose ticks go back
// through ReceiveHit as ordinary hits. Kill and Revive also keep the team manager in step with the
// enemy's state.
DEFINE_TYPE(CEnemyLifeComponent) {
    // The defaults given here for this override, the two crazy flags and m_bCanDropPX are the
    // values Reset writes back; change them in both places.
    TYPE_VAR(m_iDropEnergyOverride, 'i', -1);
    TYPE_VAR(m_bDropEnergyIfMagicActivated, 'b', false);
    TYPE_VAR(m_fDropEnergyMaxMagicPct, 'f', 1.0f);
    TYPE_VAR(m_bIgnoreCrazyProbability, 'b', false);
    TYPE_VAR(m_bIgnoreCrazyConditions, 'b', false);
    TYPE_VAR(m_bCanDropPX, 'b', true);
    TYPE_VAR(m_sDropEnergyBone, 's', "DC_Root");
}

namespace {

constexpr int32_t kDropFirstEvent = 87;
constexpr int32_t kDropEvent = 144;
constexpr int32_t kDropConditionEvent = 145;
constexpr float kLostClassDestroyDelay = 2.0f;
constexpr float kCrazyExtension = 2.0f;
// The fire loop is registered under this name, and the same text in m_sDotEffect is used to find
// it again for stopping or destroying.
constexpr const char* kDotEffectName = "poison";
constexpr const char* kFireLoopEffect = "system/fx/generic/fire_loop_ragdoll.bcptl";
constexpr const char* kProtectedEffectName = "protected";
constexpr const char* kProtectedEffect = "system/fx/generic/protected_ragdoll.bcptl";

bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// The texts of the stream into the names; a missing text leaves its name empty.
void ReadTexts(CRntFile& params, CRntString* pNames, int32_t iCount) {
    // Reading starts at the beginning and writes iCount names each time, so a shorter message
    // empties the remaining names instead of leaving old ones. The array must hold at least iCount
    // entries.
    params.Seek(0, 0);
    for (int32_t i = 0; i < iCount; ++i) {
        char acText[CRntFile::kTextFieldSize] = {};
        if (params.GetCursor() < params.GetSize()) params.ReadString(acText);
        pNames[i] = acText;
    }
}

}  // namespace

CEnemyLifeComponent::CEnemyLifeComponent() : m_sDropEnergyBone("DC_Root") {}

CEnemyLifeComponent::~CEnemyLifeComponent() = default;

CEnemyLifeComponent* CEnemyLifeComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CEnemyLifeComponent*>(pComponent) : nullptr;
}

CEnemyLifeComponent* CEnemyLifeComponent::Of(const CEntity* pEntity) {
    // Reads the entity's cached life slot instead of searching by name; From then rejects a life
    // that is not an enemy's.
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_LIFE)) : nullptr;
}

bool CEnemyLifeComponent::BindSiblings() {
    // Only the base decides the result, so an enemy lacking any of the five siblings below still
    // binds successfully.
    const bool bResult = CCharacterLifeComponent::BindSiblings();
    Rebind(m_AIAttack, *m_pOwner, "ATTACK");
    Rebind(m_Navigation, *m_pOwner, "AINAVIGATION");
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER");
    Rebind(m_Faction, *m_pOwner, "FACTION");
    Rebind(m_Target, *m_pOwner, "TARGETCOMP");
    return bResult;
}

CModelUpdaterComponent* CEnemyLifeComponent::GetModelUpdater() const {
    CTypedObject* pUpdater = m_ModelUpdater.Get();
    return CTypedObject::IsA(pUpdater, CModelUpdaterComponent::GetStaticType())
               ? static_cast<CModelUpdaterComponent*>(pUpdater)
               : nullptr;
}

CTypedObject* CEnemyLifeComponent::GetDefinition() const {
    // The definition is reached through the AI component, so an enemy without one has none;
    // callers must expect null.
    CComponent* pAI = GetAI();
    const CAIComponent* pAIComponent = CAIComponent::From(pAI);
    return pAIComponent != nullptr ? pAIComponent->GetEnemyDefinition() : nullptr;
}

CEntity* CEnemyLifeComponent::GetCurrentTarget() const {
    // Once a target component exists its answer is final, even when it is null. The player is the
    // fallback only without that component, and an owner that is itself the player gets null
    // instead of targeting itself.
    if (const CTargetComponent* pTarget = CTargetComponent::From(GetTarget())) return pTarget->GetTarget();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    return pPlayer != m_pOwner ? pPlayer : nullptr;
}

// ---- Set-up

void CEnemyLifeComponent::InitFromDefinition(bool bWithoutCrazy) {
    CComponent* pAI = GetAI();
    const CTypedObject* pDefinition = GetDefinition();
    (void)pAI;
    // A definition that does not supply the life leaves everything as it was, energy drops
    // included.
    if (pDefinition == nullptr || !static_cast<const CEnemyDefinition*>(pDefinition)->m_bLifeFromDefinition) return;
    m_iLifeState = E_LIFE_ALIVE;
    const float fLife = pDefinition->GetFloatByName("m_fLife", 0.0f);
    m_fMaxLife = m_fCurrentLife = fLife;
    if (bWithoutCrazy) {
        SetCrazyValues(0.0f, 0.0f, 0.0f);
        // The crazy share is taken off the total: with a life of 100 and a crazy life of 20 the
        // enemy starts at 80 of 80, while the other branch starts it at 100 of 100.
        m_fMaxLife = m_fCurrentLife = fLife - pDefinition->GetFloatByName("m_fCrazyLife", 0.0f);
    } else {
        SetCrazyValues(pDefinition->GetFloatByName("m_fCrazyLife", -1.0f),
                       pDefinition->GetFloatByName("m_fCrazyLifeRecovery", -1.0f),
                       pDefinition->GetFloatByName("m_fCrazyTime", 0.0f));
    }
    m_iEnergyDropCount = pDefinition->GetIntByName("m_iEnergyNumDrops");
    // A pooled enemy reads its definition again: the list is rebuilt, not grown.
    m_EnergyDrops.Clear();
    // m_iEnergyNum is the amount of a single drop, split once and repeated: a count of 3 gives
    // three equal entries, and a count of 0 or less leaves the list empty.
    const SEnergyDropConfig entry = SplitOrbs(pDefinition->GetIntByName("m_iEnergyNum"));
    for (int32_t i = 0; i < m_iEnergyDropCount; ++i) m_EnergyDrops.PushBack(entry);
}

void CEnemyLifeComponent::PreBeginPlay() {
    // The inventory comes first, so where both set a value, the definition's is the one that
    // stays.
    InitFromInventory();
    InitFromDefinition(false);
}

void CEnemyLifeComponent::Reset() {
    CLifeComponent::Reset();
    m_sCrazyCondition = "";
    // Runs after the base reset, so life taken from the definition replaces what the base put
    // there.
    InitFromDefinition(false);
    m_iDropEnergyOverride = -1;
    m_bIgnoreCrazyProbability = false;
    m_bIgnoreCrazyConditions = false;
    m_bCanDropPX = true;
}

void CEnemyLifeComponent::OnReturnToPool() {
    CGameManager& manager = CGameManager::Get();
    // Keeps the manager from holding on to an enemy that has gone back to the pool; a pending
    // enemy other than this one is left alone.
    if (m_pOwner != nullptr && manager.GetPendingFinishEnemy() == m_pOwner)
        manager.SetPendingFinishEnemy(nullptr, true);
}

// ---- Messages and events

int32_t CEnemyLifeComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    if (Is(message, "SetCrazyParams")) {
        ReadTexts(params, m_asCrazy, E_CRAZY_COUNT);
        m_bCrazyGiven = true;
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetHitUpParams")) {
        ReadTexts(params, m_asHitUp, E_HITUP_COUNT);
        m_bHitUpGiven = true;
        return E_MESSAGE_HANDLED;
    }
    // Accepted without reading its texts, because the drops come from the definition; returning
    // handled keeps it from reaching the base.
    if (Is(message, "SetDropEnergyParams")) return E_MESSAGE_HANDLED;
    if (Is(message, "SetImpactDownParams")) {
        ReadTexts(params, m_asImpactDown, E_SET_COUNT);
        m_bImpactDownGiven = true;
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetImpactBackParams")) {
        ReadTexts(params, m_asImpactBack, E_SET_COUNT);
        m_bImpactBackGiven = true;
        return E_MESSAGE_HANDLED;
    }
    // The answer overwrites the message's own parameters from the start. The same name sent in
    // another direction is no query and falls through to the base.
    if (Is(message, "IsNearbyFloorPlain") && message.m_uDirection == E_MESSAGE_QUERY) {
        const bool bPlain = IsNearbyFloorPlain();
        params.Seek(0, 0);
        params.WriteFormat("b", bPlain ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    return CCharacterLifeComponent::OnMessage(message);
}

void CEnemyLifeComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // The base sees every callback first, including the ids handled below.
    CCharacterLifeComponent::OnCallback(iCallbackId, params);
    if (iCallbackId == kDropFirstEvent) {
        CRntString sNode("DC_Root");
        params.GetString(CRntString("Node"), sNode, false);
        const bool bAutoRecover = energy_pickup::IsAutoRecoverEnergy();
        // No energy is released without a target or while energy recovers by itself. The list is
        // tested as well as the count because the head is dereferenced next.
        if (GetCurrentTarget() != nullptr && !bAutoRecover && m_iEnergyDropCount > 0 && !m_EnergyDrops.IsEmpty()) {
            const SEnergyDropConfig& first = m_EnergyDrops.GetHead()->m_value;
            DropEnergy(first.m_iSmall, first.m_iBig, sNode.CStr());
        }
        return;
    }
    if (iCallbackId != kDropEvent && iCallbackId != kDropConditionEvent) return;
    // Only this id depends on a condition; once it holds, both ids share the code below and take
    // their amounts from the event, not from the definition.
    if (iCallbackId == kDropConditionEvent && !EvaluatePropsCondition(params, m_pOwner)) return;
    int32_t iSmall = 0;
    int32_t iBig = 0;
    CRntString sNode("DC_Root");
    params.GetInt(CRntString("Num Small Drops"), iSmall, false);
    params.GetInt(CRntString("Num Big Drops"), iBig, false);
    params.GetString(CRntString("Node"), sNode, false);
    DropEnergy(iSmall, iBig, sNode.CStr());
}

// ---- Life operations

void CEnemyLifeComponent::LeaveTeam() {
    // The enemy is listed in three places: as a member, as a combatant and in the attack slots.
    // Leaving one of them out would keep a dead enemy counted there.
    CTeamManager* pTeams = CTeamManager::GetInstance();
    pTeams->RemoveMember(m_pOwner);
    pTeams->RemoveCombatant(m_pOwner);
    pTeams->RemoveFromAttackSlots(m_pOwner);
}

void CEnemyLifeComponent::Kill(bool bPlayDeathAnimation, bool bCreditPlayer) {
    // The base kill runs while the enemy is still in its team; it is taken out only afterwards.
    CCharacterLifeComponent::Kill(bPlayDeathAnimation, bCreditPlayer);
    LeaveTeam();
}

bool CEnemyLifeComponent::Revive(float fFraction, bool bPlayDefaultAction) {
    const bool bHealed = CCharacterLifeComponent::Revive(fFraction, bPlayDefaultAction);
    const CTypedObject* pDefinition = GetDefinition();
    // An enemy without a definition joins by default; one with a definition follows its flag.
    const bool bJoins = pDefinition == nullptr || static_cast<const CEnemyDefinition*>(pDefinition)->m_bJoinsTeam;
    // Without healing there is no joining, so a Revive at full life does not add the enemy.
    // Attackers are distributed after the addition so that the newcomer is taken into account.
    if (bHealed && bJoins) {
        CTeamManager* pTeams = CTeamManager::GetInstance();
        pTeams->AddMember(m_pOwner);
        pTeams->DistributeAttackers();
    }
    return bHealed;
}

void CEnemyLifeComponent::RotateToAttacker(CEntity* pAttacker) {
    CCharacterLifeComponent::RotateToAttacker(pAttacker);
    // The AI navigation walks by the movement's direction: it turns when it points away.
    CComponent* pNav = GetNavigation();
    CMovementComponent* pMovement = GetMovement();
    if (pNav == nullptr || pMovement == nullptr || pAttacker == nullptr)
        return;  // a component the class does not give, or no attacker
    const CVector3D& vMove = pMovement->GetMoveDirection();
    const float fToAttacker = pAttacker->GetPosition().x - m_pOwner->GetPosition().x;
    // A negative product means the enemy moves away from the attacker. Moving with x 1 from
    // position 5 and hit from position 2 gives 1 × -3, so x becomes -1. Only x is turned, and an x
    // of 0 or an attacker at the same x changes nothing.
    if (vMove.x * fToAttacker < 0.0f) pMovement->SetMoveDirection(CVector3D(-vMove.x, vMove.y, vMove.z));
}

void CEnemyLifeComponent::Recover(bool bPlayDefaultAction) {
    // Changes the state only; no life is added here.
    SetLifeState(E_LIFE_ALIVE, nullptr);
    if (!bPlayDefaultAction) return;
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
}

void CEnemyLifeComponent::ResetLifeState(bool bToReset) {
    if (bToReset) {
        // A second request while already in reset must not save the reset state as the earlier
        // one, or leaving would lead straight back into it.
        if (m_iLifeState != E_LIFE_RESET) m_iStateBeforeReset = m_iLifeState;
        SetLifeState(E_LIFE_RESET, nullptr);
        return;
    }
    // On leaving, the current life outranks the saved state: an enemy whose life is gone becomes
    // dead whatever it was before.
    if (m_fCurrentLife <= 0.0f) {
        SetLifeState(E_LIFE_DEAD, nullptr);
    } else if (!HasDeadAnimations() && m_fCurrentLife <= 1.0f) {
        // Applies to an enemy that never received "SetDeadParams": at a life of 0.5 it goes crazy,
        // while one with death animations returns to its saved state.
        SetLifeState(E_LIFE_CRAZY, nullptr);
    } else if (m_iLifeState == E_LIFE_RESET) {
        // Reached only when the enemy really is in reset; otherwise a call to leave changes
        // nothing here.
        SetLifeState(m_iStateBeforeReset, nullptr);
    }
}

void CEnemyLifeComponent::SetProtectedEffect(bool bOn) {
    CFXComponent* pEffects = GetEffects();
    // Without effects there is nothing to show.
    if (pEffects == nullptr) return;
    if (!bOn) {
        if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(kProtectedEffectName)) {
            pEffects->StopEffect(pEffect);
        }
        return;
    }
    // Switching on twice must not attach a second effect, since only one can be found again under
    // the name.
    if (pEffects->FindEffect(kProtectedEffectName) != nullptr) return;
    engine::items::effect::IEffect* pEffect =
        CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), kProtectedEffect, false);
    if (pEffect == nullptr) return;  // reported by the pools
    pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
    // The name is what lets a later call find the effect, both to switch it off and to see that it
    // is already showing.
    pEffects->SetNamedEffect(kProtectedEffectName, pEffect);
}

void CEnemyLifeComponent::PlayBlockedImpact(SDamageInfo& info, bool /*bEnergyDropped*/) {
    CAnimationComponent* pAnimation = GetAnimation();
    CReactionComponent* pReaction = GetReactionComponent();
    // The impact is shown only when the animation and the reaction component agree: the current
    // action's name must contain "block" and the reaction must be blocking.
    if (pAnimation == nullptr || pReaction == nullptr || !pAnimation->CurrentActionNameContains("block")) return;
    if (!pReaction->IsBlocking()) return;
    // An animation carried by the hit takes precedence over the class's own. It is entered by way
    // of the default loop, so it follows a change of action even if it was already the current
    // one.
    if (!info.m_sBlockAnimation.IsEmpty()) {
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
        pAnimation->SetAction(info.m_sBlockAnimation, true, false, true);
        return;
    }
    const CMovementComponent* pMovement = GetMovement();
    const bool bInAir = pMovement != nullptr && pMovement->IsAirborne();
    const CRntString& sImpact = GetImpactAnimation(bInAir ? E_IMPACT_BLOCK_AIR : E_IMPACT_BLOCK_FLOOR);
    if (sImpact.IsEmpty()) return;
    // The detour through the default loop is needed only when the same impact is still the current
    // action, as with two blocked hits in quick succession.
    if (pAnimation->IsCurrentAction(sImpact)) pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    pAnimation->SetAction(sImpact, true, false, true);
}

// ---- Update

bool CEnemyLifeComponent::IsBeingGrabbed() const {
    const CComponent* pGrab = m_pOwner->GetComponentByName("GRAB");
    // Having the component is not enough: the enemy counts as grabbed only while it is enabled.
    return pGrab != nullptr && pGrab->IsEnabled();
}

void CEnemyLifeComponent::Update(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CCharacterLifeComponent::Update(fElapsed);
    if (m_pOwner->GetCharClass() == nullptr) {
        // Losing the character class kills the enemy without credit to the player and removes it
        // after a delay. The test keeps a dead enemy from being killed again on the following
        // updates, and without a class neither timer below runs.
        if (m_iLifeState != E_LIFE_DEAD) {
            Kill(true, false);
            m_pOwner->DestroyIn(kLostClassDestroyDelay);
        }
        return;
    }
    // An elapsed time below 0 means the crazy timer is stopped; the state can then last without
    // running out here.
    if (m_iLifeState == E_LIFE_CRAZY && m_fCrazyElapsed >= 0.0f) {
        m_fCrazyElapsed += fElapsed;
        if (IsBeingGrabbed()) {
            // A grab stops the timer for good, not just for its duration: later updates fail the
            // test for 0 or more until something sets the time again.
            m_fCrazyElapsed = -1.0f;
        } else if (m_fCrazyElapsed >= m_fCrazyTime) {
            CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
            const CInputComponent* pInput = CInputComponent::Of(pPlayer);
            if (pInput != nullptr && !pInput->IsEnabled()) {
                // While the player's input is disabled the end is put off: with a crazy time of 8
                // the elapsed time goes back to 6, and the question comes up again 2 seconds
                // later. Without a player or an input the state ends at once.
                m_fCrazyElapsed = m_fCrazyTime - kCrazyExtension;
            } else {
                EndCrazy(true, true);
            }
        }
    }
    // Comes last because a tick is a full hit and may change the life state the code above relies
    // on.
    UpdateDamageOverTime(fElapsed);
}

// ---- Damage over time

void CEnemyLifeComponent::StartDamageOverTime(const SDamageInfo& info) {
    // Ticks of 0 or less give no period: no damage over time.
    if (!(info.m_fDotDuration > 0.0f) || info.m_iDotTicks <= 0) return;
    CFXComponent* pEffects = GetEffects();
    // New damage over time replaces what is running instead of adding to it, so the old effect is
    // stopped before the values are overwritten.
    if (!m_sDotEffect.IsEmpty() && pEffects != nullptr) {
        if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(m_sDotEffect.CStr()))
            pEffects->StopEffect(pEffect);
    }
    m_fDotRemaining = info.m_fDotDuration;
    // A duration of 6 with 3 ticks gives a period of 2. The early return above guarantees at least
    // one tick, so this cannot divide by zero.
    m_fDotPeriod = info.m_fDotDuration / float(info.m_iDotTicks);
    m_fDotTickDamage = info.m_fDotTickDamage;
    // Set even when no effect follows: only fire shows the loop, while other types still tick. A
    // later search for this name can therefore find nothing, which is why each result is tested.
    m_sDotEffect = kDotEffectName;
    if (info.m_iDamageType != SDamageInfo::E_DAMAGE_FIRE || pEffects == nullptr)
        return;  // a component the class does not give
    engine::items::effect::IEffect* pEffect =
        CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), kFireLoopEffect, false);
    if (pEffect == nullptr) return;  // reported by the pools
    pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
    pEffects->SetNamedEffect(kDotEffectName, pEffect);
}

void CEnemyLifeComponent::UpdateDamageOverTime(float fElapsed) {
    // Written as a negation so that a time that is not a number is rejected too. It also ensures
    // that the period is set before the divisions below.
    if (!(m_fDotRemaining > 0.0f)) return;
    // A tick each time the remaining time passes a multiple of the period, counted from above:
    // the marks are 1 x period after the start, 2 x period, ... and the end.
    const float fBefore = std::ceil(m_fDotRemaining / m_fDotPeriod);
    m_fDotRemaining -= fElapsed;
    // With a period of 2, going from 4.05 to 3.95 left changes the rounded count from 3 to 2,
    // which is a tick; going from 3.95 to 3.85 keeps it at 2. The end counts as 0, so the last
    // stretch, rounded up to 1, still gives its tick.
    const float fAfter = m_fDotRemaining > 0.0f ? std::ceil(m_fDotRemaining / m_fDotPeriod) : 0.0f;
    // One update deals at most one tick, however many marks it passes.
    if (fAfter < fBefore) {
        SDamageInfo tick;
        tick.m_fDamage = m_fDotTickDamage;
        // Strength 0 together with no reaction lets the tick take life without interrupting what
        // the enemy is doing.
        tick.m_iStrength = 0;
        tick.m_bUnbreakable = true;
        tick.m_bNoReaction = true;
        // The call is virtual, so a derived class's treatment of hits applies to ticks as well.
        ReceiveHit(tick);
    }
    // Checked after the hit, so the final tick is dealt before the values are cleared.
    if (m_fDotRemaining <= 0.0f) EndDamageOverTime();
}

// May be called again when nothing runs: the name is then empty, no effect is searched for, and
// the same idle values are written.
void CEnemyLifeComponent::EndDamageOverTime() {
    CFXComponent* pEffects = GetEffects();
    if (!m_sDotEffect.IsEmpty() && pEffects != nullptr) {
        if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(m_sDotEffect.CStr()))
            pEffects->DestroyEffect(pEffect);
    }
    m_sDotEffect = "";
    // A remaining time below 0 is what keeps UpdateDamageOverTime idle, so the period of -1 is
    // never used as a divisor.
    m_fDotRemaining = -1.0f;
    m_fDotPeriod = -1.0f;
    m_fDotTickDamage = 0.0f;
}
