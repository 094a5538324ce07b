// CAIGargoyleFireThrowerState: the statue's bursts, its pedestals and its scripts.
#include "game/components/enemies/gargoyle/AIGargoyleFireThrowerState.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a statue as a small phase machine: scripts choose where it goes, and Update carries out one
// phase step per call. Landing leads to Watch, a target in reach starts Fire, and a finished burst
// passes through Rest back to Fire until the target leaves, which returns it to Watch. The start
// point set by a script is shared by flying and landing, and the thrower trap does the actual
// firing. Leaving Fire must go through StopFire before the phase changes, or the trap's weapon
// could keep running.
DEFINE_TYPE(CAIGargoyleFireThrowerState) {}

CAIGargoyleFireThrowerState::~CAIGargoyleFireThrowerState() {
    m_FX.Reset();
    m_ThrowerTrap.Reset();
    m_EntityScript.Reset();
    m_StartPoint.Reset();
}

void CAIGargoyleFireThrowerState::SetDefaultName() { m_sName = "GARGOYLE_FIRE_THROWER"; }

void CAIGargoyleFireThrowerState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_FX, "FX", CFXComponent::GetStaticType());
    Rebind(m_ThrowerTrap, CThrowerTrapComponent::kKey, CThrowerTrapComponent::GetStaticType());
    Rebind(m_EntityScript, "SCRIPT", CScriptComponent::GetStaticType());
}

CFXComponent* CAIGargoyleFireThrowerState::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }

CThrowerTrapComponent* CAIGargoyleFireThrowerState::GetThrowerTrap() const {
    return static_cast<CThrowerTrapComponent*>(m_ThrowerTrap.Get());
}

CScriptComponent* CAIGargoyleFireThrowerState::GetEntityScript() const {
    return static_cast<CScriptComponent*>(m_EntityScript.Get());
}

void CAIGargoyleFireThrowerState::Enter(CBaseState* pPrevious) {
    CAIState::Enter(pPrevious);
    m_fRestTimer = 0.0f;
    m_fFireTimer = 0.0f;
    m_bGoingAway = false;
    // The old phase is tested before it is overwritten, since it alone tells whether a burst is
    // running.
    if (m_iPhase == E_PHASE_FIRE) StopFire();
    // Idle does nothing in Update: after Enter the statue waits for a script to call "Land" or
    // "GoToStartPoint".
    m_iPhase = E_PHASE_IDLE;
}

bool CAIGargoyleFireThrowerState::IsTargetInReach() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return false;  // no target at the moment
    const CVector3D& vOwn = m_pOwner->GetPosition();
    const CVector3D& vTarget = pTarget->GetPosition();
    // The distance across is taken without its sign, so both sides count. Height has an upper
    // limit only: with the statue at y 500, a target at y 590 is in reach, one at y 600 is not.
    return std::fabs(vTarget.x - vOwn.x) < kReachX && vTarget.y - vOwn.y < kReachAbove;
}

void CAIGargoyleFireThrowerState::StartFire() {
    gargoyle::RequestAnimation(GetAnimation(), "statuethrowfireinit");
    // The weapon is not started here; UpdateFire does that once the timer has fallen below
    // kTrapStartTime, which gives the opening animation time to play.
    m_fFireTimer = kFireTime;
}

void CAIGargoyleFireThrowerState::StopFire() {
    CThrowerTrapComponent* pTrap = GetThrowerTrap();
    // A burst broken off in its first 0.68 s has not started the weapon yet, so then just the end
    // animation is requested.
    if (pTrap != nullptr && pTrap->GetWeapon() != nullptr && pTrap->GetWeapon()->IsActive()) pTrap->DeactivateWeapon();
    gargoyle::RequestAnimation(GetAnimation(), "statuethrowfireend");
}

void CAIGargoyleFireThrowerState::LandOnStartPoint() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pStart = m_StartPoint.Get();
    if (pStart == nullptr) return;  // no start point remembered
    const CVector3D vDirection = pStart->GetDirection();
    m_pOwner->StoreTransform(pStart->GetPosition(), vDirection);
    float fSide = 0.0f;
    // The y component of the direction is read as a heading: 1.5 gives side 1 and -1.5 gives side
    // -1. Within 0.01 of zero the side stays 0 and the movement gets zero vectors.
    if (vDirection.y > kSideThreshold) fSide = 1.0f;
    if (vDirection.y < -kSideThreshold) fSide = -1.0f;
    if (CMovementComponent* pMovement = GetMovement()) {
        pMovement->SetMoveDirection(CVector3D(fSide, 0.0f, 0.0f));
        pMovement->SetFacingDirection(CVector3D(fSide, 0.0f, 0.0f));
    }
    // An animation with "statue" in its name means the pose is already taken, for instance after a
    // burst, so no landing is played over it.
    if (!gargoyle::CurrentAnimationContains(GetAnimation(), "statue"))
        gargoyle::RequestAnimation(GetAnimation(), "statueland");
}

