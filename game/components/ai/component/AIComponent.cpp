// CAIComponent: set-up, the per-frame update, the combat zone and the team.
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"

#include <strings.h>

#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CAIComponent) {}

namespace {

// The cast is unchecked and relies on the reference having been filled with a component of class
// T. A reference whose component is gone gives null.
template <class T>
T* Live(const CAIComponent::TComponentPtr& ref) {
    return static_cast<T*>(ref.Get());
}

// Binds the reference to the owner's component under the key when it is empty or dead and the
// component is of the class (by type record, or by class name when pClassName is given).
void Rebind(CAIComponent::TComponentPtr& ref, const CEntity& owner, const char* pKey, const CType* pType,
            const char* pClassName = nullptr) {
    // A live binding is kept, so calling BindSiblings again only fills the gaps.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = pClassName != nullptr ? owner.GetComponentOfClass(CRntString(pKey), pClassName)
                                               : owner.GetComponentByName(pKey);
    // A component of another class under the key is bound as null, which keeps the unchecked cast
    // in Live valid.
    if (pType != nullptr && !CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Whether some range of the current action's track holds the current frame.
bool CurrentFrameInTrack(const CAnimationComponent* pAnimation, const char* pTrack) {
    return pAnimation != nullptr && pAnimation->HasEventAt(CRntString(pTrack), pAnimation->GetCurrentFrame());
}

// The combat zone component of the zone entity that contains the entity, or null.
CCombatZoneComponent* FindZoneOf(CEntity* pEntity) {
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    CEntity* pZone = pScenario->FindCombatZoneAt(pEntity);
    return pZone != nullptr ? CCombatZoneComponent::Of(pZone) : nullptr;
}

}  // namespace

CAIComponent::CAIComponent() = default;

// The state machine belongs to this component; the enemy definition is only looked up through the
// team manager, so it is not deleted here.
CAIComponent::~CAIComponent() { base::mem::Delete(m_pStateMachine); }

CAIComponent* CAIComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAIComponent*>(pComponent) : nullptr;
}

CAIComponent* CAIComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("AI")) : nullptr;
}

// ---- Set-up

bool CAIComponent::Initialize() {
    m_fLastAttackEndTime = 0.0f;
    m_Blackboard.SetBool(CRntString(kGoToSection), CRntString(kWantsGoTo), false);
    return true;
}

// Fills the sibling references first and then tells the AI states to bind theirs, so a state that
// asks this component for a sibling finds it in place. States of other classes are passed over.
bool CAIComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& owner = *m_pOwner;
    Rebind(m_Life, owner, "LIFE", CCharacterLifeComponent::GetStaticType());
    Rebind(m_Attack, owner, "ATTACK", nullptr, "CAIAttackComponent");
    Rebind(m_Animation, owner, "ANIMATION", CAnimationComponent::GetStaticType());
    Rebind(m_Script, owner, "SCRIPT", CScriptComponent::GetStaticType(), CAIState::kScriptClass);
    Rebind(m_Movement, owner, "MOVEMENT", CMovementComponent::GetStaticType());
    Rebind(m_Navigation, owner, "AINAVIGATION", nullptr, "CAINavigationComponent");
    Rebind(m_ModelUpdater, owner, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_Reaction, owner, "REACTION", nullptr, "CReactionComponent");
    Rebind(m_TargetComponent, owner, "TARGETCOMP", nullptr, "CTargetComponent");
    if (m_pStateMachine != nullptr) {
        for (auto* pElement = m_pStateMachine->GetStates().GetHead(); pElement != nullptr;
             pElement = pElement->GetNext()) {
            CBaseState* pState = pElement->GetValue();
            if (CTypedObject::IsA(pState, CAIState::GetStaticType())) static_cast<CAIState*>(pState)->BindComponents();
        }
    }
    return true;
}

// A missing definition counts as joining, so such an entity still takes a place on the team
// although Update does no AI work for it.
bool CAIComponent::JoinsTeam() const { return m_pEnemyDefinition == nullptr || m_pEnemyDefinition->m_bJoinsTeam; }

