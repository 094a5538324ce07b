// CNonDeadAIComponent: set-up, the remains, the death events, the pending
// phases, rising and the undead script methods.
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/enemies/stationary/EnemyDef_StaticSkeletonLight.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs the death of an undead entity as a small state machine shared between two entities, the
// owner and its remains. Animation events prepare the remains and then make the swap; the fall
// either sets a phase and a game time or kills the owner at once. Update acts on a pending phase
// when its time has passed, finishing the owner or starting the remains' "reborn" action. Script
// calls then complete the rise or drive an owner spawned dead. The prepare event must come before
// the fall, which otherwise does nothing.
DEFINE_TYPE(CNonDeadAIComponent) {
    TYPE_VAR(m_iMaxNumReborns, 'i', 1);
    TYPE_VAR(m_fRebornProbability, 'f', 0.5f);
}

namespace {

// Keeps a live reference and looks the component up only when the reference is empty or dead. A
// component of another class counts as missing, which is what makes the unchecked static casts in
// the getters valid.
void Rebind(CAIComponent::TComponentPtr& ref, const CEntity& owner, const char* pKey, const CType* pType) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    if (!CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// A property that is missing or not of type 's' gives an empty string, which PrepareRemains takes
// as no action to play.
CRntString TextProp(CProps& props, const char* pName) {
    CRntString sValue;
    const CRntString sName(pName);
    if (props.GetType(sName) == 's') props.GetString(sName, sValue, false);
    return sValue;
}

// The value starts as false, so an event without the property behaves as if it had been switched
// off.
bool BoolProp(CProps& props, const char* pName) {
    bool bValue = false;
    props.GetBool(CRntString(pName), bValue, false);
    return bValue;
}

// A request from the first frame, its events fired again from there; paused or running.
void PlayFromStart(CAnimationComponent& animation, const char* pAction, bool bBlend, bool bPaused) {
    animation.SetAction(CRntString(pAction), true, false, bBlend);
    // Clearing the fired events lets those of the action fire again even when the same action was
    // already playing.
    animation.ResetFiredEvents();
    animation.JumpToTime(0.0f);
    animation.SetFrozen(bPaused);
}

// The entity's component under the key when it is of class T, else null.
template <class T>
T* Typed(const CEntity& entity, const char* pKey) {
    CComponent* pComponent = entity.GetComponentByName(pKey);
    return CTypedObject::IsA(pComponent, T::GetStaticType()) ? static_cast<T*>(pComponent) : nullptr;
}

// Whether the entity's model is shown.
bool IsModelShown(const CEntity& entity) {
    // A missing updater or model counts as not shown, and both the visible and the renderable flag
    // must be set.
    const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(&entity);
    engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr;
    return pModel != nullptr && pModel->IsVisible() && pModel->IsRenderable();
}

}  // namespace

CNonDeadAIComponent::CNonDeadAIComponent() = default;

CNonDeadAIComponent::~CNonDeadAIComponent() = default;

CNonDeadAIComponent* CNonDeadAIComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CNonDeadAIComponent*>(pComponent) : nullptr;
}

CNonDeadAIComponent* CNonDeadAIComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("AI")) : nullptr;
}

CFXComponent* CNonDeadAIComponent::GetEffects() const { return static_cast<CFXComponent*>(m_Effects.Get()); }

CEnemyLifeComponent* CNonDeadAIComponent::GetEnemyLife() const {
    return static_cast<CEnemyLifeComponent*>(m_EnemyLife.Get());
}

// ---- Set-up

bool CNonDeadAIComponent::BindSiblings() {
    // The result is the base's alone: a missing model updater, effects or life component doesn't
    // make the binding fail, so users of these three must check for null.
    const bool bBound = CAIComponent::BindSiblings();
    const CEntity& owner = *m_pOwner;
    Rebind(m_ModelUpdaterRef, owner, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_Effects, owner, "FX", CFXComponent::GetStaticType());
    Rebind(m_EnemyLife, owner, "LIFE", CEnemyLifeComponent::GetStaticType());
    return bBound;
}

