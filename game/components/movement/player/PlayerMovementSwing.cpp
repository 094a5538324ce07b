// CPlayerMovement: the whip swing from a grip point: the flight to the attach
// point, the pendulum, braking, climbing the whip, the entry swing of a rappel
// grip, the whip drawn from the hand to the grip and the swing's script events.
#include <algorithm>
#include <cmath>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Moves the player on a whip held by a grip point. UpdateSwing runs one phase per frame, turns the
// body, draws the whip and returns the new position for its caller to store. Phase 0 flies to the
// attach point and leads to the pendulum (1) or, on a rappel grip, to the entry swing (4). The
// pendulum brakes (2) into a hang (3); the entry swing becomes a rappel (5) at a wall. Phases 1, 2
// and 4 share StepPendulum, and the rope length, swing velocity and drive they leave behind feed
// the next frame.
float CPlayerMovement::ms_fSwingLookDownTime = 0.0f;

namespace {

int32_t StrictSign(float f) { return f > 0.0f ? 1 : (f < 0.0f ? -1 : 0); }
// Zero matches nothing, not even another zero, so a player exactly below the grip or without
// sideways motion counts as not moving outwards.
bool SameStrictSign(float a, float b) { return StrictSign(a) != 0 && StrictSign(a) == StrictSign(b); }

const CRntString kSwingImpulse("Swing Impulse");
const CRntString kImpulse("Impulse");
// Negative because y points up; it is added to the pull towards the grip as an acceleration.
constexpr float kGravityPull = -980.0f;
constexpr float kWallThreshold = 0.4f;
// The approach ends this close to the attach point.
constexpr float kApproachArrival = 50.0f;
constexpr float kApproachDistanceCap = 1000.0f;
constexpr float kSwingSpeedCap = 3000.0f;
// Climbing the whip, units per second, and the stick limits of the hang below the grip.
constexpr float kClimbSpeed = 750.0f;
// The rope counts as at its bottom this close to its maximum length.
constexpr float kBottomMargin = 10.0f;
constexpr float kLookDownDelay = 0.25f;
// The rappel entry swing.
constexpr float kEntryPull = 2000.0f;
constexpr float kEntrySpeedCap = 2000.0f;
// Angles from atan2(-n.y, n.x), where straight down is about 1.571. The window is lopsided: it
// reaches about 0.27 to the side of positive x and 0.17 to the other.
constexpr float kEntryVerticalMin = 1.3f;
constexpr float kEntryVerticalMax = 1.74f;
// Whip waves: amplitude and phase rate of the pendulum and of the other phases.
constexpr float kWaveX = 100.0f;
constexpr float kWaveRateX = 15.0f;
constexpr float kWaveZ = 30.0f;
constexpr float kWaveRateZ = 2.0f;
constexpr float kWaveWrap = 1000.0f;
constexpr float kAnchorRate = 10.0f;

// The unit vector of v in x and y (z 0); zero for a zero vector.
CVector3D FlatUnit(const CVector3D& v) {
    // Depth is dropped before measuring, so the rope length holds in the x-y plane and z never
    // shortens it.
    const CVector3D f(v.x, v.y, 0.0f);
    const float fLength = f.Length();
    return fLength > 0.0f ? f / fLength : CVector3D();
}

CVector3D Unit(const CVector3D& v) {
    const float fLength = v.Length();
    return fLength > 0.0f ? v / fLength : CVector3D();
}

// The absolute cosine of the rope's angle from the horizontal: |n x|.
float RopeCosine(const CVector3D& n) { return std::fabs(std::cos(std::atan2(-n.y, n.x))); }

}  // namespace

// The pendulum step of phases 1, 2 and 4 up to the taut rope.
struct CPlayerMovement::SPendulum {
    CVector3D m_vGrip;
    // Length that StepPendulum restores after each step while the grip is above the player.
    float m_fRope = 0.0f;
    CVector3D m_vAcceleration;
    float m_fMaxSpeed = 0.0f;
    bool m_bBrakeDamping = false;  // the brake's damping: the drive itself from 1/30 s on
    CVector3D m_vNew;              // out
    CVector3D m_vUnit;             // out: from the grip to the new position
    // Movement of the step after the rope correction; the phases read its sign to tell an outward
    // swing from a return.
    float m_fDx = 0.0f, m_fDy = 0.0f;
};

