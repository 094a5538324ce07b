// CPlayerMovement: hanging from a ledge or a quick-hang point (climbing,
// letting go, looking around, moving along the points), the Jump button,
// the sprint request and the seams the hang answers.
#include "game/components/movement/player/PlayerMovement.h"

#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Event names looked up on the current frame of the playing action: the first opens the frames
// that pull the body to its quick-hang point, the second the frames in which Jump turns into a
// recovery.
const CRntString kEnsureQuickHangPosition("Ensure Quick Hang Position");
const CRntString kQuickRecover("Quick Recover");

// Stick limits of the hang steps.
constexpr float kStickUp = 0.5f;
constexpr float kStickDown = -0.5f;
// Looser than the 0.5 limits. A stick at 0.4 already counts as up in UpdateQuickHang, but not in
// MoveOnQuickHang, so with Jump held it does nothing.
constexpr float kQuickStickUp = 0.3f;
constexpr float kQuickStickDown = -0.3f;
constexpr float kDropStick = -0.25f;
// The swing start under a grip point: the free path ahead and the input block.
constexpr float kSwingStartClearance = 300.0f;
constexpr float kSwingStartBlock = 0.1f;
// No new grab for this long after letting go or jumping off sideways.
constexpr float kNoGrabTime = 0.2f;
// Vertical impulse of a drop, per 1/60 s.
constexpr float kDropImpulse = -10.0f;
// Quick-hang placement: the hang hangs this far below the point, pulled at this rate.
constexpr float kQuickHangDrop = 30.0f;
// Share of the remaining distance covered per second, not a speed: a 1/60 s step covers about
// 0.083 of it.
constexpr float kQuickHangPull = 5.0f;
constexpr float kQuickHangClimbRaise = 3.0f;
constexpr float kQuickHangClimbDrop = 25.0f;
// Moving-platform ledge checks.
constexpr float kPlatformProbeAhead = 20.0f;
// A fraction of the owner's radius, not a length: a radius of 40 gives a probe of 14.
constexpr float kPlatformProbeRadius = 0.35f;
constexpr float kPlatformFloorReach = 100.0f;
constexpr float kPlatformFloorNormal = 0.1f;
constexpr float kPlatformWallRaise = 70.0f;

// Matches the whole action name, while Contains also accepts longer names. Without an animation
// both answer false, so a negated test such as !Contains(...) then passes.
bool IsCurrent(const CAnimationComponent* pAnimation, const char* pName) {
    return pAnimation != nullptr && pAnimation->IsCurrentAction(CRntString(pName));
}

bool Contains(const CAnimationComponent* pAnimation, const char* pText) {
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains(pText);
}

}  // namespace

CComponent* CPlayerMovement::QuickHangOf(CEntity* pHolder) { return CQuickHangComponent::Of(pHolder); }

// Returns the linked point even when it is disabled. Callers test IsEnabled themselves, because a
// disabled neighbour means different things to them.
CComponent* CPlayerMovement::QuickHangNeighbour(CComponent* pPoint, bool bAbove) {
    const CQuickHangComponent* pQuickHang = CQuickHangComponent::From(pPoint);
    // No point held: no neighbour.
    if (pQuickHang == nullptr) return nullptr;
    return QuickHangOf(bAbove ? pQuickHang->GetUpLinkEntity() : pQuickHang->GetDownLinkEntity());
}

// The held point changes only once the requested action is really playing. A refused request
// therefore leaves the player on the old point, with animation and point still in step.
bool CPlayerMovement::RequestAndHold(const char* pAction, bool bForce, CComponent* pPoint) {
    RequestAction(pAction, bForce);
    if (!IsCurrent(GetAnimation(), pAction)) return false;
    SetQuickHangPoint(pPoint);
    return true;
}