void CNonDeadAIComponent::SetParams(base::file::CRntFile& params) {
    CAIComponent::SetParams(params);
    // A probability of zero is enough to rule out the rise, since Fall asks for one above zero
    // before it looks at the draw. The check follows the base call so that it sees the definition
    // in force after the parameters are handled.
    if (CTypedObject::IsA(GetEnemyDefinition(), CEnemyDef_StaticSkeletonLight::GetStaticType()))
        m_fRebornProbability = 0.0f;
}

void CNonDeadAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    if (CBossRush::IsRunning()) {
        if (CEnemyLifeComponent* pLife = GetEnemyLife()) pLife->m_bArmour = false;
    }
}

// Only the death's progress and the rise count start afresh. The remains, their class name and the
// delays are kept, so a later death can use the same pile again.
void CNonDeadAIComponent::Reset() {
    CAIComponent::Reset();
    m_iRebornPhase = E_PHASE_NONE;
    m_fPhaseTime = -1.0f;
    m_iNumReborns = 0;
    m_iMaxNumReborns = 1;
    m_bDeadEntityPrepared = false;
}

void CNonDeadAIComponent::OnReturnToPool() {
    CAIComponent::OnReturnToPool();
    // The remains are an entity of their own, held here by a weak reference, so they would outlast
    // the owner if they were not destroyed here.
    if (CEntity* pRemains = GetDeadEntity()) pRemains->Destroy();
}

// Makes the remains on first need and returns the same entity while it lives. Null means that no
// class was named or that creation failed, and callers then leave the owner as it is.
CEntity* CNonDeadAIComponent::AcquireDeadEntity() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CEntity* pRemains = GetDeadEntity()) return pRemains;
    if (m_sDeadEntityClass.IsEmpty()) return nullptr;
    // Named after the owner too: the remains of two skeletons of one class must not share a name.
    const CRntString sName = m_pOwner->GetName() + "_" + m_sDeadEntityClass;
    CEntity* pRemains =
        CCharClassManager::GetInstance()->CreateEntity(m_sDeadEntityClass, sName, true, true, false, false);
    // The class may not be loaded in this level.
    if (pRemains == nullptr) return nullptr;
    pRemains->SetRadius(m_pOwner->GetRadius());
    // New remains stay switched off until PrepareRemains or StartSpawnedDead enables them.
    pRemains->SetComponentsEnabled(false);
    if (CScenario* pScenario = world::GetScenario()) pScenario->AddEntity(pRemains);
    // If the remains are destroyed elsewhere the weak reference reads as null, and the next call
    // makes new ones.
    m_DeadEntity.Assign(pRemains->GetWeakRefTarget());
    pRemains->SetOwnerEntityName(m_pOwner->GetName());
    return pRemains;
}

// ---- Messages and events

int32_t CNonDeadAIComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_SET) {
        if (message.m_sName == "SetDeadEntityParams") {
            base::file::CRntFile& params = message.m_Parameters;
            params.Seek(0, 0);
            char acClass[base::file::CRntFile::kTextFieldSize] = {};
            // With no parameters the zeroed buffer gives an empty class name, and
            // AcquireDeadEntity then makes no new remains.
            if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acClass);
            m_sDeadEntityClass = acClass;
            return E_MESSAGE_HANDLED;
        }
        // The message's own parameters are not read: its arrival puts the three constants in
        // force. Before it, the ratio and both delays are 0.
        if (message.m_sName == "SetRebornParams") {
            m_fRebornLifeRatio = kRebornLifeRatio;
            m_fMaxRebornDelay = kMaxRebornDelay;
            m_fMinRebornDelay = kMinRebornDelay;
            return E_MESSAGE_HANDLED;
        }
    }
    return CAIComponent::OnMessage(message);
}

void CNonDeadAIComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    CAIComponent::OnCallback(iCallbackId, params);
    if (iCallbackId == kEventPrepareRemains) PrepareRemains(params);
    else if (iCallbackId == kEventFall) Fall(params);
}

