// CAIAttackComponent: launching and closing attacks, failures, rage and the countdowns.
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"

#include "base/file/RntFile.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/combat/enemy/AIVarenAttackComponent.h"
#include "game/components/combat/enemy/FloorShockWaveComponent.h"
#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/services/WorldServices.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace attack_keys;

// Runs an enemy's attacks on top of the thrower attack. LaunchAttack starts the animation and
// records the definition in m_pCurrentAttack, Update ticks that definition, and ClearAttackState
// closes it. Animation events reach OnCallback, which passes them to the matching launcher, while
// UpdateBumpDamage weighs the contact flags against the bump track of the current action. Hard
// failures start a recovery countdown that Update runs down beside the rage time, and
// ApplyDamageTo raises the damage while rage lasts.
DEFINE_TYPE(CAIAttackComponent) {}

// Classes created only by name (the wave's class names one), referenced here so that the
// program links them.
extern const CType* const g_apEnemyAttackTypes[];
// The extern declaration gives this const array external linkage. Without it the array would be
// internal to this unit and, being unused here, could be dropped along with the references it
// exists for.
const CType* const g_apEnemyAttackTypes[] = {
    CShockWaveComponent::GetStaticType(), CFloorShockWaveComponent::GetStaticType(),
    CAIVarenAttackComponent::GetStaticType(), CAISuccubusAttack::GetStaticType()};

namespace {

bool HasData(base::file::CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// The game manager's player, or null.
const CEntity* Player() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetPlayer() : nullptr;
}

const CRntString kBumpTrack("Damage On Bump");
const CRntString kBerserker("berserker");
constexpr const char* kBerserkerEffect = "system/fx/generic/berserker_ragdoll.bcptl";

// Calls the attack's script function ("ss": owner, attack) when it is named.
void CallAttackFunction(const CRntString& sFunction, const CEntity& owner, const CAttackDefinition& attack) {
    if (!sFunction.IsEmpty()) CallLuaFunction(sFunction.CStr(), "ss", owner.GetName().CStr(), attack.m_sName.CStr());
}

}  // namespace

CAIAttackComponent* CAIAttackComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentOfClass(CRntString("ATTACK"), "CAIAttackComponent"))
                              : nullptr;
}

void CAIAttackComponent::Update(float fElapsed) {
    CThrowerAttackComponent::Update(fElapsed);
    if (m_fRageTime > 0.0f) {
        m_fRageTime -= fElapsed;
        // Reached on the frame that takes the time below 0: with 0.01 left, a frame of 0.03 gives
        // -0.02, which is set to 0 and ends the rage, and from then on the outer test fails.
        if (m_fRageTime < 0.0f) {
            m_fRageTime = 0.0f;
            m_bRaging = false;
            SetBerserkerEffect(false);
        }
    }
    // Unlike the rage time, these two are not set back to 0: 0.01 left and a frame of 0.03 leave
    // -0.02. Test them for being above 0, not for being equal to it.
    if (m_fFailRecoveryCountdown > 0.0f) m_fFailRecoveryCountdown -= fElapsed;
    if (m_fAttackCountdown > 0.0f) m_fAttackCountdown -= fElapsed;
    if (GetAnimation() != nullptr) UpdateBumpDamage();
    if (m_pCurrentAttack != nullptr) m_pCurrentAttack->Update(fElapsed, m_pOwner);
    // A bump counts for one frame. It is cleared after UpdateBumpDamage has read it, so this line
    // must stay behind that call.
    m_bBumped = false;
}

void CAIAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    // The base sees every event first; an id without a case below needs nothing more from this
    // class.
    CThrowerAttackComponent::OnCallback(iCallbackId, params);
    switch (iCallbackId) {
        case kEventRememberPlayer: {
            const CEntity* pPlayer = Player();
            m_vRememberedPosition = pPlayer != nullptr ? pPlayer->GetPosition() : base::math::CVector3D();
            break;
        }
        case kEventSlowFallJump: PlaySlowFallJump(); break;
        case kEventShockWave: LaunchShockWave(params); break;
        case kEventSlime: LaunchSlime(params); break;
        case kEventHarpyArrow: LaunchHarpyArrow(params); break;
        case kEventGargoyleFireball: LaunchGargoyleFireball(params); break;
        case kEventHarpyWave: LaunchHarpyWave(params); break;
        case kEventVampireBlood: LaunchVampireBlood(params); break;
        case kEventReaverLarva: LaunchReaverLarva(params); break;
        case kEventFurryScaven: LaunchFurryScaven(params); break;
        case kEventAbyssalDagger: LaunchAbyssal(params, true); break;
        case kEventAbyssalAcid: LaunchAbyssal(params, false); break;
        default: break;
    }
}

void CAIAttackComponent::PlaySlowFallJump() {
    const CEntity* pPlayer = Player();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (pPlayer == nullptr || pAnimation == nullptr) return;  // no player, or a component the class does not give
    const float fDx = pPlayer->GetPosition().x - m_pOwner->GetPosition().x;
    const char* szJump = "slowfalljumpfront";
    // Only the signed x distance counts. The far limit is tested before the near one on each side,
    // because a far distance passes the near test too; a distance within the near limit on both
    // sides keeps the front jump.
    if (fDx < -kJumpFar) szJump = "slowfalljumpleftfar";
    else if (fDx < -kJumpNear) szJump = "slowfalljumpleft";
    else if (fDx > kJumpFar) szJump = "slowfalljumprightfar";
    else if (fDx > kJumpNear) szJump = "slowfalljumpright";
    pAnimation->SetAction(CRntString(szJump), true, false, true);
}

int32_t CAIAttackComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_SET && message.m_sName == "SetAttackFailParams") {
        base::file::CRntFile& params = message.m_Parameters;
        // Rewound first, so that the reading does not depend on where the cursor was left.
        params.Seek(0, 0);
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        // Each field is read only while data remains, so a short message changes the leading
        // values and keeps the old ones for the rest.
        if (HasData(params) && params.ReadFormat("s", acText) != 0) m_sFailAnimation = acText;
        if (HasData(params) && params.ReadFormat("s", acText) != 0) m_sHardFailAnimation = acText;
        if (HasData(params)) params.ReadFormat("f", &m_fFailRecoveryTime);
        return E_MESSAGE_HANDLED;
    }
    return CThrowerAttackComponent::OnMessage(message);
}

// Returns true when something was started. An attack without an animation consists of its script
// function alone: the function is called but m_pCurrentAttack is not set, so this attack gets no
// Update, no OnFinished and no end function. With neither an animation nor a function nothing
// starts.
bool CAIAttackComponent::LaunchAttack(CAttackDefinition* pAttack, bool bForce) {
    if (pAttack == nullptr) return false;  // the class may not give the entity this component
    const CRntString* pAnimation = pAttack->GetAnimation(m_pOwner);
    if (pAnimation == nullptr || pAnimation->IsEmpty()) {
        if (pAttack->GetLaunchFunction().IsEmpty()) return false;
        CallAttackFunction(pAttack->GetLaunchFunction(), *m_pOwner, *pAttack);
        return true;
    }
    if (!PlayAttackAnimation(*pAnimation, bForce, false)) return false;
    // Set only once the animation has been accepted, and before OnLaunched and the script function
    // run, so that both find this attack as the current one.
    m_pCurrentAttack = pAttack;
    pAttack->OnLaunched(m_pOwner);
    CallAttackFunction(pAttack->GetLaunchFunction(), *m_pOwner, *pAttack);
    return true;
}