// A quick-hang point takes over the whole update. Otherwise the cases are tried by rank: lost
// platform ledge, stick up, stick down, stick away from the wall, and last the return from a look.
// Only the quick-hang branch writes vPosition.
void CPlayerMovement::UpdateHang(CVector3D& vPosition) {
    // Hanging and holding a grip point exclude each other; with the grip cleared,
    // IsAlignedUnderGrip answers false.
    m_GripPoint.Reset();
    if (GetQuickHangPoint() != nullptr) {
        UpdateQuickHang(vPosition);
        return;
    }
    CAnimationComponent* pAnimation = GetAnimation();
    if (GetPlatform() != nullptr && m_pOwner != nullptr) {
        SnapshotPosition();
        // The ledge is not probed in the actions that arrive at it, climb it or jump off it. When
        // the ledge is lost the drop has already been requested, so the stick must not request
        // anything more in this update.
        if (!Contains(pAnimation, "hangfromedge") &&
            !(pAnimation != nullptr && pAnimation->IsCurrentActionName("hangclimb")) &&
            !Contains(pAnimation, "hangjumpside") && CheckPlatformLedgeGone())
            return;
    }
    if (m_fAnalogInputValueY > kStickUp) {
        HangClimb();
        return;
    }
    if (m_fAnalogInputValueY < kStickDown) {
        // A look down starts only from the plain hang or from a look aside. The return below also
        // applies when nothing starts, so a stick kept down does not reach the table that ends the
        // look.
        if (!Contains(pAnimation, "hanglookdown") &&
            (IsCurrent(pAnimation, "hang") || Contains(pAnimation, "hanglookside"))) {
            RequestAction(m_vFacingDirection.x >= 0.0f ? "hanglookdownrightinit" : "hanglookdownleftinit", true);
            // The stick value is used up, so code that reads it later sees a neutral stick until
            // it is written again.
            m_fAnalogInputValueY = 0.0f;
        }
        return;
    }
    // True when stick and facing have opposite signs, such as move 1 with facing -1. A zero on
    // either side gives false.
    const bool bAway = (m_vMoveDirection.x > 0.0f && m_vFacingDirection.x < 0.0f) ||
                       (m_vMoveDirection.x < 0.0f && m_vFacingDirection.x > 0.0f);
    if (bAway) {
        if (!Contains(pAnimation, "hanglookside") &&
            (IsCurrent(pAnimation, "hang") || Contains(pAnimation, "hanglookdown"))) {
            // The nocol variants are the looks for a ledge with no wall in front of the body.
            const bool bWall = IsWallAhead();
            if (m_vFacingDirection.x < 0.0f)
                RequestAction(bWall ? "hanglooksideleftinit" : "hanglooksideleftinitnocol", true);
            else RequestAction(bWall ? "hanglooksiderightinit" : "hanglooksiderightinitnocol", true);
            m_fAnalogInputValueY = 0.0f;
        }
        return;
    }
    static const char* const kLooks[][2] = {{"hanglooksideleft", "hanglooksideleftend"},
                                            {"hanglooksideright", "hanglooksiderightend"},
                                            {"hanglookdownleft", "hanglookdownleftend"},
                                            {"hanglookdownright", "hanglookdownrightend"}};
    // The start, the held look and the end action all contain the text in the first column. The
    // exact test on the second column keeps the end action from being requested again while it
    // plays.
    for (const auto& look : kLooks) {
        if (Contains(pAnimation, look[0])) {
            if (!IsCurrent(pAnimation, look[1])) RequestAction(look[1], false);
            return;
        }
    }
}