// Integrates the velocity, scales it by the drive, caps it, moves the player and then pulls the
// result back onto the rope's circle. The caller fills in the grip, rope, acceleration and cap
// first. The velocity itself is not turned along the circle, so it may still point partly along
// the rope afterwards.
void CPlayerMovement::StepPendulum(const CVector3D& vPosition, float fStep, SPendulum& p) {
    m_vSwingVelocity += p.m_vAcceleration * fStep;
    // The drive is the factor for a step of 1/30 s and is scaled linearly for others: a drive of
    // 0.95 over 1/60 s gives 1 - 0.05 * 0.5 = 0.975. Over 0.1 s it would give 0.85, which is why
    // the brake, with its much lower drive, uses the drive itself on long steps. Values above 1
    // add speed.
    const float fFactor =
        p.m_bBrakeDamping && fStep >= 1.0f / 30.0f ? m_fSwingDrive : 1.0f - fStep * (1.0f - m_fSwingDrive) * 30.0f;
    m_vSwingVelocity = m_vSwingVelocity * fFactor;
    const float fSpeed = m_vSwingVelocity.Length();
    // The second test keeps the division valid when the cap is 0, as with a rope of zero length.
    if (fSpeed > p.m_fMaxSpeed && fSpeed > 0.0f) m_vSwingVelocity = m_vSwingVelocity * (p.m_fMaxSpeed / fSpeed);
    p.m_vNew = vPosition + m_vSwingVelocity * fStep;
    // The test uses the old position: a player level with or above the grip moves freely in this
    // step, with no rope correction.
    if (p.m_vGrip.y > vPosition.y) {
        // The rope stays taut; the player keeps its depth.
        const CVector3D d = FlatUnit(p.m_vNew - p.m_vGrip);
        p.m_vNew = CVector3D(p.m_vGrip.x + d.x * p.m_fRope, p.m_vGrip.y + d.y * p.m_fRope, p.m_vNew.z);
    }
    p.m_vUnit = FlatUnit(p.m_vNew - p.m_vGrip);
    p.m_fDx = p.m_vNew.x - vPosition.x;
    p.m_fDy = p.m_vNew.y - vPosition.y;
}

// Calls a function of the player's own script namespace with the owner's name as its one string
// argument.
void CPlayerMovement::CallOwnScript(const char* pFunction) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pScript = GetPlayerSibling(E_PLAYER_SIBLING_SCRIPT);
    // A player without a script hears nothing.
    if (!CTypedObject::IsA(pScript, CScriptComponent::GetStaticType())) return;
    static_cast<CScriptComponent*>(pScript)->CallNamespaceFunctionUnchecked(pFunction, nullptr, "s",
                                                                            m_pOwner->GetName().CStr());
}

// Tells the script when the rope reaches or leaves its maximum length. Calls that change nothing
// are swallowed unless forced; the brake forces one on entering the hang, so the script hears the
// starting state even if the mark already matches.
void CPlayerMovement::SetSwingDownLimit(bool bAtBottom, bool bForce) {
    if (bAtBottom == m_bSwingDownMark && !bForce) return;
    m_bSwingDownMark = bAtBottom;
    CallOwnScript(bAtBottom ? "SwingDownLimitOnEnter" : "SwingDownLimitOnExit");
}

// The wave displaces just the midpoint between hand and anchor, so both ends stay in place while
// the middle swings.
void CPlayerMovement::DrawWhip(const CVector3D& vHand, const CVector3D& vAnchor, const CVector3D& vWave) {
    PlaceChainNodes(vHand, vAnchor, (vHand + vAnchor) * 0.5f + vWave);
}

