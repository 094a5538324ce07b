// zombie_tables: the rank's attack distance, the chase band, the state set and the attack makers.
#include "game/components/enemies/zombie/ZombieTables.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIBumpedState.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/ai/states/AIDeadState.h"
#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/ai/states/AIPlayerDeadState.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"

namespace zombie_tables {

namespace {

// The states of the set, in the order they are made.
enum EZombieState : int32_t { E_INITIAL, E_CHASE, E_BUMPED, E_IDLE, E_DEAD, E_IGNORED, E_PLAYERDEAD, E_CRAZY, E_COUNT };

// One row of the link table. Both state values are indexes into the array that CreateStates fills,
// so the rows can be applied only after the states have been made.
struct SLink {
    EZombieState m_eFrom;
    // Must be a link name that the class of m_eFrom knows; otherwise the assertion in CreateStates
    // fires.
    const char* m_pLink;
    EZombieState m_eTo;
};

// The standard links without the combat-zone return and the go-to state; the chase's way out
// of its zone is IDLE.
constexpr SLink kLinks[] = {
    {E_CHASE, "m_OutCombatZoneState", E_IDLE},
    {E_CHASE, "m_BumpedState", E_BUMPED},
    {E_CHASE, "m_DeadState", E_DEAD},
    {E_CHASE, "m_IgnoredState", E_IGNORED},
    {E_CHASE, "m_PlayerDeadState", E_PLAYERDEAD},
    {E_CHASE, "m_CrazyState", E_CRAZY},
    {E_BUMPED, "m_DeadState", E_DEAD},
    {E_BUMPED, "m_IgnoredState", E_IGNORED},
    {E_BUMPED, "m_CrazyState", E_CRAZY},
    {E_BUMPED, "m_ReturnState", E_CHASE},
    {E_IDLE, "m_BumpedState", E_BUMPED},
    {E_IDLE, "m_DeadState", E_DEAD},
    {E_IDLE, "m_IgnoredState", E_IGNORED},
    {E_IDLE, "m_PlayerDeadState", E_PLAYERDEAD},
    {E_IDLE, "m_CrazyState", E_CRAZY},
    {E_IDLE, "m_NoZoneState", E_CHASE},
    {E_IDLE, "m_InZoneState", E_CHASE},
    {E_DEAD, "m_IgnoredState", E_IGNORED},
    {E_DEAD, "m_ReturnState", E_CHASE},
    {E_IGNORED, "m_DeadState", E_DEAD},
    {E_IGNORED, "m_ReturnState", E_INITIAL},
    {E_PLAYERDEAD, "m_DeadState", E_DEAD},
    {E_PLAYERDEAD, "m_ReturnState", E_INITIAL},
    {E_CRAZY, "m_DeadState", E_DEAD},
    {E_CRAZY, "m_IgnoredState", E_IGNORED},
    {E_CRAZY, "m_ReturnState", E_INITIAL},
};

// Gives the class to make for each slot. Only the chase class comes from the caller, which is how
// several enemy families share one set. A value added to the enum before E_COUNT needs a case
// here, or the creation loop would ask for a null class.
const CType* StateClass(int32_t iState, const CType* pChaseClass) {
    switch (iState) {
        case E_INITIAL: return CInitialState::GetStaticType();
        case E_CHASE: return pChaseClass;
        case E_BUMPED: return CAIBumpedState::GetStaticType();
        case E_IDLE: return CAIIdleState::GetStaticType();
        case E_DEAD: return CAIDeadState::GetStaticType();
        case E_IGNORED: return CAIIgnoredState::GetStaticType();
        case E_PLAYERDEAD: return CAIPlayerDeadState::GetStaticType();
        case E_CRAZY: return CAICrazyState::GetStaticType();
        default: return nullptr;
    }
}

}  // namespace

bool ComputeAttackDistances(CAIComponent& ai, int32_t iRank) {
    const CEntity* pOwner = ai.GetOwner();
    PROJECT_ASSERT(pOwner != nullptr);
    const CEntity* pTarget = ai.GetTarget();
    const float fTargetRadius = pTarget != nullptr ? pTarget->GetRadius() : 0.0f;
    ai.m_fMinAttackDistance = 0.0f;
    // Each rank adds one body width of the owner, so the zombies in a line queue behind each
    // other. With an owner radius of 50, a target radius of 40 and rank 2 the distance is 50 x 2 x
    // 2 + 40 = 240.
    ai.m_fAttackDistance = pOwner->GetRadius() * 2.0f * static_cast<float>(iRank) + fTargetRadius;
    return true;
}

// Fills the band from the AI component's distances first, then overrides both ends if the order's
// preset is a default preset. A preset of another class leaves the first values standing and still
// counts as success.
bool ComputeDistanceBand(const CAIState& state, CAttackDefinition* pOrder, int32_t iRank, int32_t iBehaviourPreset,
                         float& fNear, float& fFar) {
    const CAIComponent* pAI = state.GetAI();
    if (iRank < 1 || pAI == nullptr || pAI->GetEnemyDefinition() == nullptr)
        return false;  // a component the class does not give, or none in the data
    const CEntity* pOwner = state.GetOwner();
    PROJECT_ASSERT(pOwner != nullptr);
    const CEntity* pTarget = state.GetTarget();
    // The distance between the two centres when the bodies just touch; the distances added to it
    // are therefore gaps between bodies. Radii of 50 and 40 with component distances of 0 and 240
    // give a band from 90 to 330.
    const float fReach = pOwner->GetRadius() + (pTarget != nullptr ? pTarget->GetRadius() : 0.0f);
    fNear = fReach + pAI->m_fMinAttackDistance;
    fFar = fReach + pAI->m_fAttackDistance;
    CAttackPreset* pPreset = pOrder != nullptr ? pOrder->GetPreset(iBehaviourPreset) : nullptr;
    if (!CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())) return true;
    const auto* pDefault = static_cast<const CAttackPreset_Default*>(pPreset);
    // Without a minimum the near end drops to 0 and not to the touching distance, so an
    // overlapping owner is still within the near limit. A minimum of 60 with a reach of 90 gives
    // 150.
    fNear = pDefault->m_fMinDistance > 0.0f ? fReach + pDefault->m_fMinDistance : 0.0f;
    if (pDefault->m_fMaxDistance > 0.0f) {
        fFar = fReach + pDefault->m_fMaxDistance;
    } else {
        // No maximum: wherever it stands will do.
        const float fTargetX = pTarget != nullptr ? pTarget->GetPosition().x : pOwner->GetPosition().x;
        // Only x counts here, not depth or height. Without a target the owner's own x stands in
        // for it and the result is 0.
        fFar = std::fabs(fTargetX - pOwner->GetPosition().x);
    }
    return true;
}