// Returns true when the player has been dropped and detached, after which the hang is over for the
// caller. It needs an owner, and a current platform for the last comparison to make sense. The
// tests run in order: space blocked ahead, floor within reach, wall lost.
bool CPlayerMovement::CheckPlatformLedgeGone() {
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no ledge to lose.
    if (pScenario == nullptr) return false;
    const float fRadius = entity.GetRadius();
    const int32_t iMask = entity.GetScenarioMask();
    const CVector3D vHere = entity.GetPosition();
    const CVector3D vAhead = vHere + m_vFacingDirection * kPlatformProbeAhead;
    // A hit means that geometry now fills the space just ahead of the hanging body.
    if (pScenario->SphereTest(vAhead, kPlatformProbeRadius * fRadius, iMask, nullptr, nullptr) != nullptr) {
        DropFromHang();
        DetachFromPlatform(true);
        return true;
    }
    // The segment runs from 100 above the body to 100 below it, so a floor that has risen past the
    // origin is found too.
    const CVector3D vReach(0.0f, kPlatformFloorReach, 0.0f);
    if (pScenario->SegmentTestFloor(vHere + vReach, vHere - vReach, iMask, kPlatformFloorNormal, nullptr, nullptr) !=
        nullptr) {
        DropFromHang();
        DetachFromPlatform(true);
        // DropFromHang has just requested a falling action. This forced request comes last so that
        // the landing replaces it.
        RequestAction("impactlow", true);
        return true;
    }
    const CVector3D vStart = vHere + CVector3D(0.0f, kPlatformWallRaise, 0.0f);
    CScenarioPoly* pHit =
        pScenario->SegmentTest(vStart, vStart + m_vFacingDirection * (2.0f * fRadius), iMask, true, nullptr, nullptr);
    // The polygon's name leads to the entity that owns it, and that entity to its moving platform.
    // An unnamed polygon or an unknown entity leaves this null, which cannot match the platform
    // held and so counts as a lost wall.
    CComponent* pHitPlatform = nullptr;
    if (pHit != nullptr && !pHit->GetName().IsEmpty()) {
        if (CEntity* pOwner = IEntityRegistry::Get().FindEntity(pHit->GetName()))
            pHitPlatform = pOwner->GetMovingPlatform(CRntString("MOVEMENT"));
    }
    // The wall ahead is gone or belongs to another platform.
    if (pHit == nullptr || pHitPlatform != GetPlatform()) {
        DropFromHang();
        DetachFromPlatform(true);
        return true;
    }
    return false;
}

void CPlayerMovement::HangClimb() {
    CAnimationComponent* pAnimation = GetAnimation();
    // During a look the climb is refused, and UpdateHang returns after this call, so a stick held
    // up does not end the look either.
    if (Contains(pAnimation, "hanglook") || !CanPlayClimbAction("hangclimb")) return;
    RequestAction("hangclimb", true);
    m_fAnalogInputValueY = 0.0f;
    OnLanded(false);
}

// Lets go of the hang into a slow fall along the wall if there is one, otherwise into a normal
// fall. The owner must exist.
void CPlayerMovement::DropFromHang() {
    SnapshotPosition();
    // While this timer runs, CanPlayClimbAction refuses too, so a climb cannot start right after
    // the drop.
    m_fHangTimer = kNoGrabTime;
    m_vImpulseVelocity.y = kDropImpulse * m_fJumpImpulseScale;
    CEntity& entity = *m_pOwner;
    const CVector3D vOffset = m_vFacingDirection * (0.5f * entity.GetRadius());
    CVector3D vOut;
    // The wall check may itself switch the animation to a slow fall. The result is read from the
    // current action, not from vOut.
    CheckWallSlowFall(entity.GetPosition() + vOffset, vOut, false);
    if (Contains(GetAnimation(), "slowfall")) {
        // The half-radius shift towards the wall is kept only for the slow fall, so the body
        // stands where the check was made.
        entity.StorePosition(entity.GetPosition() + vOffset);
    } else {
        RequestAction("fallinit", true);
    }
}

// Predicts where the action would carry the root node and tests that there is room, without
// playing it. It refuses while the no-grab timer runs.
bool CPlayerMovement::CanPlayClimbAction(const char* pAction) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_fHangTimer > 0.0f) return false;
    CEntity& entity = *m_pOwner;
    // Both points start at the current position and stay there if there is no animation or the
    // node query fails; the tests then apply to that spot.
    CVector3D vEnd = entity.GetPosition();
    CVector3D vMiddle = vEnd;
    if (CAnimationComponent* pAnimation = GetAnimation()) {
        const CRntString sAction(pAction);
        const float fLength = GetActionDuration(pAnimation->GetAction(sAction));
        const base::global::CStrId& idRoot = NodeNames.root;
        CVector3D v;
        if (pAnimation->QueryActionNode(sAction, idRoot, fLength, v, false, true)) vEnd = v;
        if (pAnimation->QueryActionNode(sAction, idRoot, 0.5f * fLength, v, false, true)) vMiddle = v;
    }
    // Tests the stretch between the half-way pose and the final one. The next two tests ask for
    // room around the end point and above it.
    if (!IsScenarioPathClear(vEnd, vMiddle, entity, nullptr)) return false;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario != nullptr &&
        pScenario->SphereTest(vEnd, 0.5f * entity.GetRadius(), entity.GetScenarioMask(), nullptr, nullptr) != nullptr)
        return false;
    // Headroom at the end point: a box height of 180 needs 90 units clear above it.
    return IsScenarioPathClear(vEnd + CVector3D(0.0f, 0.5f * m_vBoxDimensions.y, 0.0f), vEnd, entity, nullptr);
}

