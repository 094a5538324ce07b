// CEnemyDef_Ossivar: his state set and its links.
#include "base/log/Assert.h"
#include "game/components/ai/states/AIBumpedState.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/ai/states/AIDeadState.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/ai/states/AIPlayerDeadState.h"
#include "game/components/enemies/ossivar/AIOssivarCallState.h"
#include "game/components/enemies/ossivar/AIOssivarChaseState.h"
#include "game/components/enemies/ossivar/AIOssivarDancingLightState.h"
#include "game/components/enemies/ossivar/AIOssivarGrabState.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"

namespace {

// His states, in the order they are made.
enum EOssivarState : int32_t {
    E_INITIAL,
    E_CHASE,
    E_BUMPED,
    E_DEAD,
    E_IGNORED,
    E_PLAYERDEAD,
    E_CALL,
    E_DANCING_LIGHT,
    E_GRAB,
    E_CRAZY,
    // Must stay last: it sizes the state array and ends the creation loop.
    E_NUM_STATES
};

// Maps an index to the class the creation loop makes for it. A state added to the enum needs a
// case here as well, since an index without one yields null instead of a type.
const CType* StateClass(int32_t iState) {
    switch (iState) {
        case E_INITIAL: return CInitialState::GetStaticType();
        case E_CHASE: return CAIOssivarChaseState::GetStaticType();
        case E_BUMPED: return CAIBumpedState::GetStaticType();
        case E_DEAD: return CAIDeadState::GetStaticType();
        case E_IGNORED: return CAIIgnoredState::GetStaticType();
        case E_PLAYERDEAD: return CAIPlayerDeadState::GetStaticType();
        case E_CALL: return CAIOssivarCallState::GetStaticType();
        case E_DANCING_LIGHT: return CAIOssivarDancingLightState::GetStaticType();
        case E_GRAB: return CAIOssivarGrabState::GetStaticType();
        case E_CRAZY: return CAICrazyState::GetStaticType();
        default: return nullptr;
    }
}

// Rows name states by index because the objects exist only once CreateStates runs; the table can
// stay constant, and each call resolves it against its own array.
struct SLink {
    EOssivarState m_eFrom;
    const char* m_pLink;
    EOssivarState m_eTo;
};

// The links (the initial state's hand-over is set apart).
constexpr SLink kLinks[] = {
    {E_CHASE, "m_BumpedState", E_BUMPED},
    {E_CHASE, "m_DeadState", E_DEAD},
    {E_CHASE, "m_IgnoredState", E_IGNORED},
    {E_CHASE, "m_PlayerDeadState", E_PLAYERDEAD},
    {E_CHASE, "m_CrazyState", E_CRAZY},
    {E_CHASE, "m_CallState", E_CALL},
    {E_CHASE, "m_DancingLightState", E_DANCING_LIGHT},
    {E_BUMPED, "m_ReturnState", E_CHASE},
    {E_BUMPED, "m_DeadState", E_DEAD},
    {E_BUMPED, "m_IgnoredState", E_IGNORED},
    {E_BUMPED, "m_CrazyState", E_CRAZY},
    {E_DEAD, "m_ReturnState", E_CHASE},
    {E_DEAD, "m_IgnoredState", E_IGNORED},
    {E_IGNORED, "m_DeadState", E_DEAD},
    {E_IGNORED, "m_ReturnState", E_INITIAL},
    {E_PLAYERDEAD, "m_DeadState", E_DEAD},
    {E_PLAYERDEAD, "m_ReturnState", E_INITIAL},
    {E_CALL, "m_GrabState", E_GRAB},
    {E_DANCING_LIGHT, "m_GrabState", E_GRAB},
    {E_GRAB, "m_ReturnState", E_INITIAL},
    {E_CRAZY, "m_DeadState", E_DEAD},
    {E_CRAZY, "m_IgnoredState", E_IGNORED},
    {E_CRAZY, "m_ReturnState", E_INITIAL},
};

}  // namespace

bool CEnemyDef_Ossivar::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    if (pMachine == nullptr) return false;  // no machine, no states
    CBaseState* apStates[E_NUM_STATES] = {};
    // Every state is made before any link is set, since links point both ways: CHASE names BUMPED
    // and BUMPED names CHASE, so no creation order would have each target ready.
    for (int32_t i = 0; i < E_NUM_STATES; ++i)
        apStates[i] = MakeState(*pMachine, pOwner, StateClass(i), CBaseState::GetStaticType());
    // INITIAL is both the starting and the default state. Rows that return to E_INITIAL, such as
    // the one from GRAB, therefore lead back to CHASE through its hand-over.
    if (auto* pInitial = static_cast<CInitialState*>(apStates[E_INITIAL])) {
        pInitial->SetHandoverState(apStates[E_CHASE]);
        pMachine->SetInitialState(pInitial);
        pMachine->SetDefaultState(pInitial);
    }
    for (const SLink& link : kLinks) {
        // The cast needs every state in the from column to be a CAIState. E_INITIAL never appears
        // there; its one link goes through SetHandoverState above.
        auto* pFrom = static_cast<CAIState*>(apStates[link.m_eFrom]);
        if (pFrom == nullptr) continue;  // not made (no memory)
        // The call stands outside the assertion, so links are set even where assertions are
        // compiled out. A target that was not made is passed on as null.
        const bool bKnown = pFrom->SetStateLink(link.m_pLink, apStates[link.m_eTo]);
        PROJECT_ASSERT(bKnown);  // every state of the set has the links of its rows
    }
    return true;
}