// Sets the remains up out of sight while the owner still plays its death, so that Fall only has to
// show them and let them run.
void CNonDeadAIComponent::PrepareRemains(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString sAnim = TextProp(params, "Anim");
    if (BoolProp(params, "OnlyIfDead")) {
        const CCharacterLifeComponent* pLife = GetLife();
        // Without a life component the owner can't be shown to be dead, so an event marked
        // "OnlyIfDead" is ignored.
        if (pLife == nullptr || !pLife->IsDead()) return;
    }
    CEntity* pRemains = AcquireDeadEntity();
    if (pRemains == nullptr) return;  // its class may be missing from the data
    pRemains->SetComponentsEnabled(true);
    pRemains->SetComponentsVisible(false);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pRemains);
    // The action is held at its first frame; Fall unfreezes it at the moment of the swap.
    if (pAnimation != nullptr && !sAnim.IsEmpty()) PlayFromStart(*pAnimation, sAnim.CStr(), true, true);
    pRemains->SetPosition(false, m_pOwner->GetPosition());
    pRemains->SetDirection(m_pOwner->GetDirection());
    m_bDeadEntityPrepared = true;
}

void CNonDeadAIComponent::Fall(CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!m_bDeadEntityPrepared) return;
    // Clearing the flag makes a repeated fall event harmless until the remains are prepared again.
    m_bDeadEntityPrepared = false;
    CEntity* pRemains = GetDeadEntity();
    CAnimationComponent* pRemainsAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr;
    if (pRemains != nullptr) {
        pRemains->SetComponentsVisible(true);
        if (pRemainsAnimation != nullptr) pRemainsAnimation->SetFrozen(false);
        // The position is copied a second time because the owner may have moved since the remains
        // were prepared.
        pRemains->SetPosition(false, m_pOwner->GetPosition());
    }
    // The owner's model stays where it fell, and so do the items hung on it.
    const auto* pUpdater = static_cast<const CModelUpdaterComponent*>(m_ModelUpdaterRef.Get());
    if (engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr) {
        pModel->DetachFromParent();
        pModel->DetachChildren();
    }
    CAnimationComponent* pAnimation = GetAnimation();
    const float fNow = base::global::GetGameTime();
    if (BoolProp(params, "Allow Reborn")) {
        if (pRemainsAnimation != nullptr && pRemainsAnimation->HasAction(CRntString("reborn"))) {
            const float fDraw = base::math::RandomRange(0.0f, 1.0f);
            // Both ends count in the comparison, so the test above zero keeps a draw of exactly 0
            // from raising an entity with probability 0. With 0.5, a draw of 0.37 rises and one of
            // 0.62 goes on to the finish.
            if (CanRiseAgain() && m_fRebornProbability > 0.0f && fDraw <= m_fRebornProbability) {
                if (pAnimation != nullptr) PlayFromStart(*pAnimation, "reborn", false, true);
                // "AI" must stay enabled because Update returns early when this component is off,
                // and the rise would then never start.
                m_pOwner->SetComponentsEnabledExceptKeys(false, 4, "AI", "FACTION", "MODELUPDATER", "ANIMATION");
                m_pOwner->SetComponentsVisible(false);
                m_iRebornPhase = E_PHASE_RISING;
                // The wait is the midpoint of the range, not a random value: 7.5 + (10 - 7.5) *
                // 0.5 = 8.75 seconds with the "SetRebornParams" values.
                m_fPhaseTime = fNow + m_fMinRebornDelay + (m_fMaxRebornDelay - m_fMinRebornDelay) * 0.5f;
                // One that will rise is not reported dead.
                return;
            }
        }
        if (pAnimation != nullptr) pAnimation->SetFrozen(true);
        // Reached when the remains have no "reborn" action, the rises are used up or the draw
        // fails. Only "AI" stays on, so that Update can call Finish a second later.
        m_pOwner->SetComponentsEnabledExceptKeys(false, 1, "AI");
        m_iRebornPhase = E_PHASE_FINISHING;
        m_fPhaseTime = fNow + kFinishDelay;
    } else {
        if (pAnimation != nullptr) pAnimation->SetFrozen(true);
        // Here even "AI" goes off: the kill and the timed removal are both ordered at once, so no
        // phase is left for Update.
        m_pOwner->SetComponentsEnabled(false);
        m_iRebornPhase = E_PHASE_NONE;
        if (CCharacterLifeComponent* pLife = GetLife()) pLife->Kill(false, true);
        m_pOwner->DestroyIn(kKilledRemovalDelay);
    }
    ReportDeath();
}

