// CAIState: component references, the common transitions and the attack test.
#include "game/components/ai/states/AIState.h"

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;

// Gives AI states their shared plumbing: weak component references, transition targets and an
// optional machine of substates. OnInit binds the references by key, and the getters read them
// back as typed pointers that are null once the component is gone, so callers test them on each
// use. CheckTransitions proposes next states in rising priority and asks TryScheduleAttack before
// a bump attack. Script calls, callbacks and the end of an attack are passed down to the current
// substate. State links are set by name through a table of members.
DEFINE_TYPE(CAIState) {}

namespace {

// The cast is unchecked. It relies on Rebind having refused a component of the wrong type when the
// reference was bound.
template <class T>
T* Live(const CAIState::TComponentPtr& ref) {
    return static_cast<T*>(ref.Get());
}

// An entity without a life component yields E_LIFE_NONE, which keeps a lifeless target from
// counting as dead.
int32_t LifeStateOf(const CEntity* pEntity) {
    const CLifeComponent* pLife = CLifeComponent::Of(pEntity);
    return pLife != nullptr ? pLife->GetLifeState() : CLifeComponent::E_LIFE_NONE;
}

bool IsAttacking(const CEntity* pEntity) {
    const CAttackComponent* pAttack = CAttackComponent::Of(pEntity);
    return pAttack != nullptr && pAttack->IsAttackRunning();
}

}  // namespace

CAIState::CAIState() = default;

// The substate machine is owned through a raw pointer, so it has to be deleted here.
CAIState::~CAIState() { base::mem::Delete(m_pSubstateMachine); }

void CAIState::SetDefaultName() { m_sName = "AI"; }

void CAIState::OnInit() { BindComponents(); }

void CAIState::Rebind(TComponentPtr& ref, const char* pKey, const CType* pType, const char* pClassName) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A live reference is kept as it is, which makes repeated binding cheap. It also means that a
    // new component under the same key is not picked up while the old one lives.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = pClassName != nullptr ? m_pOwner->GetComponentOfClass(CRntString(pKey), pClassName)
                                               : m_pOwner->GetComponentByName(pKey);
    // With a type record, a component of another class is treated as absent and the reference ends
    // up empty. Callers that pass a class name pass no record, as the lookup has already matched
    // the class.
    if (pType != nullptr && !CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// Can be called again at any time to fill references that were empty or have died. An override
// should call this one first and then bind its own, as the getters depend on the references set
// here.
void CAIState::BindComponents() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_AI, "AI", CAIComponent::GetStaticType());
    Rebind(m_Life, "LIFE", CCharacterLifeComponent::GetStaticType());
    // Navigation, attack and reaction are matched by class name and handed out as plain
    // CComponent, so users must convert them, for example with CAINavigationComponent::From.
    Rebind(m_Navigation, "AINAVIGATION", nullptr, "CAINavigationComponent");
    Rebind(m_Attack, "ATTACK", nullptr, "CAIAttackComponent");
    Rebind(m_Movement, "MOVEMENT", CMovementComponent::GetStaticType());
    Rebind(m_Animation, "ANIMATION", CAnimationComponent::GetStaticType());
    Rebind(m_ModelUpdater, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_Reaction, "REACTION", nullptr, "CReactionComponent");
    Rebind(m_Script, "SCRIPT", CScriptComponent::GetStaticType(), kScriptClass);
}

void CAIState::StandFacingTarget() {
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    if (pNavigation == nullptr) return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    const base::math::CVector3D vFacing = pTarget != nullptr
                                              ? (pTarget->GetPosition() - m_pOwner->GetPosition()).GetNormalized()
                                              : base::math::CVector3D(1.0f, 0.0f, 0.0f);
    const float fStop = 0.0f;
    // The goal is the owner's own position and the speed is 0, so only the facing can change.
    pNavigation->GoTo(m_pOwner->GetPosition(), &vFacing, &fStop);
}

bool CAIState::LogicInfo(const char* pName) const {
    const CAnimationComponent* pAnimation = GetAnimation();
    bool bValue = false;
    // The order of the operands matters: GetEventBool fills bValue, which is read only after the
    // call has succeeded. A missing key and a key set to false give the same answer.
    return pAnimation != nullptr &&
           pAnimation->GetEventBool(CRntString("Logic Info"), CRntString(pName), pAnimation->GetCurrentFrame(),
                                    bValue) &&
           bValue;
}

void CAIState::Enter(CBaseState* /*pPrevious*/) { m_fTimeInState = 0.0f; }

