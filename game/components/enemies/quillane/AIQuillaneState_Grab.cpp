// CAIQuillaneState_Grab: the grab, her place before the target and the dive.
#include "game/components/enemies/quillane/AIQuillaneState_Grab.h"

#include "base/log/Assert.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/StateMachine.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Plays the grab, keeping her within reach of the target while it opens, and ends it in a dive.
// Update first corrects her place during the "grabinit" action, then counts the dive timer and the
// stun timer down. The end of each action, reported through CallScriptMethod, decides what
// follows: a dive at once, a delayed dive or a stun. The stage matters twice, for the end of
// "grabinit" and for the length of the next wait.
DEFINE_TYPE(CAIQuillaneState_Grab) {}

CAIQuillaneState_Grab::CAIQuillaneState_Grab() = default;

CAIQuillaneState_Grab::~CAIQuillaneState_Grab() = default;

void CAIQuillaneState_Grab::SetDefaultName() { m_sName = "QUILLANE_GRAB"; }

void CAIQuillaneState_Grab::Enter(CBaseState* pPrevious) {
    CAIQuillaneState_Attack::Enter(pPrevious);
    m_fDiveTimer = kTimerOff;
    m_fStunTimer = kTimerOff;
}

void CAIQuillaneState_Grab::Exit(CBaseState* pNext) {
    // The base must come first: it writes the wait that is scaled below. In stage 2 a wait of 4 s
    // becomes 1.2 s.
    CAIQuillaneState_Attack::Exit(pNext);
    if (quillane::GetStage(*this) < kFastStage) return;
    CStateMachine& machine = *GetMachine();
    quillane::SetFloat(machine, quillane::kTimeToAttack,
                       quillane::GetFloat(machine, quillane::kTimeToAttack) * kFastWaitFactor);
}

void CAIQuillaneState_Grab::Update(float fElapsed) {
    CAIQuillaneState_Attack::Update(fElapsed);
    if (quillane::ActionContains(GetAnimation(), "grabinit")) HoldBeforeTarget();
    if (m_fDiveTimer >= 0.0f) {
        m_fDiveTimer -= fElapsed;
        if (m_fDiveTimer <= 0.0f) {
            // She dives from "relax" only; until then the dive is asked again every update.
            CAnimationComponent* pAnimation = GetAnimation();
            if (quillane::ActionContains(pAnimation, quillane::kRelax)) {
                quillane::RequestAction(pAnimation, quillane::kImmersion, true);
            } else {
                // Back to 0, so the timer is due again at the next update. Left negative it would
                // read as off and the dive would be lost.
                m_fDiveTimer = 0.0f;
            }
        }
    }
    UpdateStunTimer(m_fStunTimer, fElapsed);
}

void CAIQuillaneState_Grab::HoldBeforeTarget() {
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    PROJECT_ASSERT(m_pOwner != nullptr);
    const bool bFacesRight = m_pOwner->GetDirection().y > 0.0f;
    const CVector3D& vTarget = pTarget->GetPosition();
    CVector3D vPlace = vTarget;
    // The place lies on the side she comes from, with the two radii just touching. For a target at
    // x 500 and radii of 40 and 60 it is 400 when she faces right and 600 when she faces left.
    vPlace.x += (bFacesRight ? -1.0f : 1.0f) * (pTarget->GetRadius() + m_pOwner->GetRadius());
    if (const CScenario* pScenario = world::GetScenario()) {
        CVector3D vHit;
        // A wall between the target and the place would put her on its far side, so she stays
        // where she is for this update. Without a scenario the test is skipped.
        if (pScenario->SegmentTestWallAny(vTarget, vPlace, quillane::kWallThreshold, &vHit, nullptr) != nullptr) return;
    }
    CMovementComponent* pMovement = GetMovement();
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    CVector3D vFloor = vPlace;
    bool bFound = false;
    // The floor is looked for from the place down to 1000 below it; bFound tells whether vFloor
    // can be used.
    pMovement->ProjectToFloor(vFloor, vPlace, kFloorReach, bFound);
    // Without a floor below, the place itself.
    if (!bFound) vFloor = vPlace;
    const float fX = m_pOwner->GetPosition().x;
    // She is moved only forwards, in the direction she faces. Facing right with the place at x
    // 400, she is brought up from 350 but is not pulled back from 420.
    if (bFacesRight ? vFloor.x > fX : vFloor.x < fX) m_pOwner->StorePosition(vFloor);
}

void CAIQuillaneState_Grab::OnAnimStart(const CRntString& sAction) {
    if (!quillane::Is(sAction, quillane::kImmersion)) return;
    DiveOnPendingStageChange();
    // The dive is under way, so the countdown that asks for it is switched off.
    m_fDiveTimer = kTimerOff;
}

void CAIQuillaneState_Grab::OnAnimEnd(const CRntString& sAction) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (quillane::Is(sAction, quillane::kImmersion)) {
        m_bFinished = true;
    } else if (quillane::Is(sAction, "grab")) {
        // A completed grab goes straight to the dive, without waiting for the dive timer or for
        // "relax".
        quillane::RequestAction(pAnimation, quillane::kImmersion, true);
    } else if (quillane::Is(sAction, "grabinit")) {
        // From stage 2 on, the end of "grabinit" leads directly to the dive. Below that she is
        // stunned for 4 s, and UpdateStunTimer asks for the dive when the time is up.
        if (quillane::GetStage(*this) >= kFastStage) {
            quillane::RequestAction(pAnimation, quillane::kImmersion, true);
        } else {
            quillane::RequestAction(pAnimation, quillane::kStunned, true);
            m_fStunTimer = kStunTime;
            // A dive timer left from an earlier hit would otherwise cut the stun short.
            m_fDiveTimer = kTimerOff;
        }
    } else if (quillane::Is(sAction, "impactlow")) {
        // Light hits are not counted in this state; each one restarts the 1 s countdown, after
        // which the dive still waits for "relax".
        m_fDiveTimer = kDiveAfterHit;
    } else if (quillane::Is(sAction, "impactlowback")) {
        m_fDiveTimer = kDiveAfterHit;
        quillane::RequestAction(pAnimation, quillane::kStunned, true);
    } else if (quillane::Is(sAction, "impactmedium") || quillane::Is(sAction, "impactmediumback")) {
        m_fStunTimer = 0.0f;
    }
}

bool CAIQuillaneState_Grab::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                             CScriptMethodResults& /*results*/) {
    CRntString sAction;
    const quillane::EAnimCall eCall = quillane::ReadAnimCall(sName, pArgs, sAction);
    if (eCall == quillane::E_ANIM_CALL_START) OnAnimStart(sAction);
    if (eCall == quillane::E_ANIM_CALL_END) OnAnimEnd(sAction);
    // The result tells whether the call was an action notification, not whether the action changed
    // anything.
    return eCall != quillane::E_ANIM_CALL_OTHER;
}