// Pulls the body to its point first, then reads the stick. Up and down each end the update; a
// neutral stick ends looks and may then start a look aside.
void CPlayerMovement::UpdateQuickHang(CVector3D& vPosition) {
    CComponent* pPoint = GetQuickHangPoint();
    // Not on a quick-hang point, or it has gone.
    if (pPoint == nullptr || pPoint->GetOwner() == nullptr) return;
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation != nullptr && pAnimation->HasEventAt(kEnsureQuickHangPosition, pAnimation->GetCurrentFrame())) {
        const CVector3D vTarget = pPoint->GetOwner()->GetPosition() - CVector3D(0.0f, kQuickHangDrop, 0.0f);
        const float fPull = kQuickHangPull * GetLastElapsedTime();
        // Moves from the previous position by the pull share: 12 units away at 1/60 s gives a step
        // of 1. Steps of 0.2 s or longer land on the target, since a share above 1 would overshoot
        // it.
        vPosition = fPull >= 1.0f ? vTarget : m_vPreviousPosition + (vTarget - m_vPreviousPosition) * fPull;
        if (IsCurrent(pAnimation, "quickhangclimb")) vPosition.y += kQuickHangClimbRaise;
        // The point decides which way the player faces, overriding any earlier facing during these
        // frames.
        const float fFacing = CQuickHangComponent::From(pPoint)->GetHangSide();
        m_vFacingDirection = CVector3D(fFacing, 0.0f, 0.0f);
        // During the hit reaction the body is still pulled into place, but the stick is ignored on
        // these frames.
        if (IsCurrent(pAnimation, "quickhanghit")) return;
    }
    if (m_fAnalogInputValueY > kQuickStickUp) {
        if (IsJumpHeld()) {
            MoveOnQuickHang();
            return;
        }
        CComponent* pAbove = QuickHangNeighbour(pPoint, true);
        // A disabled point above counts as none here, so a climb is tried next, and a look up if
        // there is no room.
        if (pAbove != nullptr && pAbove->IsEnabled()) {
            RequestAndHold("quickhangup", false, pAbove);
        } else if (CanPlayClimbAction("quickhangclimb")) {
            // Lowers the body for the start of the climb. This follows the room test, which used
            // the owner's stored position.
            vPosition -= CVector3D(0.0f, kQuickHangClimbDrop, 0.0f);
            RequestAction("quickhangclimb", true);
            OnLanded(false);
        } else {
            if (!Contains(pAnimation, "quickhanglookup")) RequestAction("quickhanglookupinit", true);
            m_fAnalogInputValueY = 0.0f;
        }
        return;
    }
    if (m_fAnalogInputValueY < kQuickStickDown) {
        if (IsJumpHeld()) {
            MoveOnQuickHang();
            return;
        }
        CComponent* pBelow = QuickHangNeighbour(pPoint, false);
        // With no usable point below, the player only looks down. Letting go takes Jump as well,
        // through MoveOnQuickHang.
        if (pBelow != nullptr && pBelow->IsEnabled()) {
            RequestAndHold("quickhangdown", false, pBelow);
        } else {
            if (!Contains(pAnimation, "quickhanglookdown"))
                RequestAction(m_vFacingDirection.x >= 0.0f ? "quickhanglookdownrightinit" : "quickhanglookdownleftinit",
                              true);
            m_fAnalogInputValueY = 0.0f;
        }
        return;
    }
    // Reached only with the stick between -0.3 and 0.3. There is no return after this block, so a
    // look aside can follow in the same update.
    if (Contains(pAnimation, "quickhanglookdownleft")) {
        if (!IsCurrent(pAnimation, "quickhanglookdownleftend")) RequestAction("quickhanglookdownleftend", false);
    } else if (Contains(pAnimation, "quickhanglookdownright")) {
        if (!IsCurrent(pAnimation, "quickhanglookdownrightend")) RequestAction("quickhanglookdownrightend", false);
    } else if (IsCurrent(pAnimation, "quickhanglookup")) {
        RequestAction("quickhang", true);
    }
    const bool bAway = (m_vMoveDirection.x > 0.0f && m_vFacingDirection.x < 0.0f) ||
                       (m_vMoveDirection.x < 0.0f && m_vFacingDirection.x > 0.0f);
    if (bAway) {
        if (!Contains(pAnimation, "quickhanglookside") &&
            (IsCurrent(pAnimation, "quickhang") || Contains(pAnimation, "quickhanglookdown") ||
             Contains(pAnimation, "quickhanglookup"))) {
            RequestAction(m_vFacingDirection.x >= 0.0f ? "quickhanglooksiderightinit" : "quickhanglooksideleftinit",
                          true);
            m_fAnalogInputValueY = 0.0f;
        }
    } else if (Contains(pAnimation, "quickhanglooksideleft")) {
        if (!IsCurrent(pAnimation, "quickhanglooksideleftend")) RequestAction("quickhanglooksideleftend", false);
    } else if (Contains(pAnimation, "quickhanglooksideright")) {
        if (!IsCurrent(pAnimation, "quickhanglooksiderightend")) RequestAction("quickhanglooksiderightend", false);
    }
}