// Looks the attack up by its animation through the AI component's enemy definition. The launch is
// not forced, so false can mean a refused animation as well as no AI component, no definition or
// no matching attack.
bool CAIAttackComponent::LaunchAttackForAnimation(const CRntString& sAnimation) {
    const CAIComponent* pAI = CAIComponent::Of(m_pOwner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    CAttackDefinition* pAttack = pDefinition != nullptr ? pDefinition->FindAttackByAnimation(sAnimation) : nullptr;
    return pAttack != nullptr && LaunchAttack(pAttack, false);
}

void CAIAttackComponent::ClearAttackState() {
    CThrowerAttackComponent::ClearAttackState();
    // The local copy keeps the definition at hand once the member is cleared. A nested call made
    // from OnFinished or the end function then returns at the null test, so the attack is not
    // closed twice.
    CAttackDefinition* pAttack = m_pCurrentAttack;
    if (pAttack == nullptr) return;  // the class may not give the entity this component
    m_pCurrentAttack = nullptr;      // cleared first: the attack's own end sees no current attack
    pAttack->OnFinished(m_pOwner);
    CallAttackFunction(pAttack->GetEndFunction(), *m_pOwner, *pAttack);
}

void CAIAttackComponent::ClearHitLists() {
    CThrowerAttackComponent::ClearHitLists();
    m_BumpVolume.m_HitList.Clear();
    // Forgetting the event as well makes UpdateBumpDamage treat a range still running as a new
    // one, so the same range can hit the same target again.
    m_BumpVolume.m_pCurrentEvent = nullptr;
    m_BumpVolume.m_pProps = nullptr;
}

void CAIAttackComponent::EndAttack() {
    // Asked before the base call, so that the answer cannot depend on what ending the attack
    // changes. A kept attack does not tell the AI state that it ended.
    const bool bKept = IsKeepAttack();
    CThrowerAttackComponent::EndAttack();
    if (bKept) return;
    // The attack orders hear of the end through the team manager's withdrawal.
    if (CAIComponent* pAI = CAIComponent::Of(m_pOwner)) {
        if (CAIState* pState = pAI->GetCurrentState()) pState->OnAttackEnded();
    }
}

// A soft failure only plays its animation. A hard one also starts the recovery countdown, raises
// the count that GetTimeSinceAttackBlocked relies on, and may drop energy.
void CAIAttackComponent::OnAttackFailed(bool bHard) {
    const CCharClass* pClass = m_pOwner->GetCharClass();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (pClass == nullptr) return;  // an entity may have no class
    // Inside such a range the failure is ignored altogether: no animation, no recovery, no count
    // and no energy.
    if (pAnimation != nullptr &&
        pClass->GetTrackRange(pAnimation->GetCurrentActionName(), CRntString("Ignore Attack Fail"),
                              pAnimation->GetCurrentFrame()) != nullptr)
        return;
    const CRntString& sAction = bHard ? m_sHardFailAnimation : m_sFailAnimation;
    if (bHard) {
        m_fFailRecoveryCountdown = m_fFailRecoveryTime;
        ++m_iFailedAttacks;
    }
    // An action that is unnamed or that the entity lacks is skipped, but the recovery of a hard
    // failure has already begun and still runs.
    if (!sAction.IsEmpty() && pAnimation != nullptr && pAnimation->HasAction(sAction))
        pAnimation->SetAction(sAction, true, false, true);
    if (!bHard) return;
    // The static_cast checks nothing itself, so the type test must come first; a life component of
    // another class drops no energy.
    CEnemyLifeComponent* pLife = CTypedObject::IsA(CLifeComponent::Of(m_pOwner), CEnemyLifeComponent::GetStaticType())
                                     ? static_cast<CEnemyLifeComponent*>(CLifeComponent::Of(m_pOwner))
                                     : nullptr;
    if (pLife == nullptr || pLife->IsDead()) return;
    const CAIComponent* pAI = CAIComponent::Of(m_pOwner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    // Without a definition the energy drops. With one, the first flag is needed everywhere and the
    // second also during a boss rush: true and false together drop energy in normal play but not
    // in the rush.
    const bool bAllowed =
        pDefinition == nullptr || (pDefinition->m_bDropEnergyOnSyncBlock &&
                                   (!CBossRush::IsRunning() || pDefinition->m_bDropEnergyOnSyncBlockBossRush));
    if (bAllowed) pLife->DropEnergy(2, 0, "DC_Root");
}

void CAIAttackComponent::OnWallHit(CScenarioPoly* pObstacle) {
    // Set on every call, even without an obstacle, for UpdateBumpDamage to read; only the break
    // action needs an obstacle.
    m_bWallHit = true;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    const CRntString sBreak("breakhazard");
    // The polygons carry no ignore flag yet: every given wall breaks.
    if (pObstacle != nullptr && pAnimation != nullptr && pAnimation->HasAction(sBreak))
        pAnimation->SetAction(sBreak, false, false, true);
}

int32_t CAIAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    // The damage is doubled in the caller's own info, so 10 reaches the base as 20 and is still 20
    // after the call. Fill a fresh info for each target, since one passed again during rage would
    // go on to 40.
    if (m_fRageTime > 0.0f && m_bRaging) info.m_fDamage *= 2.0f;
    const int32_t iResult = CThrowerAttackComponent::ApplyDamageTo(pTarget, info, state);
    // A landed hit tells the AI component.
    if (iResult == 1) {
        if (CAIComponent* pAI = CAIComponent::Of(m_pOwner)) pAI->OnAttackImpacted(GetCurrentAttack());
    }
    return iResult;
}

// False, with fSeconds untouched, until a hard failure has been counted. After one, a recovery
// time of 2.0 with 1.5 left on the countdown gives 0.5 seconds. Once the countdown has run out the
// result stops growing, so an old block reads as roughly the recovery time.
bool CAIAttackComponent::GetTimeSinceAttackBlocked(float& fSeconds) const {
    if (m_iFailedAttacks == 0) return false;
    fSeconds = m_fFailRecoveryTime - m_fFailRecoveryCountdown;
    return true;
}

// Only the wave kept by LaunchShockWave is considered, so one launched with "Store Reference" off
// is not found here.
CEntity* CAIAttackComponent::GetShockWaveEndingOnImpact() const {
    const CShockWaveComponent* pWave = CShockWaveComponent::Of(m_LastShockWave.Get());
    return pWave != nullptr && pWave->GetInfo().m_bDeleteOnImpact ? pWave->GetOwner() : nullptr;
}

// ---- Berserker effect and allies

void CAIAttackComponent::SetBerserkerEffect(bool bOn) {
    CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    if (pEffects == nullptr || GetModelUpdater() == nullptr)
        return;  // the class may not give the entity this component
    engine::items::effect::IEffect* pEffect = pEffects->FindEffect(kBerserker.CStr());
    if (!bOn) {
        if (pEffect != nullptr) pEffects->StopEffect(pEffect);
        return;
    }
    // An effect already running is left alone, so switching on repeatedly does not stack copies.
    if (pEffect != nullptr) return;
    pEffect = CFXComponent::LoadRagdollEffect(CFXPoolManager::GetInstance(), kBerserkerEffect, false);
    if (pEffect == nullptr) return;  // reported by the pools
    pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
    // Registers the effect under the name that FindEffect looks for. Without this, switching off
    // would find nothing to stop and the next switching on would attach another copy.
    pEffects->SetNamedEffect(kBerserker.CStr(), pEffect);
}

CEntity* CAIAttackComponent::SpawnAlly(const CVector3D& vOffset) {
    const CRntString sClass = CGameManager::Get().GetRandomSpawneableCharClass();
    if (sClass.IsEmpty()) return nullptr;
    // The ally is created before its place is known, because the tests below need its height,
    // radius and movement. Each later failure must therefore destroy it.
    CEntity* pAlly = CCharClassManager::GetInstance()->CreateEntity(sClass, sClass, true, true, false, false);
    if (pAlly == nullptr) return nullptr;  // the class is not loaded
    const CVector3D vAttacker = m_pOwner->GetPosition();
    CVector3D vSpot = vAttacker + vOffset;
    // Raised so that the search for the floor starts above the ground: a height of 1.8 and a
    // radius of 0.4 lift the spot by 2.2. If no floor is found within reach, or the ally has no
    // movement component, the raised spot is used as it is.
    vSpot.y += pAlly->GetHeight() + pAlly->GetRadius();
    if (CMovementComponent* pMovement = CMovementComponent::From(pAlly->GetCachedComponent(E_CACHED_MOVEMENT))) {
        bool bFound = false;
        CVector3D vFloor;
        pMovement->ProjectToFloor(vFloor, vSpot, kAllyFloorReach, bFound);
        if (bFound) vSpot = vFloor;
    }
    // The path is tested from the attacker, so an offset that leads through a wall yields no ally
    // on the other side; a spot taken by another entity is refused too.
    if (!IsScenarioPathClear(vAttacker, vSpot, *pAlly, nullptr) || IsCollidingWithAnyEntity(*pAlly, vSpot)) {
        pAlly->Destroy();
        return nullptr;
    }
    pAlly->SetPosition(false, vSpot);
    // The ally takes over the attacker's spawn point, and the group of that point adopts it. An
    // attacker without a spawn point leaves the ally without either.
    if (!m_pOwner->GetSpawnPointId().IsEmpty()) {
        pAlly->SetSpawnPointId(m_pOwner->GetSpawnPointId());
        if (CSpawnGroupComponent* pGroup = CSpawnPointComponent::FindGroupOfSpawnPoint(m_pOwner->GetSpawnPointId()))
            pGroup->AdoptEntity(pAlly);
    }
    return pAlly;
}

// ---- Bump volume

bool CAIAttackComponent::PlayBumpOutcome(CProps& props, const CRntString& sAction, const char* szFrameKey) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return false;  // the class may not give the entity this component
    if (!sAction.IsEmpty()) {
        pAnimation->SetAction(sAction, true, false, true);
        return true;
    }
    const int32_t iFrame = ReadInt(props, CRntString(szFrameKey), -1);
    if (iFrame < 0) return false;
    pAnimation->JumpToTime(float(iFrame) / 30.0f);
    return true;
}

