// CFriendlyKnightChaseState: the knight's band, strike and escort.
#include "game/components/enemies/knight/FriendlyKnightChaseState.h"

#include <cmath>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a small mode machine (approach, hold, launch, attacking) on top of the base chase, with the
// decisions made in Update. Each frame Update ages the attack delay, lets the target component
// choose, sets the band by whether that target is the player, moves the mode on and ends in one
// GoTo with goal, facing and speed. ChooseStrike and LaunchStrike hand the strike over through
// m_iPendingAttack. BindComponents has to come first: without a target component the knight only
// stands.
DEFINE_TYPE(CFriendlyKnightChaseState) {}

CFriendlyKnightChaseState::CFriendlyKnightChaseState() = default;

CFriendlyKnightChaseState::~CFriendlyKnightChaseState() = default;

void CFriendlyKnightChaseState::BindComponents() {
    CAIChaseState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_TargetComponent, "TARGETCOMP", CTargetComponent::GetStaticType());
}

CTargetComponent* CFriendlyKnightChaseState::GetTargetComponent() const {
    // The cast is unchecked and relies on BindComponents having asked for this very type.
    return static_cast<CTargetComponent*>(m_TargetComponent.Get());
}

void CFriendlyKnightChaseState::Enter(CBaseState* pPrevious) {
    CAIChaseState::Enter(pPrevious);
    m_fChoiceDelay = kChoiceDelay;
    // The mask keeps 0..32767, so the quotient runs from 0 to 1 inclusive and the delay from 0 to
    // 0.25 s; a draw of 16384 gives about 0.125 s.
    m_fAttackDelay = kChoiceDelay * static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f;
}

bool CFriendlyKnightChaseState::UpdateDistanceBand(CAttackDefinition* /*pOrder*/, int32_t /*iRank*/, int32_t /*iSide*/,
                                                   int32_t /*iListIndex*/, int32_t /*iBehaviourPreset*/) {
    return true;
}

// Runs on each settled frame. While the delay lasts, -1 keeps Update from going to launch; once it
// is 0 the strike is pending and the delay is refilled at once, whether or not the launch then
// succeeds.
void CFriendlyKnightChaseState::ChooseStrike() {
    if (m_fAttackDelay > 0.0f) {
        m_iPendingAttack = -1;
        return;
    }
    m_iPendingAttack = 0;
    m_fAttackDelay = m_fChoiceDelay;
}

bool CFriendlyKnightChaseState::LaunchStrike() {
    CAnimationComponent* pAnimation = GetAnimation();
    // The tests run left to right, so no action is requested without a pending strike. A null
    // action counts as refused, and Update then falls back to hold.
    return m_iPendingAttack == 0 && pAnimation != nullptr &&
           pAnimation->SetAction(CRntString(kStrike), false, false, true) != nullptr;
}

void CFriendlyKnightChaseState::StandStill() {
    const float fStop = 0.0f;
    // The goal is the knight's own position at speed 0; the facing is passed as it stands, because
    // the callers have not worked out a new direction yet.
    CAINavigationComponent::From(GetNavigation())->GoTo(m_pOwner->GetPosition(), &m_vFacing, &fStop);
}

float CFriendlyKnightChaseState::EscortSpeed(const CEntity& player) const {
    const CPlayerMovement* pMovement =
        CPlayerMovement::From(player.GetComponentOfClass(CRntString("MOVEMENT"), "CPlayerMovement"));
    // A factor of 0, as set when settled or striking, is returned unchanged, so the rules below
    // only matter while the knight is moving.
    if (!(m_fSpeedFactor > 0.0f) || pMovement == nullptr) return m_fSpeedFactor;  // a component the class does not give
    const float fPlayerSpeed = pMovement->GetSpeed();
    const CVector3D vDelta = player.GetPosition() - m_pOwner->GetPosition();
    // The limit is 500 units squared, which saves a square root. Offsets of 300 and 300 give
    // 180000 and he stands; 300 and 400 give exactly 250000 and he does not.
    if (fPlayerSpeed >= 0.0f && fPlayerSpeed < 1.0f && vDelta.x * vDelta.x + vDelta.y * vDelta.y < kEscortNearSquared)
        return 0.0f;
    if (fPlayerSpeed > 0.0f) return kEscortSpeed;
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(&player);
    return pAnimation != nullptr && pAnimation->IsCurrentActionName("relax") ? 0.0f : kEscortSpeed;
}