// Jump with the stick up or down: tries to skip one point, then to move by one. At the top end of
// the chain it climbs, at the bottom end it lets go.
void CPlayerMovement::MoveOnQuickHang() {
    // Not on a quick-hang point.
    CComponent* pPoint = GetQuickHangPoint();
    if (pPoint == nullptr) return;  // no hang point
    if (m_fAnalogInputValueY > kStickUp) {
        CComponent* pAbove = QuickHangNeighbour(pPoint, true);
        if (pAbove != nullptr) {
            CComponent* pSecond = QuickHangNeighbour(pAbove, true);
            // The far point is preferred even when the near one is disabled. With A linked up to B
            // and B to C, the player on A goes to C if C is enabled, otherwise to B if B is. If
            // neither is, nothing happens, because the climb needs a missing link, not a disabled
            // one.
            if (pSecond != nullptr && pSecond->IsEnabled()) RequestAndHold("quickhangupx2", false, pSecond);
            else if (pAbove->IsEnabled()) RequestAndHold("quickhangup", false, pAbove);
        } else if (CanPlayClimbAction("quickhangclimb")) {
            RequestAction("quickhangclimb", true);
            OnLanded(false);
        }
    } else if (m_fAnalogInputValueY < kStickDown) {
        CComponent* pBelow = QuickHangNeighbour(pPoint, false);
        if (pBelow != nullptr) {
            CComponent* pSecond = QuickHangNeighbour(pBelow, false);
            if (pSecond != nullptr && pSecond->IsEnabled()) RequestAndHold("quickhangdownx2", false, pSecond);
            else if (pBelow->IsEnabled()) RequestAndHold("quickhangdown", false, pBelow);
        } else {
            // Only a missing link below lets go. A disabled point there keeps the player hanging
            // unless the one after it can be reached.
            DropFromHang();
        }
    }
}

bool CPlayerMovement::IsJumpHeld() const {
    CComponent* pInput = GetPlayerSibling(E_PLAYER_SIBLING_INPUT);
    // The type test must come before the cast; only then may the jump bit be read from the held
    // actions.
    return CTypedObject::IsA(pInput, CInputComponent::GetStaticType()) &&
           (static_cast<CInputComponent*>(pInput)->GetHeldActions() & E_INPUT_JUMP) != 0;
}

CComponent* CPlayerMovement::GetQuickHangPoint() const { return static_cast<CComponent*>(m_QuickHangPoint.Get()); }

// The first state that applies handles the press and the rest are skipped. An ordinary jump is
// started only when none of them claims it.
void CPlayerMovement::OnJumpPressed() {
    if (IsAnimInMagneticField()) return;
    if (IsAnimHanging()) {
        // From a ledge, Jump lets go only with the stick below -0.25. On a quick-hang point the
        // press does nothing here, as UpdateQuickHang reads the held button instead.
        if (GetQuickHangPoint() == nullptr && m_fAnalogInputValueY < kDropStick) DropFromHang();
        return;
    }
    if (IsDiving()) {
        // Clears the old impulse so that the dive push does not add to it.
        m_vImpulseVelocity = CVector3D();
        RequestAction("diveimpulse", false);
        return;
    }
    SGripPointData grip;
    // A grip point can forbid jumping off. If its data cannot be read, the press carries on to the
    // tests below.
    if (IsAnimSwinging() && GetGripData(grip) && !grip.m_bAllowsJumpOff) return;
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation != nullptr && pAnimation->HasEventAt(kQuickRecover, pAnimation->GetCurrentFrame()) &&
        !IsCurrent(pAnimation, "groundkick")) {
        RequestAction("quickrecover", true);
        return;
    }
    if (!IsOnRope() && CanJump()) StartJump();
}

