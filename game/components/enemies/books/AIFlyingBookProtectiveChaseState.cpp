// CAIFlyingBookProtectiveChaseState: choosing, invoking and shielding an ally.
#include "game/components/enemies/books/AIFlyingBookProtectiveChaseState.h"

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/enemies/books/FlyingBookSupport.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"

using base::math::CVector3D;

// Runs the protective book as three states, with m_iState picking the one step that Update takes
// after the chase update. Choose starts an invocation or a protection, and UpdateInvoke and
// UpdateProtect carry it on until they fall back to choosing. SetState makes the changes of state,
// so that the state, the held entity and the glow change together. An invocation is tried before a
// protection. The timers advance by the elapsed time of the steps, while the two spacings compare
// game times.
DEFINE_TYPE(CAIFlyingBookProtectiveChaseState) {}

namespace {

constexpr const char* kGlow = "protectivebook";
constexpr const char* kBeamEffect = "protective";
constexpr flying_book::SColour kColour{0.3f, 0.3f, 1.0f, 1.0f};
// After an invocation or a protection has started, the next choice waits this long.
constexpr float kAfterStart = 1.0f;
// A nearer ally is taken after this much protection.
constexpr float kSwitchTime = 2.0f;
// Added to the floor height under the navigation destination: a floor at 100 gives a goal height
// of 550.
constexpr float kProtectHeight = 450.0f;

}  // namespace

CAIFlyingBookProtectiveChaseState::CAIFlyingBookProtectiveChaseState() = default;

CAIFlyingBookProtectiveChaseState::~CAIFlyingBookProtectiveChaseState() {
    // Without this the ally would keep its shield after the book is gone.
    if (CEntity* pAlly = m_Ally.Get()) EndProtection(pAlly);
    m_Ally.Reset();
}

void CAIFlyingBookProtectiveChaseState::BindComponents() {
    CAIChaseState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_BookEffects, "FX", CFXComponent::GetStaticType());
}

CFXComponent* CAIFlyingBookProtectiveChaseState::GetBookEffects() const {
    // The cast relies on BindComponents having bound this reference with the CFXComponent type.
    return static_cast<CFXComponent*>(m_BookEffects.Get());
}

void CAIFlyingBookProtectiveChaseState::Update(float fElapsed) {
    // Leaving here also holds the mode, invoke and decision times still until a target is back.
    if (GetTarget() == nullptr) return;  // no target at the moment
    CAIChaseState::Update(fElapsed);
    if (m_iState == E_STATE_PROTECT) UpdateProtect(fElapsed);
    else if (m_iState == E_STATE_INVOKE) UpdateInvoke(fElapsed);
    else Choose(fElapsed);
}

// The one slot m_Ally holds the invoked enemy while invoking and the shielded ally while
// protecting. The state goes on as a plain number to ApplyVariantLook, whose switch takes 1 as
// invoking and 2 as the book's own mode, so the EState values must keep matching it.
void CAIFlyingBookProtectiveChaseState::SetState(CEntity* pEntity, int32_t iState) {
    m_iState = iState;
    m_Ally.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    flying_book::ApplyVariantLook(GetBookEffects(), GetModelUpdater(), iState, kGlow, kColour);
}

void CAIFlyingBookProtectiveChaseState::AimAtAlly() {
    if (const CEntity* pAlly = m_Ally.Get()) flying_book::PlaceTargetNode(GetModelUpdater(), pAlly->GetPosition());
}

CEntity* CAIFlyingBookProtectiveChaseState::ChooseProtectAlly() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return flying_book::ChooseAlly(*m_pOwner, GetTarget(), false);
}