void CFriendlyKnightChaseState::Update(float fElapsed) {
    CAIComponent* pAI = GetAI();
    CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation());
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAI == nullptr || pNavigation == nullptr || GetChaseModelUpdater() == nullptr || pAnimation == nullptr)
        return;  // the class may not give the entity this component
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An ignored knight leaves before the timers, so neither the attack delay nor the time in
    // state advances meanwhile.
    if (pAI->IsIgnored()) {
        m_fSpeedFactor = 0.0f;
        StandStill();
        return;
    }
    m_fAttackDelay = std::fmax(m_fAttackDelay - fElapsed, 0.0f);
    m_fTimeInState += fElapsed;

    // A knight without its target component or a player stands as one without a target.
    CTargetComponent* pTargetComponent = GetTargetComponent();
    CEntity* pPlayer = world::GetPlayer();
    // Has to come before GetTarget, so that the rest of the frame works with the target chosen
    // now.
    if (pTargetComponent != nullptr) pTargetComponent->Update(fElapsed);
    CEntity* pTarget = pTargetComponent != nullptr ? pTargetComponent->GetTarget() : nullptr;
    if (pPlayer != nullptr) m_pOwner->SetScenarioMask(pPlayer->GetScenarioMask());
    // The null test matters: with neither a target nor a player the two pointers would compare
    // equal.
    const bool bEscort = pTarget != nullptr && pTarget == pPlayer;
    m_fBandFar = kEnemyBandFar;
    m_fBandNear = kEnemyBandNear;
    if (bEscort) {
        const CMovementComponent* pMovement = GetMovement();
        m_fBandFar = std::fabs(pMovement != nullptr ? pMovement->GetExtraDepth() : 0.0f) + kPlayerBandLaneMargin;
        m_fBandNear = kPlayerBandNear;
    }
    // The middle of the band: 300 against an enemy; beside the player with an extra depth of -80
    // the band is 50..280 and the middle 165.
    const float fOffset = m_fBandNear + (m_fBandFar - m_fBandNear) * 0.5f;
    if (pTarget == nullptr || pPlayer == nullptr) {
        StandStill();
        return;
    }

    const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
    const CVector3D vDirection(fDx > 0.0f ? 1.0f : (fDx < 0.0f ? -1.0f : 0.0f), 0.0f, 0.0f);
    // Only x counts for the band; a difference in y alone neither starts nor ends an approach.
    const float fDistance = std::fabs(fDx);
    bool bSettle = false;
    if (m_eMode == E_MODE_APPROACH) {
        m_fSpeedFactor = kRun;
        if (fDistance > m_fBandFar) m_vMoveDirection = vDirection;
        else if (fDistance < m_fBandNear) m_vMoveDirection = -vDirection;
        else if (bEscort) SetMode(E_MODE_HOLD);
        else bSettle = true;
    } else if (m_eMode == E_MODE_HOLD) {
        if (fDistance > m_fBandFar || fDistance < m_fBandNear) SetMode(E_MODE_APPROACH);
        else bSettle = true;
    }
    if (bSettle) {
        m_vMoveDirection = CVector3D();
        m_fSpeedFactor = 0.0f;
        ChooseStrike();
        if (m_iPendingAttack != -1) SetMode(E_MODE_LAUNCH);
    }
    // Deliberately not part of the chain above: a mode set to launch by the settling step is
    // handled in this same frame.
    if (m_eMode == E_MODE_LAUNCH) {
        m_fSpeedFactor = 0.0f;
        // Beside the player nothing is struck.
        SetMode(!bEscort && LaunchStrike() ? E_MODE_ATTACKING : E_MODE_HOLD);
    } else if (m_eMode == E_MODE_ATTACKING) {
        m_fSpeedFactor = 0.0f;
        // Counted from Enter: the modes never restart the state's time.
        if (m_fTimeInState > kStrikeTime) SetMode(E_MODE_HOLD);
    }

    m_vFacing = vDirection;
    // Aims at the band's middle on the knight's side of the target. With an enemy at x 1000 and
    // the knight at 0 the goal is 700; from 900 it is also 700, so he backs away while still
    // facing the enemy.
    const CVector3D vGoal = pTarget->GetPosition() - vDirection * fOffset;
    pAnimation->SetDefaultLoop(CRntString(bEscort ? "relaxscared" : "relax"));
    const float fSpeed = bEscort ? EscortSpeed(*pPlayer) : m_fSpeedFactor;
    pNavigation->GoTo(vGoal, &m_vFacing, &fSpeed);
}