// Fall calls this for an owner that won't rise, and DestroyRemains for one whose rise is cut off.
// Finish doesn't call it, as Fall has already reported that death.
void CNonDeadAIComponent::ReportDeath() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString sSpawnPoint = m_pOwner->GetSpawnPointId();
    // An entity no spawn point made belongs to no group.
    if (CSpawnGroupComponent* pGroup = CSpawnPointComponent::FindGroupOfSpawnPoint(sSpawnPoint))
        pGroup->OnEntityDead(m_pOwner, sSpawnPoint);
}

// ---- Pending phases

void CNonDeadAIComponent::Update(float fElapsed) {
    CAIComponent::Update(fElapsed);
    // The phase time is compared with game time, not counted down. A blocked rise leaves phase and
    // time untouched, so each later update tries again.
    if (!m_bEnabled || m_iRebornPhase == E_PHASE_NONE || m_fPhaseTime > base::global::GetGameTime()) return;
    // The finish needs no remains: without them it only skips the effect and the fade.
    if (m_iRebornPhase == E_PHASE_FINISHING) Finish();
    else if (GetDeadEntity() != nullptr) TryToRise();
}

// Carries out the end that Fall put off. The kill, the team removal and the timed destruction
// happen with or without remains.
void CNonDeadAIComponent::Finish() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->Kill(true, false);
    CEntity* pRemains = GetDeadEntity();
    if (CFXComponent* pRemainsEffects = pRemains != nullptr ? Typed<CFXComponent>(*pRemains, "FX") : nullptr) {
        CVector3D vAt = m_pOwner->GetPosition();
        vAt.y -= kFinishEffectDrop;
        CFXPoolManager::GetInstance()->SpawnEffect(kFinishEffect, vAt, CVector3D(0.0f, 0.0f, 0.0f), true);
        pRemainsEffects->StartModelFade(kRemainsFadeTime);
    }
    CTeamManager& team = *CTeamManager::GetInstance();
    // The owner isn't destroyed until four seconds later, so it is taken out of the team's lists
    // and attack slots now instead of holding a place meanwhile.
    team.RemoveMember(m_pOwner);
    team.RemoveCombatant(m_pOwner);
    team.RemoveFromAttackSlots(m_pOwner);
    m_pOwner->DestroyIn(kFinishedRemovalDelay);
    if (CAnimationComponent* pRemainsAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr)
        pRemainsAnimation->m_fFreezeTime = kRemainsHoldTime;
    m_iRebornPhase = E_PHASE_NONE;
}

// Compares boxes on x and y only; z plays no part. With radii 40 and 30 the sum is 70, so an
// entity 50 away on x can block and one exactly 70 away can't. On y the two heights are added as
// well: heights of 180 each give a limit of 430.
bool CNonDeadAIComponent::IsRiseBlocked(const CEntity* pRemains) const {
    const CEntity& owner = *m_pOwner;
    const CScenario* pScenario = owner.GetScenario() != nullptr ? owner.GetScenario() : world::GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D& vOwn = owner.GetPosition();
    for (const CEntity* pOther : pScenario->GetEntities()) {
        // The remains lie at the owner's own position and would block every rise if they were not
        // skipped.
        if (pOther == nullptr || pOther == &owner || pOther == pRemains) continue;
        if (Typed<CEntityCollisionComponent>(*pOther, "ENTITYCOLLISION") == nullptr) continue;
        if (!IsModelShown(*pOther)) continue;
        const auto* pMovement = Typed<CMovementComponent>(*pOther, "MOVEMENT");
        // An entity without a movement component, or one that is halted, doesn't hold the rise
        // back.
        if (pMovement == nullptr || pMovement->IsHalted()) continue;
        const float fRadii = owner.GetRadius() + pOther->GetRadius();
        const CVector3D& vOther = pOther->GetPosition();
        if (std::fabs(vOther.x - vOwn.x) < fRadii &&
            std::fabs(vOther.y - vOwn.y) < owner.GetHeight() + fRadii + pOther->GetHeight())
            return true;
    }
    return false;
}