void CAIFlyingBookProtectiveChaseState::Choose(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fDecisionDelay -= fElapsed;
    if (m_fDecisionDelay > 0.0f) {
        flying_book::DodgeWalls(*m_pOwner);
        return;
    }
    // Held at zero, the delay lets the choice be tried again on every update until something
    // starts.
    m_fDecisionDelay = 0.0f;
    if (CEntity* pInvoked = flying_book::TryVariantInvoke(*m_pOwner, GetChaseAttack(), m_fLastInvokeTime)) {
        m_fInvokeTime = 0.0f;
        SetState(pInvoked, E_STATE_INVOKE);
        // The delay counts down in Choose alone, so this second is spent after the book is back to
        // choosing, not during the invocation.
        m_fDecisionDelay = kAfterStart;
        return;
    }
    if (!(base::global::GetGameTime() - m_fLastProtectTime > kProtectSpacing)) return;
    // Needed here because UpdateProtect leaves the time as it was when the ally has gone.
    m_fModeTime = 0.0f;
    if (CEntity* pAlly = ChooseProtectAlly()) {
        // The action's name must contain "protect", because UpdateProtect ends the protection as
        // soon as the current action does not.
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(base::global::CRntString("attackprotectinit"), true, false, false);
        SetState(pAlly, E_STATE_PROTECT);
        m_fDecisionDelay = kAfterStart;
    } else {
        m_Ally.Reset();
    }
}

void CAIFlyingBookProtectiveChaseState::UpdateInvoke(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (flying_book::StepVariantInvoke(*m_pOwner, m_Ally.Get(), GetModelUpdater(), m_fInvokeTime, fElapsed))
        SetState(nullptr, E_STATE_CHOOSE);
}

void CAIFlyingBookProtectiveChaseState::UpdateProtect(float fElapsed) {
    CEntity* pAlly = m_Ally.Get();
    if (pAlly == nullptr) {
        SetState(nullptr, E_STATE_CHOOSE);
        return;
    }
    const CGrabComponent* pGrab = CGrabComponent::Of(pAlly);
    const CAnimationComponent* pAnimation = GetAnimation();
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pAlly);
    if ((pGrab != nullptr && pGrab->IsEnabled()) || pAnimation == nullptr ||
        !pAnimation->CurrentActionNameContains("protect") || pLife == nullptr || !(pLife->GetCurrentLife() > 0.0f)) {
        EndProtection(pAlly);
        return;
    }
    m_fModeTime += fElapsed;
    if (m_fModeTime > kSwitchTime) {
        // Nearness is measured to the target, not to the book. No candidate, or the same ally
        // again, keeps the protection going.
        const CEntity* pNearer = ChooseProtectAlly();
        if (pNearer != nullptr && pNearer != pAlly) {
            EndProtection(pAlly);
            return;
        }
    }
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // The shield goes on in the first step that gets this far, not in Choose, and is put back if
    // it was taken off meanwhile.
    if (!pLife->IsProtected()) {
        pLife->SetProtected(true);
        pLife->SetProtectedEffect(true);
        flying_book::EnableEffect(flying_book::FindEffect(GetBookEffects(), kBeamEffect), true);
    }
    AimAtAlly();
    if (CAINavigationComponent* pNavigation = CAINavigationComponent::From(GetNavigation())) {
        const float fGoalY = flying_book::FloorBelow(*m_pOwner, pNavigation->GetDestination()) + kProtectHeight;
        flying_book::PlaceAround(*m_pOwner, pAlly->GetPosition(), *pTarget, fGoalY, *pNavigation, m_vFacing);
    }
}

void CAIFlyingBookProtectiveChaseState::EndProtection(CEntity* pAlly) {
    if (CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pAlly)) {
        pLife->SetProtected(false);
        pLife->SetProtectedEffect(false);
        flying_book::EnableEffect(flying_book::FindEffect(GetBookEffects(), kBeamEffect), false);
    }
    m_fModeTime = 0.0f;
    // Comes after the ally's shield is off, since it releases m_Ally.
    SetState(nullptr, E_STATE_CHOOSE);
    m_fLastProtectTime = base::global::GetGameTime();
}