// Reads the enemy definition's name from the start of the data, looks it up and builds a new state
// machine from it. It can run again on the same component, since the former machine is deleted
// first.
void CAIComponent::SetParams(base::file::CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    base::mem::Delete(m_pStateMachine);
    // Cleared at once because the definition may not be found; the other methods take a null
    // machine as having no states to run.
    m_pStateMachine = nullptr;
    char acName[base::file::CRntFile::kTextFieldSize] = {};
    // Empty data leaves the zeroed buffer as an empty name. The terminator written afterwards
    // bounds a name that fills the whole field.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("s", acName);
    acName[base::file::CRntFile::kTextFieldSize - 1] = '\0';
    CTeamManager& team = *CTeamManager::GetInstance();
    CTypedObject* pFound = team.FindEnemyDefinition(CRntString(acName));
    // An object of another class under that name counts as no definition, and then no state
    // machine is made.
    m_pEnemyDefinition =
        CTypedObject::IsA(pFound, CEnemyDefinition::GetStaticType()) ? static_cast<CEnemyDefinition*>(pFound) : nullptr;
    if (m_pEnemyDefinition != nullptr) {
        m_iAttackKindMask = m_pEnemyDefinition->GetAttackKindMask();
        m_pStateMachine = base::mem::New<CStateMachine>(base::mem::E_ALLOC_AI);
        PROJECT_GUARD(m_pStateMachine != nullptr, "ai");  // no memory: the AI never acts
        m_pEnemyDefinition->CreateStates(m_pStateMachine, m_pOwner);
    }
    if (JoinsTeam()) team.AddMember(m_pOwner);
}

void CAIComponent::PreBeginPlay() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Adds the AI bit and keeps the bits that are already in the mask.
    m_pOwner->SetScenarioMask(m_pOwner->GetScenarioMask() | kScenarioMaskBit);
    CScriptComponent* pScript = GetScript();
    if (pScript == nullptr || m_pEnemyDefinition == nullptr)
        return;  // a component the class does not give, or none in the data
    // The script hears of the entity first and of its enemy definition second; with either the
    // script or the definition missing, neither call is made.
    pScript->CallNamespaceFunction("PreBeginPlay", "s", m_pOwner->GetName().CStr());
    pScript->CallNamespaceFunction("ConfigureEnemyDef", "s", m_pEnemyDefinition->GetName().CStr());
}

void CAIComponent::BeginPlay() {
    // SetParams put the entity on the team without sharing out the attackers; that is done here,
    // and only for one that joins.
    if (JoinsTeam()) CTeamManager::GetInstance()->DistributeAttackers();
}

// The change to the initial state comes before the clearing, so whatever that change adds to the
// attack history or the forbidden list is wiped with the rest.
void CAIComponent::Reset() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fOutsideCombatZoneTime = 0.0f;
    if (m_pStateMachine != nullptr && m_pStateMachine->GetInitialState() != nullptr)
        m_pStateMachine->ChangeState(m_pStateMachine->GetInitialState());
    m_AttackHistory.Clear();
    m_Blackboard.Clear();
    m_ForbiddenAttacks.Clear();
    m_fLastAttackEndTime = 0.0f;
    m_iBehaviorPreset = 0;
    // Must stay below the Clear of the blackboard, which would otherwise take away the starting
    // value that Initialize also writes.
    if (!m_Blackboard.m_bReadOnly) m_Blackboard.SetBool(CRntString(kGoToSection), CRntString(kWantsGoTo), false);
    if (m_pEnemyDefinition != nullptr) m_pEnemyDefinition->ResetEntity(m_pOwner);
    // Read after ResetEntity, so a move made by the definition is already in the position to which
    // a put-back would return.
    m_vLastInsidePosition = m_pOwner->GetPosition();
}

// Only the zone reference is dropped; the definition and the state machine stay for the next use
// of the entity.
void CAIComponent::OnReturnToPool() {
    if (m_pEnemyDefinition != nullptr) m_pEnemyDefinition->OnDefaultParams(m_pOwner);
    m_CombatZone.Reset();
}

