// CAIBumpedState: the one attack attempt after a bump.
#include "game/components/ai/states/AIBumpedState.h"

#include <cmath>
#include <cstring>

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/teams/TeamManager.h"

// Gives an entity one chance to answer a bump with a forced attack and then hands over to a linked
// state. Enter clears the tried flag, Update makes the attempt and sets the flag whatever the
// outcome, and CheckTransitions leaves once the flag is set and the attack component is idle. The
// state to return to comes in through SetStateLink.
DEFINE_TYPE(CAIBumpedState) {}

CAIBumpedState::CAIBumpedState() = default;

CAIBumpedState::~CAIBumpedState() = default;

void CAIBumpedState::SetDefaultName() { m_sName = "BUMPED"; }

void CAIBumpedState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_BumpAttack, "ATTACK", CAttackComponent::GetStaticType());
}

CAttackComponent* CAIBumpedState::GetBumpAttack() const { return static_cast<CAttackComponent*>(m_BumpAttack.Get()); }

void CAIBumpedState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    m_bTried = false;
    CTeamManager::GetInstance()->MarkBumpTime();
}

void CAIBumpedState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    // Returning here leaves the tried flag unset, so the attempt is not used up while there is no
    // animation component.
    if (GetAnimation() == nullptr) return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Turning skips the attempt but does not postpone it, since the flag below is set either way.
    if (!m_bTried && !LogicInfo("Is Turning")) {
        CAIComponent* pAI = GetAI();
        const CAttackComponent* pAttack = GetBumpAttack();
        const CEntity* pTarget = GetTarget();
        if (pAI != nullptr && pAttack != nullptr && !pAttack->IsAttackRunning() && pTarget != nullptr &&
            pAI->GetEnemyDefinition() != nullptr) {
            const float fDx = std::fabs(pTarget->GetPosition().x - m_pOwner->GetPosition().x);
            // Only x counts, and the limit itself is still in reach: radii of 50 and 40 with the
            // default reach of 200 allow a distance of up to 290.
            if (m_pOwner->GetRadius() + pTarget->GetRadius() + m_fBumpReach >= fDx) {
                SAttackQuery query(&pAI->GetAttackHistory(), m_pOwner);
                query.m_bAttackOrder = true;
                int32_t iSide = -1;
                int32_t iListIndex = -1;
                float fValue = 0.0f;
                CTeamManager::GetInstance()->FindMember(m_pOwner, iSide, iListIndex, fValue);
                // The list index becomes the query's kind, and it is -1 unless FindMember wrote
                // another value. The returned rank is not needed here.
                query.m_iKind = iListIndex;
                if (CAttackDefinition* pChosen = pAI->SelectAttackForQuery(query)) pAI->RequestAttack(pChosen, true);
            }
        }
    }
    // One attempt, on the first update.
    m_bTried = true;
}

void CAIBumpedState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CAttackComponent* pAttack = GetBumpAttack();
    // The tried flag keeps an idle attack component from ending the state before the attempt was
    // made.
    if (m_bTried && pAttack != nullptr && !pAttack->IsAttackRunning()) SetNextState(m_ReturnState);
}

bool CAIBumpedState::IsCombatState() { return true; }

bool CAIBumpedState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