// Works in two passes: first every state is made, then the links are set. They cannot be merged,
// because rows point both ways, such as chase to bumped and bumped back to chase.
bool CreateStates(CStateMachine* pMachine, CEntity* pOwner, const CType* pChaseClass) {
    if (pMachine == nullptr) return false;  // no machine, no states
    CBaseState* apStates[E_COUNT] = {};
    for (int32_t i = 0; i < E_COUNT; ++i) {
        // The chase slot demands a CAIChaseState because its class is the caller's choice; the
        // other slots ask for no more than a base state.
        const CType* pRequired = i == E_CHASE ? CAIChaseState::GetStaticType() : CBaseState::GetStaticType();
        apStates[i] = CEnemyDefinition::MakeState(*pMachine, pOwner, StateClass(i, pChaseClass), pRequired);
    }
    if (CTypedObject::IsA(apStates[E_INITIAL], CInitialState::GetStaticType())) {
        auto* pInitial = static_cast<CInitialState*>(apStates[E_INITIAL]);
        // Must follow the loop, since IDLE is made after INITIAL. INITIAL gets its way out here
        // and has no row in the link table.
        pInitial->SetHandoverState(apStates[E_IDLE]);
        pMachine->SetInitialState(pInitial);
        pMachine->SetDefaultState(pInitial);
    }
    for (const SLink& link : kLinks) {
        CBaseState* pFrom = apStates[link.m_eFrom];
        if (!CTypedObject::IsA(pFrom, CAIState::GetStaticType())) continue;  // not made: no memory
        // SetStateLink belongs to CAIState, so the type test above has to come before this cast.
        const bool bKnown = static_cast<CAIState*>(pFrom)->SetStateLink(link.m_pLink, apStates[link.m_eTo]);
        PROJECT_ASSERT(bKnown);  // every state of the set has the links of its row
    }
    return true;
}

// Fixes the kind and the range class for the whole family and leaves just the names and the
// on-screen rule to the caller.
CAttackDefinition* AddAttack(CEnemyDefinition& definition, const char* pName, const char* pAnimation,
                             bool bRequireOnScreen) {
    return attack_rows::AddAttack(definition, CAttackDefinition::GetStaticType(),
                                  {.m_pName = pName,
                                   .m_pAnimation = pAnimation,
                                   .m_iKind = CAttackDefinition::kKindGround,
                                   .m_iRangeClass = 0,
                                   .m_bRequireOnScreen = bRequireOnScreen});
}

// Presets are appended, so the order of the calls decides which behaviour preset each one serves.
// A caller must add them in the order of the definition's behaviour presets, disabled ones
// included, to keep the numbers aligned.
CAttackPreset_Default* AddPreset(CAttackDefinition& attack, const CType* pClass, bool bEnabled) {
    CAttackPreset* pPreset = CEnemyDefinition::CreateAttackPreset(pClass);
    if (pPreset == nullptr) return nullptr;  // no memory
    if (!attack.AddPreset(pPreset)) {
        // The attack did not accept the preset, so it still belongs to this function and would
        // leak if it were not deleted.
        base::mem::Delete(pPreset);
        return nullptr;
    }
    pPreset->m_bEnabled = bEnabled;
    // The cast is not tested at run time: it relies on pClass being CAttackPreset_Default or a
    // subclass.
    return static_cast<CAttackPreset_Default*>(pPreset);
}

}  // namespace zombie_tables