// ---- Update

void CAIComponent::UpdateIgnored(float fElapsed) {
    // The flag is worked out anew at each call, from the animation track, the timer and the camera
    // in turn, so its earlier value does not carry over. A lasting ignore needs the timer.
    m_bIgnored = CurrentFrameInTrack(GetAnimation(), "Ignore AI");
    if (m_bIgnoreTimerOn) {
        m_bIgnored = true;
        m_fIgnoreTime -= fElapsed;
        // After IgnoreFor(0.05) and steps of 0.02, the time left is 0.03, 0.01 and then -0.01: two
        // updates stay ignored and the third drops both the flag and the timer.
        if (!(m_fIgnoreTime > 0.0f)) m_bIgnored = m_bIgnoreTimerOn = false;
    }
    // Comes after the timer, so that camera editing still holds the AI in the very update in which
    // the timer runs out.
    if (CEntity* pCamera = world::GetCamera()) {
        const CCameraComponent* pCameraComponent = CCameraComponent::Of(pCamera);
        // While the camera is edited, no AI acts.
        if (pCameraComponent != nullptr && pCameraComponent->IsEditMode()) m_bIgnored = true;
    }
}

// Takes effect at once instead of at the next update. A second call replaces the time left and
// does not add to it.
void CAIComponent::IgnoreFor(float fSeconds) {
    m_bIgnored = true;
    m_bIgnoreTimerOn = true;
    m_fIgnoreTime = fSeconds;
}

// Also stops a running timer, so SetIgnored(false) ends an IgnoreFor early.
void CAIComponent::SetIgnored(bool bIgnored) {
    m_bIgnored = bIgnored;
    m_bIgnoreTimerOn = false;
}

bool CAIComponent::IsResting() const {
    const CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return false;  // the class may not give the entity this component
    const CRntString& sCurrent = pAnimation->GetCurrentActionName();
    // Only the default loop and the three plain movement actions count as rest; during anything
    // else, such as an attack, Update holds the pending action and hook back.
    return sCurrent == pAnimation->GetDefaultLoop() || pAnimation->IsCurrentActionName("walk") ||
           pAnimation->IsCurrentActionName("run") || pAnimation->IsCurrentActionName("back");
}

void CAIComponent::PlayPendingActions(bool bForce) {
    if (!m_sPendingIdleAction.IsEmpty()) {
        const CRntString sAction = m_sPendingIdleAction;
        // Emptied before the call, so a name queued while the action starts survives a success; on
        // a refusal the old name is put back over it.
        m_sPendingIdleAction = CRntString();
        CAnimationComponent* pAnimation = GetAnimation();
        // Refused: tried again at a later update.
        if (pAnimation == nullptr || pAnimation->SetAction(sAction, bForce, false, true) == nullptr)
            m_sPendingIdleAction = sAction;
    }
    if (!m_sPendingPresetHook.IsEmpty()) {
        if (CScriptComponent* pScript = GetScript())
            pScript->CallNamespaceFunction(m_sPendingPresetHook.CStr(), "si", m_pOwner->GetName().CStr(),
                                           m_iBehaviorPreset);
        // Emptied after the call, because the call reads this string's own buffer. The hook is
        // dropped even without a script component, unlike a refused action, which is kept.
        m_sPendingPresetHook = CRntString();
    }
}

bool CAIComponent::LookUpCombatZone() {
    CCombatZoneComponent* pZone = FindZoneOf(m_pOwner);
    m_CombatZone.Assign(pZone != nullptr ? pZone->GetWeakRefTarget() : nullptr);
    // A zone bound here starts from where the entity stands, so a put-back never goes to the origin.
    if (pZone != nullptr) m_vLastInsidePosition = m_pOwner->GetPosition();
    return pZone != nullptr;
}