void CAIState::Update(float fElapsed) { m_fTimeInState += fElapsed; }

void CAIState::Exit(CBaseState* /*pNext*/) { m_fTimeInState = 0.0f; }

CEntity* CAIState::GetTarget() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return m_pOwner->GetCurrentTarget();
}

// Later calls to SetNextState replace earlier ones, so the order of the tests is the priority. An
// entity outside its zone with a dead target first picks m_OutCombatZoneState, then
// m_PlayerDeadState; if it is dead itself, m_DeadState wins. Moving a test changes the behaviour.
void CAIState::CheckTransitions() {
    CAIComponent* pAI = GetAI();
    CEntity* pTarget = GetTarget();
    if (pAI != nullptr) {
        // Starts false because the section, or the value in it, may be absent.
        bool bWantsGoTo = false;
        if (CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString("GOTO")))
            pSection->GetBool(CRntString("wantsgoto"), bWantsGoTo);
        if (bWantsGoTo) SetNextState(m_GoToState);
        if (CEntity* pZone = pAI->GetCombatZoneEntity()) {
            CScenario* pScenario = world::GetScenario();
            // Without a target or a scenario the target's zone is null, which differs from the
            // entity's own zone, so the entity goes to m_OutCombatZoneState. An entity with no
            // combat zone skips the whole test.
            CEntity* pTargetZone =
                pTarget != nullptr && pScenario != nullptr ? pScenario->FindCombatZoneAt(pTarget) : nullptr;
            if (pTargetZone != pZone || !pAI->IsInsideCombatZone() || pAI->MustLeaveCombatZone())
                SetNextState(m_OutCombatZoneState);
        }
        // The bump flag is tested first, so the longer attack test runs only for a bumped entity.
        if (pAI->IsBumped() && TryScheduleAttack()) SetNextState(m_BumpedState);
        if (pAI->IsIgnored()) SetNextState(m_IgnoredState);
    }
    if (pTarget != nullptr && LifeStateOf(pTarget) == CLifeComponent::E_LIFE_DEAD) SetNextState(m_PlayerDeadState);
    // The owner's own life comes last so that it overrides everything above. The two tests exclude
    // each other, as the life state has a single value.
    if (const CCharacterLifeComponent* pLife = GetLife()) {
        if (pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY) SetNextState(m_CrazyState);
        if (pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) SetNextState(m_DeadState);
    }
}

// Runs the cheap refusals first and leaves the search through the attacks to the end. It starts
// nothing: true only means that the definition found an attack for the query.
bool CAIState::TryScheduleAttack() {
    bool bAllowed = true;
    if (const CAIComponent* pOrderAI = GetAI()) {
        // An order whose preset serves attack orders keeps the entity from a bump attack.
        const CAttackDefinition* pOrder = pOrderAI->GetAttackOrder();
        CAttackPreset* pPreset = pOrder != nullptr ? pOrder->GetPreset(pOrderAI->GetBehaviorPresetIndex()) : nullptr;
        if (CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())) {
            const auto* pDefault = static_cast<const CAttackPreset_Default*>(pPreset);
            if (pDefault->m_bAllowOnOrder || pDefault->m_bOnlyOnOrder) bAllowed = false;
        }
    }
    CEntity* pTarget = GetTarget();
    if (pTarget != nullptr && CAttackComponent::Of(pTarget) != nullptr) bAllowed = !IsAttacking(pTarget);
    CTeamManager& team = *CTeamManager::GetInstance();
    // The comparison is strict: with a bump time of 12.0 the entity is refused at 12.0 and passes
    // at 12.1.
    if (!bAllowed || !(base::global::GetGameTime() > team.GetBumpTime())) return false;
    if (m_pOwner == nullptr || CAttackComponent::Of(m_pOwner) == nullptr || IsAttacking(m_pOwner)) return false;
    // One running attack among the team's combatants is enough to refuse, so bump attacks do not
    // overlap with theirs.
    for (const auto& combatant : team.GetCombatants()) {
        if (IsAttacking(combatant.Get())) return false;
    }
    const CAIComponent* pAI = GetAI();
    if (pAI == nullptr || pAI->GetEnemyDefinition() == nullptr)
        return false;  // a component the class does not give, or none in the data
    SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
    query.m_bAttackOrder = true;
    int32_t iSide = 0;
    int32_t iListIndex = -1;
    float fDistance = 0.0f;
    team.FindMember(m_pOwner, iSide, iListIndex, fDistance);
    // The place in the team list serves as the query's kind; it starts at -1 before FindMember is
    // asked.
    query.m_iKind = iListIndex;
    return pAI->GetEnemyDefinition()->CollectAttacks(query, pAI->GetBehaviorPresetIndex());
}

