// CAIOssivarDancingLightState: the timed dance and its mini-attacks.
#include "game/components/enemies/ossivar/AIOssivarDancingLightState.h"

#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/components/enemies/ossivar/OssivarStateSupport.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a dance whose steps come from script calls: Update keeps the clock and a fallback action,
// while CallScriptMethod starts the choice of the next mini-attack or the end of the dance.
// ChooseNextDanceAction works from the mode that CEnemyDef_Ossivar leaves in the blackboard and
// Enter copies. EndDance sets m_bDone, the sign on which CheckTransitions hands over to the grab
// state. Exit gives back the collision Enter took away and launches the grab attack, which the
// grab state needs running.
DEFINE_TYPE(CAIOssivarDancingLightState) {}

namespace {

// The mini-attacks by mode, right side first.
constexpr const char* kDanceActions[][2] = {
    {"attackdancinglightaright", "attackdancinglightaleft"},
    {"attackdancinglighteright", "attackdancinglighteleft"},
    {"attackdancinglightdright", "attackdancinglightdleft"},
};
// Counted from the table, three at present, so a new row widens the range check in
// ChooseNextDanceAction by itself. The mode is the row index, so the order of the rows matters.
constexpr int32_t kModeCount = static_cast<int32_t>(sizeof kDanceActions / sizeof kDanceActions[0]);

}  // namespace

void CAIOssivarDancingLightState::SetDefaultName() { m_sName = "DANCING_LIGHT"; }

void CAIOssivarDancingLightState::BindComponents() {
    CAIState::BindComponents();
    Rebind(m_EntityCollision, "ENTITYCOLLISION", CEntityCollisionComponent::GetStaticType());
}

CEntityCollisionComponent* CAIOssivarDancingLightState::GetEntityCollision() const {
    return static_cast<CEntityCollisionComponent*>(m_EntityCollision.Get());
}

void CAIOssivarDancingLightState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CEntityCollisionComponent* pCollision = GetEntityCollision()) pCollision->SetEnabled(false);
    ossivar_states::CallScenarioHook("OnAttackDancingLightEnter", *m_pOwner);
    m_bDone = false;
    m_fElapsed = 0.0f;
    // Mode 0 stands when the AI component or the section is missing; the forced dances of
    // CEnemyDef_Ossivar::CollectAttacks write 1 or 2.
    m_iMode = 0;
    CAIComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    CBlackboard& blackboard = pAI->GetBlackboard();
    // CollectAttacks forces a dance until its done flag is set. Raising the flag here, and not at
    // the choice, means that a forced dance which never reaches this state is chosen again.
    ossivar_states::RaiseNamedFlag(blackboard, CEnemyDef_Ossivar::kDanceSection, CEnemyDef_Ossivar::kDanceFlagName);
    if (CBlackboard::CSection* pSection = blackboard.GetSection(CRntString(CEnemyDef_Ossivar::kDanceSection)))
        pSection->GetInt(CRntString(CEnemyDef_Ossivar::kDanceMode), m_iMode);
}

void CAIOssivarDancingLightState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    m_fElapsed += fElapsed;
    CAnimationComponent* pAnimation = GetAnimation();
    // The opening, the mini-attacks and the end action all carry this text in their names, so the
    // relax action does not cut into them. A new dance action needs the same text in its name.
    if (pAnimation != nullptr && !pAnimation->CurrentActionNameContains("attackdancinglight"))
        pAnimation->SetAction(CRntString("attackdancinglightrelax"), true, false, true);
}

void CAIOssivarDancingLightState::Exit(CBaseState* pNext) {
    CAIState::Exit(pNext);
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->m_sPrefix = "";
    CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    // The dance's attack has to be over before LaunchGrab below uses the same attack component.
    ossivar_states::RecordAndEndAttack(GetAI(), pAttack);
    if (CEntityCollisionComponent* pCollision = GetEntityCollision()) pCollision->SetEnabled(true);
    ossivar_states::CallScenarioHook("OnAttackDancingLightExit", *m_pOwner);
    // Comes last, and for whatever state follows. CAIOssivarGrabState leaves for its return state
    // when no attack runs, so it relies on this launch.
    ossivar_states::LaunchGrab(*m_pOwner, pAttack);
}