// Takes the zone as given without testing its box; the owner counts as inside until
// KeepInCombatZone next checks. Null unbinds the zone.
void CAIComponent::BindCombatZone(CCombatZoneComponent* pZone) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_CombatZone.Assign(pZone != nullptr ? pZone->GetWeakRefTarget() : nullptr);
    m_bInsideCombatZone = pZone != nullptr;
    if (pZone != nullptr) m_vLastInsidePosition = m_pOwner->GetPosition();
}

// The zone is bound before the definition hears of the placing, so OnEntityPlaced can already ask
// for it. The result is read after that call and includes a zone the definition binds there.
bool CAIComponent::AcquireCombatZone() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_bInsideCombatZone = LookUpCombatZone();
    if (m_pEnemyDefinition != nullptr) m_pEnemyDefinition->OnEntityPlaced(m_pOwner);
    return m_bInsideCombatZone;
}

// Returns true only when the owner has just been put back, and Update then leaves the state
// machine out for that update. While no live zone is bound, each call looks for one and moves
// nothing.
bool CAIComponent::KeepInCombatZone(float fElapsed) {
    const CCombatZoneComponent* pZone = GetCombatZone();
    if (pZone == nullptr) {
        m_bInsideCombatZone = LookUpCombatZone();
        return false;
    }
    // Kept current even when m_bKeepInCombatZone is off; that switch governs only the put-back.
    m_bInsideCombatZone = pZone->IsInZoneBox(m_pOwner);
    if (!m_bKeepInCombatZone) return false;
    if (m_bInsideCombatZone) {
        m_vLastInsidePosition = m_pOwner->GetPosition();
        m_fOutsideCombatZoneTime = 0.0f;
        return false;
    }
    // The time adds up over successive updates outside and returns to 0 only once the owner is
    // found inside again, so a short step over the edge is tolerated.
    m_fOutsideCombatZoneTime += fElapsed;
    const CCharacterLifeComponent* pLife = GetLife();
    // The delay must be exceeded, not just reached. A dead owner is left where it lies, however
    // long it has been outside.
    if (!(m_fOutsideCombatZoneTime > kOutsideZoneDelay) || (pLife != nullptr && pLife->IsDead())) return false;
    const CModelUpdaterComponent* pUpdater = GetModelUpdater();
    const float fRaise =
        pUpdater != nullptr ? pUpdater->GetVerticalModelOffset() * kPutBackHeightFactor : kPutBackFallbackHeight;
    // The raise goes into a copy, so repeated put-backs return to the same height and do not
    // climb.
    CVector3D vBack = m_vLastInsidePosition;
    vBack.y += fRaise;
    m_pOwner->SetPosition(false, vBack);
    // Leftover impulse would otherwise carry the owner on from the spot to which it was just
    // returned.
    if (CMovementComponent* pMovement = GetMovement()) pMovement->SetImpulseVelocity(CVector3D(0.0f, 0.0f, 0.0f));
    return true;
}

// Settles the ignore flag, behaviour preset, pending actions, attack order, zone and attack
// distances before the state machine runs, so the states act on this update's values. Without a
// definition, or while disabled, only the base update takes place.
void CAIComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (!m_bEnabled || m_pEnemyDefinition == nullptr) return;  // none in the data
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_fValuabilityTime > 0.0f) m_fValuabilityTime -= fElapsed;
    UpdateIgnored(fElapsed);
    // Asks at every update for the preset one above the current one: at preset 0 it asks for 1.
    SetBehaviorPreset(m_iBehaviorPreset + 1, true, true);
    if ((!m_sPendingIdleAction.IsEmpty() || !m_sPendingPresetHook.IsEmpty()) && IsResting()) PlayPendingActions(true);
    UpdateAttackOrder(fElapsed);
    if (!KeepInCombatZone(fElapsed)) {
        // Side and list stay -1 for an entity the team lines do not hold.
        int32_t iSide = -1;
        int32_t iListIndex = -1;
        float fDistance = 0.0f;
        const int32_t iRank = CTeamManager::GetInstance()->FindMember(m_pOwner, iSide, iListIndex, fDistance);
        // Must precede the state machine's update, or the states would work with the distances of
        // the previous update.
        ComputeAttackDistances(iRank, iSide, iListIndex);
        if (m_pStateMachine != nullptr) m_pStateMachine->Update(fElapsed);
    }
    // Cleared at the end, so a bump or contact reported between two updates is still set when the
    // state machine runs. A put-back update clears them too.
    m_bBumped = m_bWallBumped = m_bContact = m_bMustLeaveCombatZone = false;
}