CVector3D CPlayerMovement::UpdateSwing(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pGrip = GetGripComponent();
    if (pGrip == nullptr) return vPosition;  // no grip held
    CEntity& entity = *m_pOwner;
    // While this time runs, the pendulum neither picks a new drive nor changes its swing
    // animation.
    m_fSwingSettleTime = std::max(0.0f, m_fSwingSettleTime - fStep);

    CVector3D vNew = vPosition;
    switch (m_iSwingPhase) {
        case 0: vNew = UpdateSwingApproach(vPosition, fStep); break;
        case 1: vNew = UpdateSwingPendulum(vPosition, fStep); break;
        case 2: vNew = UpdateSwingBrake(vPosition, fStep); break;
        case 3: vNew = UpdateSwingHang(vPosition, fStep); break;
        case 4: vNew = UpdateRappelEntry(vPosition, fStep); break;
        case 5: vNew = UpdateRappel(vPosition, fStep); break;
        default: break;
    }

    // The grip is fetched again because a phase may have let go of it, for example at a wall or
    // when the whip is cut; turning and drawing need a grip that is still held.
    pGrip = GetGripComponent();
    if (pGrip == nullptr) return vNew;  // no grip held
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    CAnimationComponent* pAnimation = GetAnimation();
    // During these two actions the body keeps the direction it has; UpdateSwingPendulum sets it
    // once itself when it hits a wall.
    if (pAnimation == nullptr ||
        (!pAnimation->IsCurrentActionName("swinginitfloor") && !pAnimation->IsCurrentActionName("swingwall"))) {
        float fPitch = 0.0f;
        if (m_iSwingPhase != 5 && vGrip.y > vNew.y) {
            const CVector3D d = FlatUnit(vNew - vGrip);
            // Leans the body along the rope. Hanging straight down, atan2 gives about -1.57 and
            // the pitch comes out near 0. Facing left with d = (0.6, -0.8) it is -0.927 + 1.57 =
            // 0.643. The x is mirrored when facing right, so the lean follows the facing.
            fPitch = std::atan2(d.y, m_vFacingDirection.x > 0.0f ? -d.x : d.x) + 1.57f;
        }
        // The facing is kept aside and written back, so it holds exactly its old value whatever
        // the turn does to it.
        const CVector3D vFacing = m_vFacingDirection;
        entity.SetDirection(base::math::WrapAngles(CVector3D(fPitch, std::atan2(vFacing.x, vFacing.z), 0.0f)));
        m_vFacingDirection = vFacing;
    }

    // The approach is left out because it draws its own whip, with the anchor still travelling to
    // the grip.
    if (m_iSwingPhase != 0) {
        const float fBlend = kAnchorRate * fStep;
        // The anchor closes a share of its gap to the grip each frame: a sixth at 1/60 s. From 0.1
        // s on it snaps to the grip, since a share above 1 would overshoot.
        m_vWhipAnchor = fBlend >= 1.0f ? vGrip : vGrip * fBlend + m_vWhipAnchor * (1.0f - fBlend);
        CVector3D vHand = entity.GetPosition();
        if (pAnimation != nullptr) pAnimation->QueryCurrentNode(NodeNames.whip[0], vHand);
        // The entity has not been moved yet, so the hand is shifted by the coming displacement;
        // without it the whip would trail the hand by a frame.
        vHand += vNew - entity.GetPosition();
        CVector3D vWave;
        // The free pendulum shakes the whip quickly along x; the other phases sway it slowly in
        // depth with a smaller amplitude. Both advance the same phase value, so a change of phase
        // does not restart the wave.
        if (m_iSwingPhase == 1) {
            vWave = CVector3D(kWaveX * std::sin(m_fWhipWavePhase), 0.0f, 0.0f);
            m_fWhipWavePhase += kWaveRateX * fStep;
        } else {
            vWave = CVector3D(0.0f, 0.0f, kWaveZ * std::sin(m_fWhipWavePhase));
            m_fWhipWavePhase += kWaveRateZ * fStep;
        }
        // Keeps the sine's argument small enough for a float to advance evenly over a long hang,
        // at the price of one jump in the wave.
        if (m_fWhipWavePhase > kWaveWrap) m_fWhipWavePhase = 0.0f;
        DrawWhip(vHand, m_vWhipAnchor, vWave);
    }

    // The script hears changes alone: the mark holds the last answer, and an unchanged one calls
    // nothing.
    const bool bAllowed = IsAlignedUnderGrip();
    if (bAllowed != m_bSwingImpulseMark) {
        m_bSwingImpulseMark = bAllowed;
        CallOwnScript(bAllowed ? "OnSwingImpulseAllowed" : "OnSwingImpulseNotAllowed");
    }
    return vNew;
}