void CAIOssivarDancingLightState::CheckTransitions() {
    CAIState::CheckTransitions();
    if (m_bDone) SetNextState(m_GrabState);
}

bool CAIOssivarDancingLightState::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                                   CScriptMethodResults& results) {
    const bool bMiniAttack = std::strcmp(sName.CStr(), "OnEndDancingLightMiniAttack") == 0;
    const bool bEnd = !bMiniAttack && std::strcmp(sName.CStr(), "OnDancingLightEnd") == 0;
    if (bMiniAttack || bEnd) {
        if (pArgs == nullptr) return true;  // a probe asks only whether the method exists
        // Only a call without arguments is taken here; one with arguments goes on to the base.
        if (pArgs->m_szLetters[0] == '\0') {
            PROJECT_ASSERT(m_pOwner != nullptr);
            if (bMiniAttack) {
                m_pOwner->SetDirection(CVector3D(0.0f, kFacingYaw, 0.0f));
                ChooseNextDanceAction();
            } else {
                EndDance();
            }
            return true;
        }
    }
    return CAIState::CallScriptMethod(sName, pArgs, results);
}

void CAIOssivarDancingLightState::ChooseNextDanceAction() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = GetTarget();
    // Without a target the side is taken from the world's origin, and the dodge rule below is
    // skipped because there is no reaction component.
    const CVector3D vTarget = pTarget != nullptr ? pTarget->GetPosition() : CVector3D(0.0f, 0.0f, 0.0f);
    const CVector3D vOwn = m_pOwner->GetPosition();
    bool bRight = vOwn.x < vTarget.x;
    auto* pReaction =
        pTarget != nullptr ? pTarget->GetComponent<CPlayerReactionComponent>(CRntString("REACTION")) : nullptr;
    // With him at x 100 and the target at 300 the distance is 200, so the rule applies: the side
    // starts as right, and a dodge makes it left. At exactly 400 the target no longer counts as
    // near.
    if (std::fabs(vTarget.x - vOwn.x) < kNearDistance && pReaction != nullptr) {
        // A dodge of the player's turns the dance to the other side.
        if (bRight) bRight = !(pReaction->IsDodgingRight() || pReaction->IsDodgingLeft());
        else bRight = pReaction->IsDodgingLeft();
    }
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    // The time is tested only when a mini-attack ends, so the dance may outlast the limit: one
    // begun at 19.5 s plays out before the end action is asked for. The test stands before the
    // mode check so that an unknown mode still gets its end action.
    if (m_fElapsed > m_fMaxTime) {
        pAnimation->SetAction(CRntString("attackdancinglightend"), false, false, true);
        return;
    }
    if (m_iMode < 0 || m_iMode >= kModeCount) return;  // another pattern dances nothing
    const char* pAction = kDanceActions[m_iMode][bRight ? 0 : 1];
    // An action that is already playing is left to run and not started again.
    if (!pAnimation->CurrentActionNameContains(pAction)) pAnimation->SetAction(CRntString(pAction), false, false, true);
}

void CAIOssivarDancingLightState::EndDance() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only marks the end; the state changes at the next CheckTransitions, and Enter clears the
    // mark for the next dance.
    m_bDone = true;
    // Without the model or its root node he stays where he is.
    CVector3D vRoot;
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    if (pModel != nullptr && pModel->GetNodePosition(vRoot, NodeNames.ossivarBone)) {
        // Only x and z follow the model's root. Keeping his own y stops the height of the root
        // bone from lifting or sinking the entity.
        vRoot.y = m_pOwner->GetPosition().y;
        m_pOwner->SetPosition(false, vRoot);
    }
    m_pOwner->SetDirection(CVector3D(0.0f, kFacingYaw, 0.0f));
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(CRntString("blenddancingtograb"), true, false, false);
}

bool CAIOssivarDancingLightState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_GrabState") == 0) {
        m_GrabState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