// ---- Switches and queries

void CAIComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    if (bEnabled) {
        // The definition and the current state can each keep the owner off the team. In that case
        // the attackers are not shared out again either.
        if (m_pEnemyDefinition != nullptr && !m_pEnemyDefinition->m_bJoinsTeam) return;
        const CAIState* pState = GetCurrentState();
        if (pState != nullptr && !pState->m_bJoinsTeam) return;
        team.AddMember(m_pOwner);
        team.DistributeAttackers();
        return;
    }
    // Leaving is unconditional: the owner is taken out of the members, the combatants and the
    // attack slots without asking whether it had joined, so no place stays held by a disabled AI.
    team.RemoveMember(m_pOwner);
    team.RemoveCombatant(m_pOwner);
    team.RemoveFromAttackSlots(m_pOwner);
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation())) {
        const float fStop = 0.0f;
        // The goal is the owner's own position, so a walk under way ends where it stands.
        pNavigation->GoTo(m_pOwner->GetPosition(), nullptr, &fStop);
    }
    CAnimationComponent* pAnimation = GetAnimation();
    // The current action is cut to the default loop only on a frame its track marks for blending;
    // elsewhere it plays on. The track test is false for a null animation, which guards the call
    // below.
    if (CurrentFrameInTrack(pAnimation, "Can Blend to Relax"))
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
}

CAIState* CAIComponent::GetCurrentState() const { return GetCurrentAIState(m_pStateMachine); }

CEntity* CAIComponent::GetTarget() const { return m_pOwner != nullptr ? m_pOwner->GetCurrentTarget() : nullptr; }

CCombatZoneComponent* CAIComponent::GetCombatZone() const { return Live<CCombatZoneComponent>(m_CombatZone); }

CEntity* CAIComponent::GetCombatZoneEntity() const {
    const CCombatZoneComponent* pZone = GetCombatZone();
    return pZone != nullptr ? pZone->GetOwner() : nullptr;
}

bool CAIComponent::IsInCombat() const {
    CBaseState* pState = m_pStateMachine != nullptr ? m_pStateMachine->GetCurrentState() : nullptr;
    const CType* pIdle = CAIIdleState::GetStaticType();
    bool bIdle = CTypedObject::IsA(pState, pIdle);
    // An initial state that will hand over to idle counts as idle, so the short passage through it
    // is not taken for combat.
    if (!bIdle && CTypedObject::IsA(pState, CInitialState::GetStaticType()))
        bIdle = CTypedObject::IsA(static_cast<CInitialState*>(pState)->GetHandoverState(), pIdle);
    if (!bIdle) return true;
    const CCombatZoneComponent* pZone = GetCombatZone();
    if (pZone == nullptr) return false;  // outside any combat zone
    const CEntity* pTarget = GetTarget();
    // An idle owner inside the combat box needs its target in that box too; an owner outside it
    // needs the target only in the zone box. Without a target it is not in combat.
    if (pZone->IsInCombatBox(m_pOwner)) return pTarget != nullptr && pZone->IsInCombatBox(pTarget);
    return pTarget != nullptr && pZone->IsInZoneBox(pTarget);
}

base::math::CBox CAIComponent::GetTargetBounds() const {
    base::math::CBox box;
    // The definition's bounds are a fallback: a current target replaces them completely.
    if (m_pEnemyDefinition != nullptr) m_pEnemyDefinition->GetEntityBounds(m_pOwner, box);
    if (const CEntity* pTarget = GetTarget()) {
        CVector3D vCentre = pTarget->GetPosition();
        vCentre.y += pTarget->GetVerticalOffset();
        const CVector3D vHalf = pTarget->GetDimensions() * 0.5f;
        // A target at (0, 0, 0) with a vertical offset of 100 and dimensions of (100, 200, 100)
        // gives a box from (-50, 0, -50) to (50, 200, 50).
        box = base::math::CBox(vCentre - vHalf, vCentre + vHalf);
    }
    return box;
}

