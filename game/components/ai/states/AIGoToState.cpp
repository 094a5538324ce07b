// CAIGoToState: the go-to request, the walk, the snap and the arrival.
#include "game/components/ai/states/AIGoToState.h"

#include <cmath>
#include <cstring>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

// Carries out one scripted walk: Enter copies the request from the blackboard into members, Update
// moves the entity, and CheckTransitions returns once m_bArrived is set. Update has two phases,
// chosen by m_bSnapping: walking through the navigation until the destination is within reach,
// then, for an exact request, a timed blend onto the point. Both phases end in the same arrival
// step, which plays the action and calls the script. Exit stops the navigation, whatever ended the
// state.
DEFINE_TYPE(CAIGoToState) {}

CAIGoToState::CAIGoToState() = default;

CAIGoToState::~CAIGoToState() = default;

void CAIGoToState::SetDefaultName() { m_sName = "GOTO"; }

void CAIGoToState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_GoToModelUpdater, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    // The attack and reaction components are asked for by class name, with no static type passed.
    Rebind(m_GoToAttack, "ATTACK", nullptr, "CAIAttackComponent");
    Rebind(m_GoToReaction, "REACTION", nullptr, "CReactionComponent");
}

void CAIGoToState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    m_fSnapTime = 0.0f;
    m_bSnapping = false;
    CAIComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    m_bArrived = false;
    CBlackboard& blackboard = pAI->GetBlackboard();
    const CRntString sSection(CAIComponent::kGoToSection);
    // A missing key keeps the member's value.
    if (CBlackboard::CSection* pSection = blackboard.GetSection(sSection)) {
        pSection->GetFloat(CRntString("x"), m_vDestination.x);
        pSection->GetFloat(CRntString("y"), m_vDestination.y);
        pSection->GetFloat(CRntString("z"), m_vDestination.z);
        pSection->GetFloat(CRntString("speed"), m_fSpeed);
        pSection->GetBool(CRntString("exactpos"), m_bExactPosition);
        pSection->GetString(CRntString("arriveaction"), m_sArriveAction);
        pSection->GetString(CRntString("onarrivecallback"), m_sArriveCallback);
    }
    // Clearing the flag marks the request as taken, and this happens even when the section was not
    // found.
    blackboard.SetBool(sSection, CRntString(CAIComponent::kWantsGoTo), false);
}

void CAIGoToState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    if (GetAI() == nullptr || pNavigation == nullptr || m_GoToModelUpdater.Get() == nullptr)
        return;  // a component the class does not give
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bSnapping) {
        m_fSnapTime += fElapsed;
        const float fStop = 0.0f;
        // Speed 0 and no facing hold the navigation still, so that it does not walk while the
        // interpolation moves the entity.
        pNavigation->GoTo(m_vDestination, nullptr, &fStop);
        CInterpolationComponent* pInterpolation =
            m_pOwner->GetCachedComponentAs<CInterpolationComponent>(E_CACHED_INTERPOLATION);
        if (pInterpolation != nullptr && m_fSnapTime < kSnapTime) {
            // The interpolation carries the visible entity to the stored point.
            m_pOwner->StorePosition(m_vDestination);
            // The mode is set only when it is not yet easing, so the blend of kSnapTime is started
            // once and not anew on every frame.
            if (pInterpolation->m_iPositionType != CInterpolationComponent::E_TYPE_EASE)
                pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, kSnapTime, kSnapRate);
            pInterpolation->m_fPositionSpeed = kSnapRate;
        } else {
            // Reached when the blend time is over, or at once without an interpolation component.
            // With updates of 0.25 s the first three (0.25, 0.5, 0.75) blend and the fourth, at
            // 1.0, places the entity.
            m_pOwner->SetPosition(false, m_vDestination);
            m_bArrived = true;
            // Gives the interpolation back its blend type, since the easing was meant for the snap
            // alone.
            if (pInterpolation != nullptr) pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_BLEND;
        }
    } else {
        const CVector3D vPosition = m_pOwner->GetPosition();
        const CVector3D vFacing = (m_vDestination - vPosition).GetNormalized();
        pNavigation->GoTo(m_vDestination, &vFacing, &m_fSpeed);
        const float fRadius = m_pOwner->GetRadius();
        // On the ground only x counts, so a difference in height does not prevent arrival. With
        // radius 50, a destination 40 away in x and 200 in y is reached on foot, but not in
        // flight, where the distance is about 204.
        const bool bThere = pNavigation->IsFlying() ? (m_vDestination - vPosition).Length() < fRadius
                                                    : std::fabs(m_vDestination.x - vPosition.x) < fRadius;
        if (bThere) {
            // The blend itself begins with the next update, as the phase is chosen at the top.
            if (m_bExactPosition) m_bSnapping = true;
            else m_bArrived = true;
        }
    }
    if (!m_bArrived) return;
    if (!m_sArriveAction.IsEmpty()) {
        if (CAnimationComponent* pAnimation = GetAnimation()) pAnimation->SetAction(m_sArriveAction, true, false, true);
    }
    if (!m_sArriveCallback.IsEmpty()) {
        if (CScriptComponent* pScript = GetScript())
            pScript->CallNamespaceFunction(m_sArriveCallback.CStr(), "s", m_pOwner->GetName().CStr());
        // Emptied after the first arrival step, even without a script component, so another update
        // before the state is left does not call the script twice.
        m_sArriveCallback = CRntString();
    }
}

void CAIGoToState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    m_fSpeed = 0.0f;
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation())) {
        PROJECT_ASSERT(m_pOwner != nullptr);
        const float fStop = 0.0f;
        // The entity's own position becomes the new goal at speed 0; otherwise the navigation
        // would still hold the old destination.
        pNavigation->GoTo(m_pOwner->GetPosition(), nullptr, &fStop);
    }
}

void CAIGoToState::CheckTransitions() {
    CAIState::CheckTransitions();
    if (m_bArrived) SetNextState(m_ReturnState);
}

bool CAIGoToState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