// Places the player by the time since the swing began, not by the last position, so the position
// argument goes unused. m_fSwingingTime is advanced by UpdateTimers earlier in the frame.
CVector3D CPlayerMovement::UpdateSwingApproach(const CVector3D& /*vPosition*/, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    SGripPointData data;
    GetGripData(data);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    const float fDistance = std::min((m_vSwingStart - m_vAttachPosition).Length(), kApproachDistanceCap);
    // Longer flights progress more slowly, down to half rate: 200 units give 0.8 and 800 give 0.2,
    // raised to 0.5. With an interpolation speed of 1, those flights would run their full length
    // in 1.25 s and 2 s.
    const float u = std::max(0.5f, 1.0f - fDistance / kApproachDistanceCap);
    const float w = std::min(1.0f, m_fSwingingTime * u);
    const float t = std::min(1.0f, std::min(m_fInitSwingInterpolationSpeed, 1.5f) * w);
    const CVector3D vNew = m_vSwingStart + (m_vAttachPosition - m_vSwingStart) * t;
    if (t >= 1.0f || (vNew - m_vAttachPosition).Length() < kApproachArrival) {
        // Measured from the point actually reached, which may be up to 50 units short of the
        // attach point, so the pendulum starts without a jump.
        m_fRopeLength = (vNew - vGrip).Length();
        // The flight's whole vector becomes the starting velocity: a flight of 400 units starts
        // the swing at 400 units per second, before the phase applies its own cap.
        m_vSwingVelocity = m_vAttachPosition - m_vSwingStart;
        if (data.m_bRappel) {
            RequestAction("swing5", true);
            m_iSwingPhase = 4;
        } else {
            RequestAction("swing0", true);
            m_iSwingPhase = 1;
        }
    }

    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    CVector3D vHand = m_pOwner->GetPosition();
    if (pModel != nullptr) pModel->GetNodePosition(vHand, NodeNames.whip[0]);
    // The anchor runs from the hand to the grip during the first second: after 0.25 s it is a
    // quarter of the way.
    const CVector3D vAnchor =
        m_fSwingingTime >= 1.0f ? vGrip : vGrip * m_fSwingingTime + vHand * (1.0f - m_fSwingingTime);
    // Kept so that UpdateSwing blends on from here once the pendulum takes over.
    m_vWhipAnchor = vAnchor;
    const CVector3D vWave(kWaveX * std::sin(m_fWhipWavePhase), 0.0f, 0.0f);
    m_fWhipWavePhase += kWaveRateX * fStep;
    DrawWhip(vHand, vAnchor, vWave);
    return vNew;
}