// The three progress flags fall with each new order, so nothing of the former order's progress is
// credited to this one. Null leaves no order.
void CAIComponent::SetAttackOrder(CAttackDefinition* pAttack) {
    m_pAttackOrder = pAttack;
    m_bOrderLocked = false;
    m_bOrderImpacted = false;
    m_bOrderLaunched = false;
}

// ---- Forbidden attacks

void CAIComponent::AddForbidenAttack(const CRntString& sName) { m_ForbiddenAttacks.PushBack(sName); }

// Takes out the first match only, so a name added twice needs two removals. Returning right after
// RemoveNode also keeps the loop from stepping on from a removed node.
void CAIComponent::RemoveForbidenAttack(const CRntString& sName) {
    for (auto* pNode = m_ForbiddenAttacks.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        // Letter case ignored.
        if (std::strlen(pNode->m_value.CStr()) == std::strlen(sName.CStr()) &&
            strcasecmp(pNode->m_value.CStr(), sName.CStr()) == 0) {
            m_ForbiddenAttacks.RemoveNode(pNode);
            return;
        }
    }
}

// ---- Virtual hooks

bool CAIComponent::CanReceiveDodgeCounterAttack() { return false; }

void CAIComponent::OnBehaviorPresetActivated(CEnemyPreset* /*pPreset*/) {}

// The bump is noted twice: here until the end of Update, and on the attack component, whose copy
// Update does not clear.
void CAIComponent::OnBumped() {
    m_bBumped = true;
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack())) pAttack->m_bBumped = true;
}

// Sets no flag on this component; it marks the attack component and makes the other entity the
// target at once.
void CAIComponent::OnEntityCollision(CEntity* pOther) {
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack())) pAttack->m_bEntityCollision = true;
    if (CTargetComponent* pTarget = CTargetComponent::From(GetTargetComponent())) pTarget->SetTarget(pOther);
}

void CAIComponent::OnWallBumped(CScenarioPoly* pWall) {
    m_bWallBumped = true;
    // The wall polygon itself goes only to the attack component; this component keeps just the
    // flag.
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack())) pAttack->OnWallHit(pWall);
}

void CAIComponent::OnContact() {
    m_bContact = true;
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack())) pAttack->m_bContact = true;
}

void CAIComponent::DebugDraw() {
    if (m_pStateMachine != nullptr) m_pStateMachine->DebugDraw();
}

void CAIComponent::DebugDrawInfo(int32_t* pValue) {
    if (m_pStateMachine != nullptr) m_pStateMachine->DebugDrawInfo(pValue);
}

// ---- Siblings

CCharacterLifeComponent* CAIComponent::GetLife() const { return Live<CCharacterLifeComponent>(m_Life); }
// The attack, navigation, reaction and target getters return the plain base class, since
// BindSiblings checks those four by class name; callers narrow them with the class's own From. As
// the references are weak, a getter may give null at any call.
CComponent* CAIComponent::GetAttack() const { return Live<CComponent>(m_Attack); }
CAnimationComponent* CAIComponent::GetAnimation() const { return Live<CAnimationComponent>(m_Animation); }
CScriptComponent* CAIComponent::GetScript() const { return Live<CScriptComponent>(m_Script); }
CMovementComponent* CAIComponent::GetMovement() const { return Live<CMovementComponent>(m_Movement); }
CComponent* CAIComponent::GetNavigation() const { return Live<CComponent>(m_Navigation); }
CModelUpdaterComponent* CAIComponent::GetModelUpdater() const { return Live<CModelUpdaterComponent>(m_ModelUpdater); }
CComponent* CAIComponent::GetReaction() const { return Live<CComponent>(m_Reaction); }
CComponent* CAIComponent::GetTargetComponent() const { return Live<CComponent>(m_TargetComponent); }
