// CAIGargoyleRappelState: the hovering, the fire and the dodge of the rappel gargoyle.
#include "game/components/enemies/gargoyle/AIGargoyleRappelState.h"

#include <algorithm>
#include <cmath>

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "game/components/combat/magic/OfensiveSpiritComponent.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Flies a gargoyle around its target on orders from a script. The call "Attack" opens the chase,
// which moves on to an attack or a dodge; a dodge runs into an attack, and an attack falls back to
// the chase. Both end when their animation is no longer the current one, not by a timer.
// "GoToStartPoint" can break into these phases and flies to a named entity. Once that order asks
// for destruction, m_bGoingAway makes both calls do nothing until the next Enter.
DEFINE_TYPE(CAIGargoyleRappelState) {}

CAIGargoyleRappelState::~CAIGargoyleRappelState() { m_StartPoint.Reset(); }

void CAIGargoyleRappelState::SetDefaultName() { m_sName = "GARGOYLE_RAPPEL"; }

void CAIGargoyleRappelState::Init(CEntity* pOwner) {
    CAIState::Init(pOwner);
    m_iPhase = E_PHASE_NONE;
}

void CAIGargoyleRappelState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vSavedPosition = m_pOwner->GetPosition();
    // The first attack comes no sooner than 3 s after.
    m_fLastAttackTime = base::global::GetGameTime();
    m_bGoingAway = false;
    m_StartPoint.Reset();
    // Idle does nothing by itself: the gargoyle stays there until a script call changes the phase.
    m_iPhase = E_PHASE_IDLE;
}

// Must be called on each frame of a flight, because the speed is worked out anew from the distance
// left. The goal includes the offset, but the facing looks at the entity itself.
void CAIGargoyleRappelState::FlyToward(float fSpeed, const CEntity& entity, const CVector3D& vOffset) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vToGoal = entity.GetPosition() + vOffset - vOwn;
    // At 300 units from the goal the factor is 1, at 200 it is 0.5, and from 100 inward it is 0.
    // With the attack speed of 0.6, 200 units thus give 0.3.
    const float fFactor = std::clamp((vToGoal.Length() - kStopDistance) / kSlowRange, 0.0f, 1.0f);
    const float fMoveSpeed = fSpeed * fFactor;
    const CVector3D vDirection = fMoveSpeed > 0.0f ? vToGoal.GetNormalized() : CVector3D();
    CMovementComponent* pMovement = GetMovement();
    CVector3D vFacing = pMovement != nullptr ? pMovement->GetFacingDirection() : CVector3D();
    const float fDx = entity.GetPosition().x - vOwn.x;
    // Only the side matters, so the facing is plain left or right. Inside the margin the old
    // facing stays, which keeps the gargoyle from flipping to and fro above or below the entity.
    if (std::fabs(fDx) > kFacingDistance) vFacing = CVector3D(fDx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    gargoyle::Move(pMovement, vDirection, vFacing, fMoveSpeed);
}

void CAIGargoyleRappelState::EnterAttack() {
    // The interval runs from the start of an attack, so the length of the animation counts towards
    // it.
    m_fLastAttackTime = base::global::GetGameTime();
    gargoyle::RequestAnimation(GetAnimation(), "attackfire");
    m_iPhase = E_PHASE_ATTACK;
}

void CAIGargoyleRappelState::UpdateChase() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) {
        // A target that comes back does not resume the chase; that takes another "Attack" call.
        m_iPhase = E_PHASE_IDLE;
        return;
    }
    FlyToward(1.0f, *pTarget, CVector3D(kHoverOffsetX, kHoverOffsetY, 0.0f));
    const CVector3D vOwn = m_pOwner->GetPosition();
    const COfensiveSpiritComponent* pSpirit = gargoyle::PlayerOfensiveSpirit();
    const CEntity* pFollowed = pSpirit != nullptr ? pSpirit->GetLinkedEntity() : nullptr;
    // Tested before the attack, so the dodge wins when both are possible on the same frame.
    if (pFollowed != nullptr && pFollowed->GetPosition().SquaredDistance(vOwn) < kDodgeDistanceSq) {
        m_iPhase = E_PHASE_DODGE;
        gargoyle::RequestAnimation(GetAnimation(), "dodge");
        return;
    }
    // The hover point lies 1000 units from the target, as 800 and 600 are the sides of a right
    // triangle. The flight may stop up to 100 short of it, so the distance is at most 1100 for a
    // target at rest, still inside the 1200 of the attack.
    if (pTarget->GetPosition().SquaredDistance(vOwn) < kAttackDistanceSq &&
        base::global::GetGameTime() - m_fLastAttackTime > kAttackInterval)
        EnterAttack();
}