CVector3D CPlayerMovement::UpdateSwingPendulum(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    SGripPointData data;
    GetGripData(data);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    const float fRadius = entity.GetRadius();

    // Vertical speed starts from zero each frame; the height comes from the rope's circle, and
    // gravity does not build up.
    m_vSwingVelocity.y = 0.0f;
    // The cap grows with the rope, so a rope of 400 units allows 1200 units per second and one
    // beyond 1000 units stays at 3000. A positive limit in the grip's data replaces it, even a
    // higher one.
    float fMaxSpeed = std::min(3.0f * m_fRopeLength, kSwingSpeedCap);
    if (data.m_fMaxSwingSpeed > 0.0f) fMaxSpeed = data.m_fMaxSwingSpeed;
    // A player above the grip is put one radius below it at the previous x, without sideways
    // speed, and a settling time of one second starts unless one is already running.
    if (vPosition.y > vGrip.y) {
        m_vSwingVelocity.x = 0.0f;
        if (m_fSwingSettleTime == 0.0f) m_fSwingSettleTime = 1.0f;
        return CVector3D(m_vPreviousPosition.x, vGrip.y - fRadius, m_vPreviousPosition.z);
    }

    SPendulum p;
    p.m_vGrip = vGrip;
    p.m_fRope = m_fRopeLength;
    p.m_fMaxSpeed = fMaxSpeed;
    // The cap doubles as the strength of the pull, so a faster swing is also drawn harder towards
    // the grip.
    p.m_vAcceleration = Unit(vGrip - vPosition) * fMaxSpeed + CVector3D(0.0f, kGravityPull, 0.0f);
    CAnimationComponent* pAnimation = GetAnimation();
    float fImpulse = 0.0f;
    if (pAnimation != nullptr && entity.GetCharClass<CTypedObject>() != nullptr &&
        pAnimation->HasEventAt(kSwingImpulse, pAnimation->GetCurrentFrame())) {
        pAnimation->GetEventParam(kSwingImpulse, kImpulse, pAnimation->GetCurrentFrame(), fImpulse, false);
        // On a frame with the animation's impulse event, the impulse replaces pull and gravity,
        // and a drive of 1 lets it through undamped.
        p.m_vAcceleration = CVector3D(m_vFacingDirection.x * fImpulse, m_vFacingDirection.x * fImpulse, 0.0f);
        m_fSwingDrive = 1.0f;
    }
    StepPendulum(vPosition, fStep, p);
    CVector3D vNew = p.m_vNew;
    const CVector3D n = p.m_vUnit;
    const float dx = p.m_fDx, dy = p.m_fDy;

    // Braking needs the stick far up or down while the rope is within about 6 degrees of vertical
    // (cosine below 0.1), so it cannot begin at the ends of the swing.
    if (std::fabs(m_fAnalogInputValueY) > 0.85f && RopeCosine(n) < 0.1f) {
        RequestAction("swingbrake", true);
        m_iSwingPhase = 2;
    }
    // The step has already run, so the drive chosen here acts from the next frame. Near the bottom
    // an inward swing is boosted to 1.25 and an outward one keeps its drive. Elsewhere, moving
    // outwards is damped and coming back is pushed by 1.05.
    if (m_fSwingSettleTime == 0.0f) {
        if (IsInArc(pGrip, vNew, 0.3f)) {
            if ((n.x < 0.0f && dx >= 0.0f) || (n.x > 0.0f && dx <= 0.0f)) m_fSwingDrive = 1.25f;
        } else if (SameStrictSign(n.x, dx)) {
            m_fSwingDrive = data.m_bStrongBrake ? 0.93f : 0.95f;
        } else {
            m_fSwingDrive = 1.05f;
        }
    }
    // The unit rope vector turned by a quarter towards the motion: at the bottom, n = (0, -1)
    // gives (-1, 0) moving left and (1, 0) moving right. Without sideways motion the last tangent
    // stays.
    if (dx < 0.0f) m_vSwingTangent = CVector3D(n.y, -n.x, n.z);
    else if (dx > 0.0f) m_vSwingTangent = CVector3D(-n.y, n.x, n.z);

    CScenario* pScenario = entity.GetScenario();
    if (pScenario != nullptr) {
        CVector3D vContact, vNormal;
        // Hitting a wall ends the free swing: the player faces the wall, stops, is set 1.05 radii
        // off the surface and goes on to the brake. The slightly smaller sweep sphere lets it pass
        // close to a wall without hitting it.
        if (pScenario->SweepSphereFiltered(vPosition, vNew, 0.8f * fRadius, entity.GetScenarioMask(), kWallThreshold,
                                           &vContact, &vNormal) != nullptr) {
            m_vFacingDirection = CVector3D(float(StrictSign(-vNormal.x)), 0.0f, 0.0f);
            m_vSwingVelocity = CVector3D();
            vNew = vContact + vNormal * (fRadius * 1.05f);
            RequestAction("swingwall", true);
            const CVector3D vFacing = m_vFacingDirection;
            entity.SetDirection(base::math::WrapAngles(CVector3D(0.0f, std::atan2(vFacing.x, vFacing.z), 0.0f)));
            m_vFacingDirection = vFacing;
            m_iSwingPhase = 2;
            return vNew;
        }
        CVector3D vHit, vHitNormal;
        // Scenery between player and grip cuts the whip. The sideways speed is read before the
        // release, and a quarter of it is carried into the jump that follows; the player stays
        // where it was this frame.
        if (pScenario->SegmentTest(vPosition, vGrip, entity.GetScenarioMask(), false, &vHit, &vHitNormal) != nullptr) {
            const float fSwingX = m_vSwingVelocity.x;
            ReleaseGrip(true);
            m_vImpulseVelocity.x = fSwingX * 0.25f;
            m_vImpulseVelocity.y = m_fJumpImpulseY;
            return vPosition;
        }
    }

    // The animation follows the swing as seen by the player: near the bottom "swing2" forwards or
    // "swing4" backwards, "swing1" while sinking on the side behind, "swing3" while rising on the
    // side ahead.
    if (m_fSwingSettleTime == 0.0f) {
        const float fx = m_vFacingDirection.x;
        if (IsInArc(pGrip, vNew, 0.25f)) {
            RequestAction((dx >= 0.0f && fx >= 0.0f) || (dx < 0.0f && fx < 0.0f) ? "swing2" : "swing4", false);
        } else if (dy < 0.0f && ((fx < 0.0f && n.x > 0.0f) || (fx > 0.0f && n.x < 0.0f))) {
            RequestAction("swing1", false);
        } else if (dy > 0.0f && SameStrictSign(fx, n.x)) {
            RequestAction("swing3", false);
        }
    }
    return vNew;
}