bool CNonDeadAIComponent::TryToRise() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pRemains = GetDeadEntity();
    // Tried again at every update until the way is free.
    if (IsRiseBlocked(pRemains)) return false;
    if (CAnimationComponent* pRemainsAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr) {
        // Fall and StartSpawnedDead switched the owner's collision off. It comes back as the rise
        // begins, while the other components wait for CompleteRebirth.
        if (CComponent* pCollision = m_pOwner->GetComponentByName("ENTITYCOLLISION")) pCollision->SetEnabled(true);
        PlayFromStart(*pRemainsAnimation, "reborn", true, false);
    }
    // Clearing the phase stops Update from starting the rise again. The owner itself is still
    // hidden; the "OnReborn" call brings it back.
    m_iRebornPhase = E_PHASE_NONE;
    return true;
}

// Second half of the rise: hides the pile, shows the owner in its place and gives it life again.
// Without remains only the phase is cleared.
void CNonDeadAIComponent::CompleteRebirth() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_iRebornPhase = E_PHASE_NONE;
    CEntity* pRemains = GetDeadEntity();
    if (pRemains == nullptr) return;  // no remains made, or they died
    // The count goes up when the rise completes, not when it is drawn. With a maximum of 1, the
    // first rise makes CanRiseAgain false and the next fall leads to the finish.
    ++m_iNumReborns;
    pRemains->SetComponentsVisible(false);
    m_pOwner->SetComponentsEnabled(true);
    m_pOwner->SetComponentsVisible(true);
    if (CAnimationComponent* pAnimation = GetAnimation()) PlayFromStart(*pAnimation, "reborn", true, false);
    // The ratio is 0.5 after "SetRebornParams", or 1 when "OnInitReborn" started the rise.
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->Revive(m_fRebornLifeRatio, false);
}

// Puts a newly spawned owner straight into the state of a fallen one, without the death events,
// the draw or a report to the spawn group.
void CNonDeadAIComponent::StartSpawnedDead() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pRemains = AcquireDeadEntity();
    if (pRemains == nullptr) return;  // its class may be missing from the data
    if (CAnimationComponent* pAnimation = GetAnimation()) PlayFromStart(*pAnimation, "reborn", false, true);
    // No revive point: the owner rises where it lies.
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->KillAndReviveAt(nullptr, false);
    m_pOwner->SetComponentsEnabledExceptKeys(false, 3, "AI", "MODELUPDATER", "ANIMATION");
    m_pOwner->SetComponentsVisible(false);
    pRemains->SetComponentsEnabled(true);
    pRemains->SetComponentsVisible(true);
    pRemains->SetPosition(false, m_pOwner->GetPosition());
    if (CAnimationComponent* pRemainsAnimation = CAnimationComponent::Of(pRemains))
        pRemainsAnimation->SetAction(CRntString("idle"), true, false, true);
    // No phase is set, so Update won't raise this owner after a delay; it lies there until
    // "OnInitReborn" finds the pending flag.
    m_iRebornPhase = E_PHASE_NONE;
    m_bPendingInitReborn = true;
}