// Runs while Jump stays down: jump boost, leaping off a hang, letting go with the stick down, and
// starting a swing under a grip point. These are separate checks, so one call can pass through
// several.
void CPlayerMovement::OnJumpHeld(float fStep) {
    if (IsDiving() || IsSwimming()) return;
    CComponent* pPoint = GetQuickHangPoint();
    if (pPoint == nullptr) UpdateJumpBoost(fStep);
    if (IsAnimHanging() && std::fabs(m_vMoveDirection.x) > 0.5f && m_vMoveDirection.x != m_vFacingDirection.x) {
        m_fHangTimer = kNoGrabTime;
        if (pPoint == nullptr) RequestAction(IsWallAhead() ? "hangjumpside" : "hangjumpsidenocol", true);
        else RequestAction(m_vMoveDirection.x > 0.0f ? "quickhangjumpsideleft" : "quickhangjumpsideright", true);
        m_bFromWallJump = false;
        // Makes the double jump available again after leaping off.
        m_bDoubleJumpSpent = false;
        SnapshotPosition();
    }
    // What is released depends on what holds the player: a swing first, then a rope, then a
    // magnetic field.
    if (m_fAnalogInputValueY < kStickDown) {
        if (IsAnimSwinging() || IsSwingingUp()) Ungrip(false);
        else if (IsOnRope()) DropFromRope();
        else if (IsAnimInMagneticField()) ReleaseMagneticField();
    }
    if (IsAlignedUnderGrip() && m_pOwner != nullptr) {
        // Reduces the facing to exactly 1 or -1, with zero counted as right, so the clearance
        // below is measured over the full 300 units.
        m_vFacingDirection = CVector3D(m_vFacingDirection.x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        const CVector3D vPosition = m_pOwner->GetPosition();
        if (IsScenarioPathClear(vPosition + m_vFacingDirection * kSwingStartClearance, vPosition, *m_pOwner, nullptr)) {
            if (m_iSwingPhase == 3) SetSwingDownLimit(false, false);
            BlockInputActions(kSwingStartBlock);
            RequestAction("swingstart", true);
            m_fAnalogInputValueY = 0.0f;
            // IsAlignedUnderGrip accepts only phases 2 and 3, so this keeps a held button from
            // starting the swing again on the next call.
            m_iSwingPhase = 1;
        }
    }
}

// True when the player hangs almost straight and slowly on a grip point, in swing phase 2 or 3.
bool CPlayerMovement::IsAlignedUnderGrip() const {
    const CComponent* pGrip = static_cast<const CComponent*>(m_GripPoint.Get());
    if (pGrip == nullptr || m_pOwner == nullptr || !ReadAnimControl("Is Swinging") ||
        (m_iSwingPhase != 2 && m_iSwingPhase != 3)) {
        return false;
    }
    const CVector3D d = m_pOwner->GetPosition() - pGrip->GetOwner()->GetPosition();
    const float fLength = d.Length();
    // The sideways share of the distance must stay under 0.1, about 6 degrees from vertical: 15
    // across and 200 down gives 0.075 and passes, 25 across gives 0.124 and fails. The length test
    // comes first to avoid dividing by zero.
    return fLength > 0.0f && std::fabs(d.x / fLength) < 0.1f && m_vSwingVelocity.Length() < 100.0f;
}

// A request made in an unsuitable state is dropped, not remembered, so the caller has to ask
// again.
void CPlayerMovement::TryStartSprint() {
    // Without an animation there is no sprint.
    if (GetAnimation() == nullptr || !m_bRunAllowed) return;
    if (m_bAirborne || IsAnimDucking() || IsAnimHanging() || IsAnimSprinting() || IsOnRope() || IsUsingSmartObjectNow())
        return;
    StartSprint();
}