void CAIGargoyleFireThrowerState::UpdateGoToStartPoint() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pStart = m_StartPoint.Get();
    // The weak reference empties when the start point's entity is gone; the flight then ends in
    // Idle.
    if (pStart == nullptr) {
        m_iPhase = E_PHASE_IDLE;
        return;
    }
    const CVector3D& vOwn = m_pOwner->GetPosition();
    // Depth is left out, so a difference in z cannot keep the statue from arriving.
    const CVector3D vToStart(pStart->GetPosition().x - vOwn.x, pStart->GetPosition().y - vOwn.y, 0.0f);
    if (vToStart.SquaredLength() > gargoyle::kStartPointReachedSq) {
        const CVector3D vDirection = vToStart.GetNormalized();
        gargoyle::Move(GetMovement(), vDirection, vDirection, 1.0f);
        return;
    }
    // The return matters: the owner has been handed over for destruction and must not be used for
    // the script call below.
    if (m_bGoingAway) {
        CGameManager::GetInstance()->DestroyEntity(m_pOwner);
        return;
    }
    // Told on every update at the start point, until a script changes the phase.
    if (CScriptComponent* pScript = GetEntityScript())
        pScript->CallNamespaceFunction("OnStartPointReached", "ss", m_pOwner->GetName().CStr(),
                                       pStart->GetName().CStr());
}

void CAIGargoyleFireThrowerState::UpdateRest(float fElapsed) {
    // A rest begins at 0: the next burst follows at the next update.
    m_fRestTimer -= fElapsed;
    if (m_fRestTimer > 0.0f) return;
    m_iPhase = E_PHASE_FIRE;
    StartFire();
}

void CAIGargoyleFireThrowerState::UpdateFire(float fElapsed) {
    // Reach is tested before the timer runs, so a target that leaves cuts the burst short at once.
    if (!IsTargetInReach()) {
        StopFire();
        m_iPhase = E_PHASE_WATCH;
        LandOnStartPoint();
        return;
    }
    m_fFireTimer -= fElapsed;
    // From here on the trap is asked on each update, for the timer values from 3.32 down to the
    // end of the burst.
    if (m_fFireTimer < kTrapStartTime) {
        // The trap's activation starts a weapon only when it is not firing already.
        if (CThrowerTrapComponent* pTrap = GetThrowerTrap()) pTrap->ActivateWeapon();
    }
    // This comes after the activation, so that an update long enough to cross both limits still
    // ends with the weapon stopped.
    if (m_fFireTimer <= 0.0f) {
        StopFire();
        m_iPhase = E_PHASE_REST;
        m_fRestTimer = 0.0f;
    }
}

void CAIGargoyleFireThrowerState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    switch (m_iPhase) {
        case E_PHASE_GO_TO_START_POINT: UpdateGoToStartPoint(); break;
        case E_PHASE_WATCH:
            // The phase changes now, but the burst's timer first runs in the next update, because
            // the switch carries out one case per call.
            if (IsTargetInReach()) {
                m_iPhase = E_PHASE_FIRE;
                StartFire();
            }
            break;
        case E_PHASE_REST: UpdateRest(fElapsed); break;
        case E_PHASE_FIRE: UpdateFire(fElapsed); break;
        default: break;  // none, idle and gone do nothing
    }
}

bool CAIGargoyleFireThrowerState::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                                   CScriptMethodResults& results) {
    using gargoyle::EMethodCall;
    char acName[base::file::CRntFile::kTextFieldSize] = {};
    EMethodCall eCall = gargoyle::MatchMethod(sName, pArgs, "GoAway", "");
    if (eCall != gargoyle::E_CALL_OTHER) {
        // A probe is answered before anything changes and before pArgs is dereferenced; the two
        // methods below keep the same order.
        if (eCall == gargoyle::E_CALL_PROBE) return true;
        if (m_iPhase == E_PHASE_FIRE) StopFire();
        m_iPhase = E_PHASE_GONE;
        return gargoyle::Handled(results);
    }
    eCall = gargoyle::MatchMethod(sName, pArgs, "Land", "s");
    if (eCall != gargoyle::E_CALL_OTHER) {
        if (eCall == gargoyle::E_CALL_PROBE) return true;
        // Once a flight that ends in destruction has begun, landing is refused. That, unreadable
        // arguments or an unknown name leave the phase and a running burst alone, yet the call
        // still counts as handled.
        CEntity* pStart =
            !m_bGoingAway && gargoyle::ReadNameArgs(*pArgs, acName, nullptr) ? gargoyle::FindEntity(acName) : nullptr;
        if (pStart != nullptr) {
            // The start point has to be stored first, because LandOnStartPoint reads it from the
            // member.
            m_StartPoint.Assign(pStart->GetWeakRefTarget());
            if (m_iPhase == E_PHASE_FIRE) StopFire();
            m_iPhase = E_PHASE_WATCH;
            LandOnStartPoint();
        }
        return gargoyle::Handled(results);
    }
    eCall = gargoyle::MatchMethod(sName, pArgs, "GoToStartPoint", "sb");
    if (eCall != gargoyle::E_CALL_OTHER) {
        if (eCall == gargoyle::E_CALL_PROBE) return true;
        bool bDestroy = false;
        CEntity* pStart =
            !m_bGoingAway && gargoyle::ReadNameArgs(*pArgs, acName, &bDestroy) ? gargoyle::FindEntity(acName) : nullptr;
        if (pStart != nullptr) {
            m_StartPoint.Assign(pStart->GetWeakRefTarget());
            // With true, later "Land" and "GoToStartPoint" calls are ignored until Enter clears
            // the flag; with false, the statue can be sent elsewhere in mid-flight.
            m_bGoingAway = bDestroy;
            if (m_iPhase == E_PHASE_FIRE) StopFire();
            m_iPhase = E_PHASE_GO_TO_START_POINT;
            // Take-off is played only from a statue pose; a statue already flying under another
            // animation keeps it.
            if (gargoyle::CurrentAnimationContains(GetAnimation(), "statue"))
                gargoyle::RequestAnimation(GetAnimation(), "statuetakeoff");
        }
        return gargoyle::Handled(results);
    }
    return CAIState::CallScriptMethod(sName, pArgs, results);
}