CAttackDefinition* CAIState::ChooseAttackForSlot(int32_t /*iSlotKind*/) { return nullptr; }

bool CAIState::IsCombatState() { return false; }

CAIState* CAIState::GetCurrentSubstate() const { return GetCurrentAIState(m_pSubstateMachine); }

void CAIState::SetSubstateMachine(CStateMachine* pMachine) {
    // Setting the same machine again must do nothing: otherwise it would be deleted and then
    // stored as a dangling pointer.
    if (pMachine == m_pSubstateMachine) return;
    // The state takes ownership of the new machine and destroys the old one, so substate pointers
    // taken from the old one are invalid afterwards. Null simply removes the machine.
    base::mem::Delete(m_pSubstateMachine);
    m_pSubstateMachine = pMachine;
}

// Each level passes the call to its own substate, so it travels down until an override handles it
// or a level without a substate answers false.
bool CAIState::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, CScriptMethodResults& results) {
    CAIState* pSubstate = GetCurrentSubstate();
    return pSubstate != nullptr && pSubstate->CallScriptMethod(sName, pArgs, results);
}

void CAIState::OnAttackEnded() {
    if (CAIState* pSubstate = GetCurrentSubstate()) pSubstate->OnAttackEnded();
}

void CAIState::OnCallback(int32_t iCallbackId, CProps& params) {
    if (CAIState* pSubstate = GetCurrentSubstate()) pSubstate->OnCallback(iCallbackId, params);
}

void CAIState::OnDamage(CLifeComponent::SDamageInfo& /*info*/) {}

bool CAIState::SetStateLink(const char* pLink, CBaseState* pState) {
    PROJECT_ASSERT(pLink != nullptr);
    struct SLink {
        const char* m_pName;
        TStatePtr CAIState::*m_pMember;
    };
    // One row for each link this class accepts. A new common link needs its member and a row here,
    // or its name falls through to false.
    static constexpr SLink kLinks[] = {
        {"m_OutCombatZoneState", &CAIState::m_OutCombatZoneState},
        {"m_BumpedState", &CAIState::m_BumpedState},
        {"m_DeadState", &CAIState::m_DeadState},
        {"m_IgnoredState", &CAIState::m_IgnoredState},
        {"m_PlayerDeadState", &CAIState::m_PlayerDeadState},
        {"m_CrazyState", &CAIState::m_CrazyState},
        {"m_GoToState", &CAIState::m_GoToState},
    };
    for (const SLink& link : kLinks) {
        if (CRntString(pLink) == CRntString(link.m_pName)) {
            // The row's member pointer selects the field: "m_DeadState" matches the third row and
            // writes m_DeadState of this object. A derived state tests its own names first and
            // then calls this.
            this->*link.m_pMember = MakePtr(pState);
            return true;
        }
    }
    return false;
}

CAIComponent* CAIState::GetAI() const { return Live<CAIComponent>(m_AI); }
CCharacterLifeComponent* CAIState::GetLife() const { return Live<CCharacterLifeComponent>(m_Life); }
CComponent* CAIState::GetNavigation() const { return Live<CComponent>(m_Navigation); }
CComponent* CAIState::GetAttack() const { return Live<CComponent>(m_Attack); }
CMovementComponent* CAIState::GetMovement() const { return Live<CMovementComponent>(m_Movement); }
CAnimationComponent* CAIState::GetAnimation() const { return Live<CAnimationComponent>(m_Animation); }
CModelUpdaterComponent* CAIState::GetModelUpdater() const { return Live<CModelUpdaterComponent>(m_ModelUpdater); }
CComponent* CAIState::GetReaction() const { return Live<CComponent>(m_Reaction); }
CScriptComponent* CAIState::GetScript() const { return Live<CScriptComponent>(m_Script); }

CAIState* GetCurrentAIState(const CStateMachine* pMachine) {
    if (pMachine == nullptr) return nullptr;  // no machine, no states
    CBaseState* pState = pMachine->GetCurrentState();
    // The machine can hold states of other classes, so the type is tested before the cast; such a
    // state reads as null.
    return CTypedObject::IsA(pState, CAIState::GetStaticType()) ? static_cast<CAIState*>(pState) : nullptr;
}