// Handles one kind of contact per frame, in the order bump, wall, other entity. A bump takes
// precedence even when it ends without an outcome, so a wall touched in the same frame is not
// looked at.
void CAIAttackComponent::UpdateBumpDamage() {
    CAnimationComponent* pAnimation = GetAnimation();
    const CFactionComponent* pFaction = GetFaction();
    const CCharClass* pClass = m_pOwner->GetCharClass();
    if (pAnimation == nullptr || GetModelUpdater() == nullptr || pFaction == nullptr || pClass == nullptr)
        return;  // a component the class does not give, or no class
    CTrackRange* pRange =
        pClass->GetTrackRange(pAnimation->GetCurrentActionName(), kBumpTrack, pAnimation->GetCurrentFrame());
    // Ranges are compared by address, so entering, leaving or changing one empties the hit list.
    // The result is reset to "NONE" only on entering, which keeps the last outcome readable after
    // the range has ended.
    if (pRange != m_BumpVolume.m_pCurrentEvent) {
        if (pRange != nullptr) m_sBumpResult = "NONE";
        m_BumpVolume.m_pCurrentEvent = pRange;
        m_BumpVolume.m_pProps = pRange != nullptr ? pRange->m_pValues : nullptr;
        m_BumpVolume.m_HitList.Clear();
        m_BumpVolume.ForgetSample();
    }
    if (pRange == nullptr || pRange->m_pValues == nullptr) return;  // the action may carry no such key
    CProps& props = *pRange->m_pValues;
    if (m_bBumped) {
        const SDamageParams params = ParseDamageParams(props);
        // A negative damage stops here, before any hit or outcome.
        if (params.m_fDamage < 0.0f) return;
        CEntity* pTarget = m_pOwner->GetCurrentTarget();
        const CFactionComponent* pTargetFaction = CFactionComponent::Of(pTarget);
        // Factions are compared as bits: a target value of 4 against a hostile mask of 6 leaves 4
        // and can be hit, while a mask of 3 leaves 0 and ends the step. The hit list limits a
        // target to one taken hit per range.
        if (pTargetFaction == nullptr ||
            (pTargetFaction->GetFactionValue() & CFactionComponent::GetHostileFactionMask(pFaction)) == 0 ||
            m_BumpVolume.HasHit(pTarget->GetName()) || CLifeComponent::Of(pTarget) == nullptr)
            return;
        SDamageInfo info;
        FillDamageInfo(info, false, params);
        info.m_pAttacker = m_pOwner;
        info.m_sImpactAnimation = ReadText(props, kAnimImpact);
        info.m_sBlockAnimation = ReadText(props, kAnimBlock);
        // Copied before the damage, so the name can still be listed if the hit does away with the
        // target.
        const CRntString sTargetName = pTarget->GetName();
        // Only a taken hit is listed, so after any other result a later bump in the same range may
        // try again. The dodge outcome is skipped during fail recovery, so it does not replace the
        // failure's own animation.
        if (ApplyDamageTo(pTarget, info, m_BumpVolume) == CLifeComponent::E_HIT_TAKEN) {
            m_BumpVolume.AddHit(sTargetName);
            if (PlayBumpOutcome(props, ReadText(props, kOnSuccess), "On Success Frame")) m_sBumpResult = "BUMP";
        } else if (!IsRecoveringFromFail()) {
            if (PlayBumpOutcome(props, ReadText(props, CRntString("On Dodged")), "On Dodged Frame"))
                m_sBumpResult = "BUMP_DODGED";
        }
        m_BumpVolume.m_bNoPreviousSample = false;
    } else if (m_bWallHit) {
        // The wall's own action is preferred and the usual success action is the fallback. Both
        // share one frame key, which counts only when both texts are empty.
        CRntString sAction = ReadText(props, CRntString("On Success (Wall Override)"));
        if (sAction.IsEmpty()) sAction = ReadText(props, kOnSuccess);
        if (PlayBumpOutcome(props, sAction, "On Success Frame")) m_sBumpResult = "WALL";
    } else if (m_bEntityCollision) {
        // Contact with another entity deals no damage in this branch; it only plays the success
        // outcome.
        if (PlayBumpOutcome(props, ReadText(props, kOnSuccess), "On Success Frame")) m_sBumpResult = "AI";
    }
}

