// CAINecromancerSealRingState: the seal ring's outcome read from the AI blackboard.
#include "game/components/enemies/necromancer/AINecromancerSealRingState.h"

#include <cstring>

#include "base/global/RntString.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Waits on the seal ring by polling two blackboard booleans. Enter latches whether the boss
// arrived crazy and makes sure both flags exist, CheckTransitions reads them on each run and picks
// one of the linked states, and Exit lowers them so that a later visit does not end on an old
// result. The three target states come from outside, by name, through SetStateLink, and have to be
// set before a transition can use them.
DEFINE_TYPE(CAINecromancerSealRingState) {}

namespace {

bool IsCrazy(const CCharacterLifeComponent* pLife) {
    return pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_CRAZY;
}

// A missing section, a missing flag and a stored false all read as false, so callers need no
// separate check for an outcome not yet reported.
bool Flag(CAIComponent& ai, const char* pName) {
    bool bValue = false;
    CBlackboard::CSection* pSection = ai.GetBlackboard().GetSection(CRntString(CAINecromancerSealRingState::kSection));
    return pSection != nullptr && pSection->GetBool(CRntString(pName), bValue) && bValue;
}

}  // namespace

CAINecromancerSealRingState::CAINecromancerSealRingState() = default;

CAINecromancerSealRingState::~CAINecromancerSealRingState() = default;

void CAINecromancerSealRingState::SetDefaultName() { m_sName = "SEAL_RING"; }

void CAINecromancerSealRingState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_SealRing, "SEAL_RING", nullptr, CNecromancerAIComponent::kSealRingClass);
}

void CAINecromancerSealRingState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    // The same state object serves later entries too, so the latch has to be lowered before the
    // life state is looked at.
    m_bEnteredCrazy = false;
    if (IsCrazy(GetLife())) {
        m_bEnteredCrazy = true;
        if (CScriptComponent* pScript = GetScript())
            pScript->CallNamespaceFunction("OnSealRing", "s", m_pOwner->GetName().CStr());
    }
    CAIComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString(kSection));
    if (pSection == nullptr) return;  // no memory
    bool bValue = false;
    // Only an absent flag is written. A success raised before entry, as
    // CNecromancerAIComponent::BeginPlay does for stage 2, survives and ends the state at its
    // first check.
    if (!pSection->GetBool(CRntString(kSuccess), bValue)) pSection->SetBool(CRntString(kSuccess), false);
    if (!pSection->GetBool(CRntString(kFail), bValue)) pSection->SetBool(CRntString(kFail), false);
}

void CAINecromancerSealRingState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    if (CAIComponent* pAI = GetAI()) {
        pAI->GetBlackboard().SetBool(CRntString(kSection), CRntString(kSuccess), false);
        pAI->GetBlackboard().SetBool(CRntString(kSection), CRntString(kFail), false);
    }
}

void CAINecromancerSealRingState::CheckTransitions() {
    CAIState::CheckTransitions();
    if (CAIComponent* pAI = GetAI()) {
        // The tests are not exclusive and their order sets the priority: with both flags up,
        // m_FailState replaces m_SuccessState.
        if (Flag(*pAI, kSuccess)) SetNextState(m_SuccessState);
        if (Flag(*pAI, kFail)) SetNextState(m_FailState);
    }
    // Without the latch, a boss that entered while not crazy would leave at once, because "not
    // crazy now" is already true for it.
    if (m_bEnteredCrazy && !IsCrazy(GetLife())) SetNextState(m_CrazyEndedState);
}

bool CAINecromancerSealRingState::SetStateLink(const char* pLink, CBaseState* pState) {
    struct SLink {
        const char* m_pName;
        TStatePtr CAINecromancerSealRingState::*m_pMember;
    };
    // Pairs each link name with the member it fills, so a further link needs one row here and no
    // new branch.
    static constexpr SLink kLinks[] = {
        {"m_SuccessState", &CAINecromancerSealRingState::m_SuccessState},
        {"m_FailState", &CAINecromancerSealRingState::m_FailState},
        {"m_CrazyEndedState", &CAINecromancerSealRingState::m_CrazyEndedState},
    };
    for (const SLink& link : kLinks) {
        if (std::strcmp(pLink, link.m_pName) == 0) {
            this->*link.m_pMember = MakePtr(pState);
            return true;
        }
    }
    return CAIState::SetStateLink(pLink, pState);
}