bool CNonDeadAIComponent::DestroyRemains() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pRemains = GetDeadEntity();
    CAnimationComponent* pRemainsAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr;
    // "OnDeadLoop" gives the remains this action while a rise is pending, so any other action
    // means the pile can't take the hit and nothing is changed.
    if (pRemainsAnimation == nullptr || !pRemainsAnimation->IsCurrentActionName("idlealive")) return false;
    pRemainsAnimation->SetAction(CRntString("grabdestroy"), true, false, true);
    m_iRebornPhase = E_PHASE_NONE;
    if (CCharacterLifeComponent* pLife = GetLife()) pLife->Kill(false, false);
    m_pOwner->DestroyIn(kFinishedRemovalDelay);
    // Fall returned without a report because the owner was going to rise, so the group has to hear
    // of the death here.
    ReportDeath();
    CEnemyLifeComponent* pEnemyLife = GetEnemyLife();
    const CEnemyDefinition* pDefinition = GetEnemyDefinition();
    // The hit has already been taken at this point, so the answer is true even when no reward can
    // be given.
    if (pEnemyLife == nullptr || pDefinition == nullptr)
        return true;  // a component the class does not give, or none in the data
    const CEntity* pPlayer = world::GetPlayer();
    const bool bPlayerAttacks = pPlayer != nullptr && pPlayer->GetCachedComponent(E_CACHED_ATTACK) != nullptr;
    // The reward and the script callback need a player with an attack component, a positive amount
    // and the definition's flag.
    if (bPlayerAttacks && pDefinition->m_fPX > 0.0f && pDefinition->m_bGivePXOnDead) {
        pEnemyLife->DropPX(pDefinition->m_fPX, "DC_Root");
        CallLuaFunctionByName("guicallbacks.OnEnemyDefeated", "ss", m_pOwner->GetName().CStr(),
                              pDefinition->m_sTravelBookCharclass.CStr());
    }
    return true;
}

// ---- Script methods

bool CNonDeadAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                           CScriptMethodResults& results) {
    // The base answers first, so a method it accepts never reaches the names below.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    // With a record, both the name and the argument letters must match, so the same name with
    // other letters is not accepted.
    const auto is = [&](const char* pName, const char* pLetters) {
        if (std::strcmp(sName.CStr(), pName) != 0) return false;
        return pArgs == nullptr || std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
    };
    // Without a record only the name counts.
    const bool bProbe = pArgs == nullptr;
    // These three are accepted with no action, so the caller gets true for them as for the methods
    // that do something.
    if (is("OnSpecialDead", "s") || is("OnGrabDead", "ss") || is("OnGrabDeadEnd", "")) return true;
    if (is("OnDeadLoop", "")) {
        if (bProbe) return true;
        CEntity* pRemains = GetDeadEntity();
        CAnimationComponent* pRemainsAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr;
        // Only a pile waiting to rise changes to "idlealive", which also opens it to
        // DestroyRemains. One waiting for the finish keeps its action.
        if (pRemainsAnimation != nullptr && m_iRebornPhase == E_PHASE_RISING)
            pRemainsAnimation->SetAction(CRntString("idlealive"), true, false, false);
        return true;
    }
    if (is("OnReborn", "")) {
        if (!bProbe) CompleteRebirth();
        return true;
    }
    if (is("OnSpawnedDead", "")) {
        if (!bProbe) StartSpawnedDead();
        return true;
    }
    if (is("OnInitReborn", "")) {
        if (bProbe) return true;
        // An owner spawned dead comes back with full life, not half. The ratio is set after the
        // rise has started and is read later by CompleteRebirth.
        if (m_bPendingInitReborn && TryToRise()) m_fRebornLifeRatio = 1.0f;
        m_bPendingInitReborn = false;
        return true;
    }
    if (is("SetDeadEntityVisible", "b")) {
        if (bProbe) return true;
        uint8_t uVisible = 0;
        // The argument is read into a byte, and any value other than zero shows the remains.
        pArgs->m_values.ReadFormatFromStart("b", &uVisible);
        if (CEntity* pRemains = GetDeadEntity()) pRemains->SetComponentsVisible(uVisible != 0);
        return true;
    }
    return false;
}