CVector3D CPlayerMovement::UpdateSwingBrake(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    SGripPointData data;
    GetGripData(data);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    const float r = m_fRopeLength;

    m_vSwingVelocity.y = 0.0f;
    SPendulum p;
    p.m_vGrip = vGrip;
    p.m_fRope = r;
    p.m_fMaxSpeed = 2.5f * r;
    p.m_bBrakeDamping = true;
    // Above the grip the pull is dropped and gravity alone brings the player down.
    const CVector3D vPull = vPosition.y > vGrip.y ? CVector3D() : Unit(vGrip - vPosition) * p.m_fMaxSpeed;
    p.m_vAcceleration = vPull + CVector3D(0.0f, kGravityPull, 0.0f);
    StepPendulum(vPosition, fStep, p);
    CVector3D vNew = p.m_vNew;
    const CVector3D n = p.m_vUnit;

    // Outward motion loses speed quickly and the way back gains hardly any, so the swing dies out
    // near the bottom. Ropes over 1000 units are damped harder.
    if (SameStrictSign(n.x, p.m_fDx)) m_fSwingDrive = r > 1000.0f ? 0.8f : 0.86f;
    else m_fSwingDrive = 1.01f;

    // The hang starts within about one degree of vertical, once the player is slow or as soon as
    // the stick or the jump button asks for it. The position is then set straight below the grip,
    // taking the grip's depth as well.
    if (RopeCosine(n) < 0.015f &&
        (std::fabs(m_vFrameVelocity.x) < 40.0f || std::fabs(m_fAnalogInputValueY) > 0.5f || IsJumpHeld())) {
        m_iSwingPhase = 3;
        SetSwingDownLimit(r > data.m_fMaxRopeLength - kBottomMargin, true);
        vNew = vGrip - CVector3D(0.0f, r, 0.0f);
    }
    if (std::fabs(m_vMoveDirection.x) > 0.95f) {
        m_vFacingDirection = CVector3D(float(StrictSign(m_vMoveDirection.x)), 0.0f, 0.0f);
    }
    return vNew;
}