void CAIGargoyleRappelState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    switch (m_iPhase) {
        case E_PHASE_CHASE: UpdateChase(); break;
        case E_PHASE_ATTACK:
            if (const CEntity* pTarget = GetTarget())
                FlyToward(kAttackSpeed, *pTarget, CVector3D(kHoverOffsetX, kHoverOffsetY, 0.0f));
            // First tested on the Update after the request, so the animation must have become
            // current by then, or the phase ends early.
            if (!gargoyle::CurrentAnimationContains(GetAnimation(), "attackfire")) m_iPhase = E_PHASE_CHASE;
            break;
        case E_PHASE_DODGE:
            // Speed zero halts the flight, while the old direction and facing are passed on
            // unchanged.
            if (CMovementComponent* pMovement = GetMovement())
                gargoyle::Move(pMovement, pMovement->GetMoveDirection(), pMovement->GetFacingDirection(), 0.0f);
            // The attack follows the dodge directly, with no test of the distance or the interval;
            // it restarts the clock for the next one.
            if (!gargoyle::CurrentAnimationContains(GetAnimation(), "dodge")) EnterAttack();
            break;
        case E_PHASE_GO_TO_START_POINT:
            // A start point that died leaves the gargoyle waiting.
            if (const CEntity* pStart = m_StartPoint.Get()) {
                FlyToward(1.0f, *pStart, CVector3D());
                if (pStart->GetPosition().SquaredDistance(m_pOwner->GetPosition()) < gargoyle::kGoalReachedSq) {
                    if (m_bGoingAway) {
                        // The owner is not used again in this step after the call.
                        CGameManager::GetInstance()->DestroyEntity(m_pOwner);
                    } else {
                        m_iPhase = E_PHASE_IDLE;
                    }
                }
            }
            break;
        default: break;  // none and idle do nothing
    }
}

bool CAIGargoyleRappelState::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                              CScriptMethodResults& results) {
    gargoyle::EMethodCall eCall = gargoyle::MatchMethod(sName, pArgs, "Attack", "");
    if (eCall != gargoyle::E_CALL_OTHER) {
        // A probe gets its answer before anything changes, and the results are not filled in.
        if (eCall == gargoyle::E_CALL_PROBE) return true;
        // Also cuts short an attack, a dodge or a flight to a start point. A gargoyle on its way
        // to destruction ignores the order, yet the call still counts as handled.
        if (!m_bGoingAway) m_iPhase = E_PHASE_CHASE;
        return gargoyle::Handled(results);
    }
    eCall = gargoyle::MatchMethod(sName, pArgs, "GoToStartPoint", "sb");
    if (eCall != gargoyle::E_CALL_OTHER) {
        if (eCall == gargoyle::E_CALL_PROBE) return true;
        char acName[base::file::CRntFile::kTextFieldSize] = {};
        bool bDestroy = false;
        // The arguments are not even read while going away. Unreadable arguments or an unknown
        // name give null, and then the present phase simply goes on.
        CEntity* pStart =
            !m_bGoingAway && gargoyle::ReadNameArgs(*pArgs, acName, &bDestroy) ? gargoyle::FindEntity(acName) : nullptr;
        if (pStart != nullptr) {
            m_StartPoint.Assign(pStart->GetWeakRefTarget());
            // Set only with a valid start point, as it shuts out later orders. Without it,
            // "Attack" may still call the gargoyle off this flight.
            m_bGoingAway = bDestroy;
            m_iPhase = E_PHASE_GO_TO_START_POINT;
        }
        return gargoyle::Handled(results);
    }
    return CAIState::CallScriptMethod(sName, pArgs, results);
}
