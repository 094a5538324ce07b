// CAITrampArmState: the warning, the turn and the grab try of the tramp arm.
#include "game/components/enemies/tramparm/AITrampArmState.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs a fixed enemy that warns, turns and grabs. Update passes through a chain of early returns:
// the rest after a grab, the target, the warning, then the current animation; only past all of
// them does it turn the arm and test the reach. UpdatePlayerNear drives the two warning timers,
// and SetAlertEffect remembers the last state so that the effect is touched only on a change.
DEFINE_TYPE(CAITrampArmState) {}

namespace {

const CRntString kMovementKey("MOVEMENT");
const CRntString kViewDirX("ViewDirX");

// The value less dt, never below 0.
float CountDown(float fValue, float fElapsed) { return std::max(fValue - fElapsed, 0.0f); }

}  // namespace

CAITrampArmState::~CAITrampArmState() {
    m_FX.Reset();
    m_EntityScript.Reset();
}

void CAITrampArmState::SetDefaultName() { m_sName = "TRAMP_ARM"; }

void CAITrampArmState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_FX, "FX", CFXComponent::GetStaticType());
    Rebind(m_EntityScript, "SCRIPT", CScriptComponent::GetStaticType());
}

CFXComponent* CAITrampArmState::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }

CScriptComponent* CAITrampArmState::GetEntityScript() const {
    return static_cast<CScriptComponent*>(m_EntityScript.Get());
}

void CAITrampArmState::SetAlertEffect(bool bOn) {
    // The flag starts as true, so the first call with false gets past this test and hides the
    // effect.
    if (bOn == m_bAlertEffectOn) return;
    CFXComponent* pFX = GetFX();
    engine::items::effect::IEffect* pEffect = pFX != nullptr ? pFX->FindEffect("alert") : nullptr;
    // Without the effect nothing is recorded, so a later call tries again.
    if (pEffect == nullptr) return;
    m_bAlertEffectOn = bOn;
    pEffect->SetVisible(bOn);
}

void CAITrampArmState::UpdatePlayerNear(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The cooldown stands still while a warning runs. For a target that stays near, calls are
    // therefore at least 0.8 + 1.5 = 2.3 s apart.
    if (m_fAlertTime == 0.0f) m_fNearCallCooldown = CountDown(m_fNearCallCooldown, fElapsed);
    if (m_fAlertTime > 0.0f) {
        SetAlertEffect(true);
        m_fAlertTime = CountDown(m_fAlertTime, fElapsed);
    } else {
        SetAlertEffect(false);
    }
    const CEntity* pTarget = GetTarget();
    PROJECT_ASSERT(pTarget != nullptr);  // Update checks it first
    const CVector3D& vOwn = m_pOwner->GetPosition();
    const CVector3D& vTarget = pTarget->GetPosition();
    // A target level with the arm still counts as near. One 500 units to the side and 300 below
    // gives 250000 + 90000 = 340000, under the limit of 360000.
    const bool bNear = vTarget.SquaredDistance(vOwn) < kNearDistanceSq && !(vTarget.y > vOwn.y);
    if (!bNear) {
        // Leaving cuts the warning short but keeps the cooldown, so stepping out and back in does
        // not bring an immediate second call.
        m_fAlertTime = 0.0f;
        SetAlertEffect(false);
        return;
    }
    // Comparing with exactly 0 works because CountDown clamps there instead of passing below it.
    if (m_fNearCallCooldown != 0.0f || m_fAlertTime != 0.0f) return;
    m_fNearCallCooldown = kNearCallCooldown;
    if (CScriptComponent* pScript = GetEntityScript())
        pScript->CallNamespaceFunction("OnPlayerNear", "s", m_pOwner->GetName().CStr());
    m_fAlertTime = kAlertTime;
    SetAlertEffect(true);
}

float CAITrampArmState::QueryViewDirX(CEntity& target) {
    SComponentMessage query(kMovementKey, kViewDirX, E_MESSAGE_QUERY);
    target.SendMessage(query);
    float fValue = 0.0f;
    // No answer reads 0: never a try.
    if (query.m_Parameters.GetSize() == 0 || query.m_Parameters.ReadFormatFromStart("f", &fValue) == 0) return 0.0f;
    return fValue;
}

void CAITrampArmState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The rest suspends everything below, the warning timers included. The update that brings the
    // timer to 0 still returns; the next one acts again.
    if (m_fGrabWaitTime > 0.0f) {
        m_fGrabWaitTime = CountDown(m_fGrabWaitTime, fElapsed);
        return;
    }
    CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    UpdatePlayerNear(fElapsed);
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    // Written on each update that gets this far, so the pause goes back to 0 once another action
    // plays.
    pAnimation->m_fFreezeTime = pAnimation->IsCurrentActionName("relax") ? kRelaxPause : 0.0f;
    // While a try is playing the arm neither turns nor starts another.
    if (pAnimation->IsCurrentActionName("grabtry")) return;
    // The warning has to be switched off here, because the updates during the rest return before
    // UpdatePlayerNear could do it.
    if (pAnimation->IsCurrentActionName("grabtramparmdorwin")) {
        m_fGrabWaitTime = kGrabWaitTime;
        m_fAlertTime = 0.0f;
        SetAlertEffect(false);
        return;
    }
    const CVector3D vOwn = m_pOwner->GetPosition();
    const CVector3D vTarget = pTarget->GetPosition();
    // A target at the same x counts as being on the negative side.
    const float fSide = vOwn.x < vTarget.x ? 1.0f : -1.0f;
    m_pOwner->SetDirection(CVector3D(0.0f, kSideAngle * fSide, 0.0f));
    SComponentMessage turn(kMovementKey, kViewDirX, E_MESSAGE_SET);
    turn.m_Parameters.WriteFormat("f", double(fSide));
    // Back to the start after writing, so that the receiver reads the value from the beginning.
    turn.m_Parameters.Seek(0, 0);
    m_pOwner->SendMessage(turn);
    // For an arm at x 0, y 500 and a target to its right, the point is x 100, y 400. A target at x
    // 150, y 300 in the same plane is about 112 units from it, within the 120 allowed.
    const CVector3D vReach(vOwn.x + kReachOffset * fSide, vOwn.y - kReachOffset, vOwn.z);
    if (!((vTarget - vReach).Length() < kReachDistance)) return;
    const float fView = QueryViewDirX(*pTarget);
    // The target faces the arm when its view direction is opposite to its side: one on the right
    // (1) has to look left (below 0). A view of 0, also the result of an unanswered query, starts
    // nothing.
    if ((fView > 0.0f && fSide < 0.0f) || (fView < 0.0f && fSide > 0.0f))
        pAnimation->SetAction(CRntString("grabtry"), false, false, true);
}
