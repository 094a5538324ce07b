// CAIFlyingBookBerserkerChaseState: choosing, invoking and the berserk beam.
#include "game/components/enemies/books/AIFlyingBookBerserkerChaseState.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/books/FlyingBookSupport.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"

// Runs a small state machine on top of the common chase: choose, invoke an enemy, or beam an ally
// into a rage. Each update does the base chase, one step of the current state and the wall dodge,
// so a newly chosen state takes its first step on the next update. SetState changes the state, the
// held entity and the look together. m_Ally serves two states: it is the invoked enemy during an
// invoke and the raging ally during the beam.
DEFINE_TYPE(CAIFlyingBookBerserkerChaseState) {}

namespace {

constexpr const char* kGlow = "berserkerbook";
constexpr const char* kBeamEffect = "berserker";
constexpr flying_book::SColour kColour{1.0f, 0.1f, 0.1f, 1.0f};

}  // namespace

CAIFlyingBookBerserkerChaseState::CAIFlyingBookBerserkerChaseState() = default;

// The test is on the held entity and not on the state, so an interrupted invoke also goes through
// EndBerserk and gets the choosing look back.
CAIFlyingBookBerserkerChaseState::~CAIFlyingBookBerserkerChaseState() {
    if (m_Ally.Get() != nullptr) EndBerserk();
    m_Ally.Reset();
}

void CAIFlyingBookBerserkerChaseState::BindComponents() {
    CAIChaseState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_BookEffects, "FX", CFXComponent::GetStaticType());
}

CFXComponent* CAIFlyingBookBerserkerChaseState::GetBookEffects() const {
    return static_cast<CFXComponent*>(m_BookEffects.Get());
}

void CAIFlyingBookBerserkerChaseState::Update(float fElapsed) {
    // Without a target the timers stand still too: neither the decision delay nor a running beam
    // advances.
    if (GetTarget() == nullptr) return;  // no target at the moment
    CAIChaseState::Update(fElapsed);
    if (m_iState == E_STATE_BERSERK) UpdateBerserk(fElapsed);
    else if (m_iState == E_STATE_INVOKE) UpdateInvoke(fElapsed);
    else Choose(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    flying_book::DodgeWalls(*m_pOwner);
}

void CAIFlyingBookBerserkerChaseState::SetState(CEntity* pEntity, int32_t iState) {
    m_iState = iState;
    m_Ally.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    flying_book::ApplyVariantLook(GetBookEffects(), GetModelUpdater(), iState, kGlow, kColour);
}

void CAIFlyingBookBerserkerChaseState::AimAtAlly() {
    if (const CEntity* pAlly = m_Ally.Get()) flying_book::PlaceTargetNode(GetModelUpdater(), pAlly->GetPosition());
}

CEntity* CAIFlyingBookBerserkerChaseState::ChooseBerserkAlly() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return flying_book::ChooseAlly(*m_pOwner, GetTarget(), true);
}

void CAIFlyingBookBerserkerChaseState::Choose(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fDecisionDelay -= fElapsed;
    if (m_fDecisionDelay > 0.0f) return;
    // The overshoot is dropped, not carried over. With 0.25 s frames the first choice falls on the
    // eighth update, and after that one falls on each choosing update, as 0.1 - 0.25 is below
    // zero.
    m_fDecisionDelay = kDecisionPeriod;
    if (CEntity* pInvoked = flying_book::TryVariantInvoke(*m_pOwner, GetChaseAttack(), m_fLastInvokeTime)) {
        m_fInvokeTime = 0.0f;
        SetState(pInvoked, E_STATE_INVOKE);
        return;
    }
    CEntity* pAlly = ChooseBerserkAlly();
    m_fModeTime = 0.0f;
    if (pAlly != nullptr) {
        // UpdateBerserk ends the beam as soon as the current action's name lacks "berserk", so
        // this action has to start together with the state.
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(base::global::CRntString("attackberserkinit"), true, false, false);
        SetState(pAlly, E_STATE_BERSERK);
    } else {
        m_Ally.Reset();
    }
}

void CAIFlyingBookBerserkerChaseState::UpdateInvoke(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (flying_book::StepVariantInvoke(*m_pOwner, m_Ally.Get(), GetModelUpdater(), m_fInvokeTime, fElapsed))
        SetState(nullptr, E_STATE_CHOOSE);
}

void CAIFlyingBookBerserkerChaseState::UpdateBerserk(float fElapsed) {
    CEntity* pAlly = m_Ally.Get();
    if (pAlly == nullptr) {
        SetState(nullptr, E_STATE_CHOOSE);
        return;
    }
    const CAnimationComponent* pAnimation = GetAnimation();
    CAIAttackComponent* pAttack = CAIAttackComponent::Of(pAlly);
    if (pAnimation == nullptr || !pAnimation->CurrentActionNameContains("berserk") || pAttack == nullptr) {
        EndBerserk();
        return;
    }
    m_fModeTime += fElapsed;
    if (m_fModeTime > kBeamTime) {
        EndBerserk();
        return;
    }
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // The rage and the beam effect start only while the ally has no rage time left; later updates
    // of the same beam skip this and just keep aiming and moving.
    if (!(pAttack->m_fRageTime > 0.0f)) {
        pAttack->m_fRageTime = kBerserkTime;
        pAttack->m_bRaging = true;
        pAttack->SetBerserkerEffect(true);
        engine::items::effect::IEffect* pBeam = flying_book::FindEffect(GetBookEffects(), kBeamEffect);
        if (pBeam != nullptr) pBeam->Restart();
        flying_book::EnableEffect(pBeam, true);
    }
    AimAtAlly();
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation()))
        flying_book::PlaceAround(*m_pOwner, pAlly->GetPosition(), *pTarget, pNavigation->GetDestination().y,
                                 *pNavigation, m_vFacing);
}

// Unlike the berserk mode of CAIFlyingBookChaseState, which zeroes the ally's rage on leaving,
// this leaves m_fRageTime alone, so the rage can outlast the 1 s beam.
void CAIFlyingBookBerserkerChaseState::EndBerserk() {
    flying_book::EnableEffect(flying_book::FindEffect(GetBookEffects(), kBeamEffect), false);
    m_fModeTime = 0.0f;
    SetState(nullptr, E_STATE_CHOOSE);
}