CVector3D CPlayerMovement::UpdateSwingHang(const CVector3D& vPosition, float fStep) {
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    SGripPointData data;
    GetGripData(data);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    CAnimationComponent* pAnimation = GetAnimation();
    auto contains = [pAnimation](const char* p) {
        return pAnimation != nullptr && pAnimation->CurrentActionNameContains(p);
    };

    m_vSwingVelocity = CVector3D();
    CVector3D vNew = vPosition;
    if (std::fabs(m_vMoveDirection.x) > 0.5f) {
        m_vFacingDirection = CVector3D(float(StrictSign(m_vMoveDirection.x)), 0.0f, 0.0f);
    }
    // Climbs at 750 units per second, 12.5 in a step of 1/60 s. Going past the shortest or longest
    // rope puts the player exactly at that limit below the grip.
    if (m_fAnalogInputValueY > 0.3f) {
        vNew = vPosition + CVector3D(0.0f, kClimbSpeed * fStep, 0.0f);
        // Matching on part of the name also covers "swingupinit" itself, so holding the stick does
        // not ask for the start again.
        if (!contains("swingup")) RequestAction("swingupinit", false);
        if ((vNew - vGrip).Length() < data.m_fMinRopeLength)
            vNew = vGrip - CVector3D(0.0f, data.m_fMinRopeLength, 0.0f);
    } else if (m_fAnalogInputValueY < -0.3f) {
        vNew = vPosition - CVector3D(0.0f, kClimbSpeed * fStep, 0.0f);
        if (!contains("swingdown")) RequestAction("swingdowninit", false);
        if ((vNew - vGrip).Length() > data.m_fMaxRopeLength)
            vNew = vGrip - CVector3D(0.0f, data.m_fMaxRopeLength, 0.0f);
    } else if (contains("swingdown")) {
        RequestAction("swingdownend", false);
    } else if (pAnimation != nullptr && pAnimation->IsCurrentActionName("swingup")) {
        RequestAction("swingupend", false);
    } else {
        RequestAction("swingrelax", false);
    }

    // The rope takes the climbed length, which the limit test below then reads.
    m_fRopeLength = (vNew - vGrip).Length();
    // The limit events and the look down belong to phase 3; under another phase the method climbs
    // and nothing more.
    if (m_iSwingPhase == 3) {
        // With a maximum of 600 units, the rope counts as at its bottom from just above 590.
        const bool bBottom = m_fRopeLength > data.m_fMaxRopeLength - kBottomMargin;
        SetSwingDownLimit(bBottom, false);
        if (bBottom) {
            if (m_fAnalogInputValueY < -0.5f) {
                // Looking down takes more than a quarter of a second of holding the stick down at
                // the bottom. The timer is static, so all instances share it.
                ms_fSwingLookDownTime += fStep;
                if (ms_fSwingLookDownTime > kLookDownDelay) {
                    ms_fSwingLookDownTime = 0.0f;
                    RequestAction("swinglookdown", false);
                }
            } else {
                RequestAction("swingrelax", true);
                ms_fSwingLookDownTime = 0.0f;
            }
        }
    }
    return vNew;
}