// ---- Shock wave

void CAIAttackComponent::LaunchShockWave(CProps& props) {
    // While the stored wave is alive, further events launch nothing. A wave that was not stored
    // does not hold back the next one.
    if (m_LastShockWave.Get() != nullptr) return;
    SShockwaveInfo info;
    info.ReadFromEvent(props, m_pOwner);
    // Written as negated comparisons so that a NaN is refused as well; a test for 0 or less would
    // let it through.
    if (!(info.m_fRadius > 0.0f) || !(info.m_fTime > 0.0f)) return;
    CEntity* pWave = SpawnShockWave(info, m_pOwner);
    if (pWave == nullptr) return;  // its class may be missing from the data
    if (ReadBool(props, CRntString("Store Reference"), true)) m_LastShockWave.Assign(pWave->GetWeakRefTarget());
    CShockWaveComponent* pShockWave = CShockWaveComponent::Of(pWave);
    if (pShockWave == nullptr) return;  // its class may be missing from the data
    // What the attack's sphere has hit already is spared.
    const CAnimationComponent* pAnimation = GetAnimation();
    const SActiveDamageEvent& sphere = m_aVolumes[E_VOLUME_SPHERE];
    // The sphere may still hold the hits of an event that is over. They are passed on only if its
    // event is the one found now, or the wave would spare targets of an earlier strike.
    if (pAnimation != nullptr && sphere.m_pCurrentEvent != nullptr &&
        pAnimation->FindEventAt(-1, kSphereTrack) == sphere.m_pCurrentEvent) {
        for (const auto* pHit = sphere.m_HitList.GetHead(); pHit != nullptr; pHit = pHit->GetNext())
            pShockWave->AddHitEntity(world::FindEntity(pHit->GetKey()));
    }
    // The three floor values are read only when this switch is on; missing ones default to no side
    // limit and a radius of 0.
    if (ReadBool(props, CRntString("[FLOOR HIT] Spawn floor shockwave"), false))
        pShockWave->SetFloorHits(ReadBool(props, CRntString("[FLOOR HIT] One side"), false),
                                 ReadFloat(props, CRntString("[FLOOR HIT] Radius"), 0.0f),
                                 ReadText(props, CRntString("[FLOOR HIT] FX")));
}