CVector3D CPlayerMovement::UpdateRappelEntry(const CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CComponent* pGrip = GetGripComponent();
    PROJECT_ASSERT(pGrip != nullptr);
    const CVector3D vGrip = pGrip->GetOwner()->GetPosition();
    const float fRadius = entity.GetRadius();
    CAnimationComponent* pAnimation = GetAnimation();

    SPendulum p;
    p.m_vGrip = vGrip;
    p.m_fRope = m_fRopeLength;
    p.m_fMaxSpeed = kEntrySpeedCap;
    // Unlike the pendulum, the pull here has a fixed strength whatever the rope length, and the
    // vertical speed is carried over between frames.
    const CVector3D vPull = vGrip.y < vPosition.y ? CVector3D() : Unit(vGrip - vPosition) * kEntryPull;
    p.m_vAcceleration = vPull + CVector3D(0.0f, kGravityPull, 0.0f);
    float fImpulse = 0.0f;
    if (pAnimation != nullptr && entity.GetCharClass<CTypedObject>() != nullptr &&
        pAnimation->HasEventAt(kSwingImpulse, pAnimation->GetCurrentFrame())) {
        pAnimation->GetEventParam(kSwingImpulse, kImpulse, pAnimation->GetCurrentFrame(), fImpulse, false);
        p.m_vAcceleration = CVector3D(m_vFacingDirection.x * fImpulse, m_vFacingDirection.x * fImpulse, 0.0f);
        m_fSwingDrive = 1.0f;
    }
    StepPendulum(vPosition, fStep, p);
    CVector3D vNew = p.m_vNew;
    const CVector3D n = p.m_vUnit;
    const float a = std::atan2(-n.y, n.x);
    CScenario* pScenario = entity.GetScenario();

    const bool bVertical = a >= kEntryVerticalMin && a <= kEntryVerticalMax;
    // Close to vertical, a wall ahead starts the rappel, unless the player is in a "rappelimpulse"
    // action. A wall that breaks is passed through instead, and the grip is let go.
    if (bVertical && (pAnimation == nullptr || !pAnimation->CurrentActionNameContains("rappelimpulse"))) {
        if (m_BreakableWall.Get() != nullptr) BlockInputActions(kRappelInputBlock);
        CVector3D vContact, vNormal;
        if (pScenario != nullptr &&
            pScenario->SweepSphereFiltered(vPosition, vNew, 1.1f * fRadius, entity.GetScenarioMask(), kWallThreshold,
                                           &vContact, &vNormal) != nullptr) {
            if (TryBreakWall()) {
                Ungrip(true);
                return vNew;
            }
            m_vFacingDirection = CVector3D(float(StrictSign(-vNormal.x)), 0.0f, 0.0f);
            m_vSwingVelocity = CVector3D();
            // Sits a hair outside the sweep's 1.1 radii, so the player does not start the next
            // phase touching the wall.
            vNew = vContact + vNormal * (fRadius * 1.1005f);
            RequestAction(m_vFacingDirection.x > 0.0f ? "rappelinitright" : "rappelinitleft", true);
            m_iSwingPhase = 5;
            return vNew;
        }
    }

    bool bTurned = false;
    // During "swing5" the player has to face the grip; if it does not, it turns and goes into
    // "swing0".
    if (pAnimation != nullptr && pAnimation->IsCurrentActionName("swing5")) {
        const float fSide = float(StrictSign(vGrip.x - m_vPreviousPosition.x));
        if (fSide != m_vFacingDirection.x) {
            m_vFacingDirection = CVector3D(fSide, 0.0f, 0.0f);
            RequestAction("swing0", true);
            bTurned = true;
        }
    }
    // Outside the arc, outward motion halves the speed every frame, which keeps the entry swing
    // short. A frame that has just turned the player skips this.
    if (!IsInArc(pGrip, vNew, 0.3f) && !bTurned) {
        if (SameStrictSign(n.x, p.m_fDx)) m_vSwingVelocity = m_vSwingVelocity * 0.5f;
        else m_fSwingDrive = 1.05f;
    }
    m_vSwingTangent = m_vFacingDirection.x < 0.0f ? CVector3D(-n.y, n.x, n.z) : CVector3D(n.y, -n.x, n.z);

    CVector3D vContact, vNormal;
    // A wall met away from the vertical cannot start a rappel, so the player is pushed clear of it
    // and drops off the whip.
    if (!bVertical && pScenario != nullptr &&
        pScenario->SweepSphereFiltered(vPosition, vNew, 0.8f * fRadius, entity.GetScenarioMask(), kWallThreshold,
                                       &vContact, &vNormal) != nullptr) {
        m_vFacingDirection = CVector3D(float(StrictSign(-vNormal.x)), 0.0f, 0.0f);
        m_vSwingVelocity = CVector3D();
        vNew = vContact + vNormal * (fRadius * 1.05f);
        ReleaseGrip(true);
    }
    return vNew;
}

// Reels the whip back into the hand after the release; Update calls it while "swingend" plays and
// no grip is held.
void CPlayerMovement::UpdateWhipAfterSwing(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pLast = GetLastGripEntity();
    CAnimationComponent* pAnimation = GetAnimation();
    if (pLast == nullptr || pAnimation == nullptr) return;  // no last grip, or no animation
    SetWhipOverride(true, false);
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    CVector3D vHand = m_pOwner->GetPosition();
    if (pModel != nullptr) pModel->GetNodePosition(vHand, NodeNames.whip[0]);
    const float fDuration = GetActionDuration(pAnimation->GetCurrentAction());
    // The tip is home halfway through the action: at 0.2 s of an action of 0.8 s it has covered
    // half the way. A duration of zero puts it in the hand at once.
    const float t = fDuration > 0.0f ? std::min(1.0f, 2.0f * pAnimation->GetTime() / fDuration) : 1.0f;
    const CVector3D vTip = vHand * t + pLast->GetPosition() * (1.0f - t);
    DrawWhip(vHand, vTip, CVector3D(kWaveX * std::sin(m_fWhipWavePhase), 0.0f, 0.0f));
    m_fWhipWavePhase += kWhipWaveRate * fStep;
}
