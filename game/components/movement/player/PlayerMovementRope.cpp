// CPlayerMovement: hanging from ropes (level ropes and slanted zip lines),
// stepping up onto a low border from the air, and climbing out of the water.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

// One value for the class, not one per player. It is the distance moved per update, not per
// second: it starts at 1, grows in UpdateRope while zipping, and goes back to 1 on a new grab or
// when the zip reaches a level rope.
float CPlayerMovement::ms_fZipSpeed = 1.0f;

namespace {

// Normal thresholds of the border's top and wall polygons.
constexpr float kBorderTop = 0.9f;
// Compared with the absolute x of the normal, so walls facing either way qualify.
constexpr float kBorderWall = 0.9f;
// The border's floor is sought from this far above its top, this far down,
// and must lie within the reach of the character's height.
constexpr float kBorderProbeRaise = 50.0f;
constexpr float kBorderProbeLength = 1000.0f;
constexpr float kBorderReach = 100.0f;
// The climb-out's probe: raised by this, 1.5 radii ahead.
constexpr float kClimbOutRaise = 50.0f;
// Multiplied by the radius: a radius of 40 puts the probe 60 ahead.
constexpr float kClimbOutAhead = 1.5f;

// Life above 0; a game without life components counts everyone alive.
bool HasLifeLeft(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    if (pLifeComponent == nullptr) return true;  // the class may not give the entity this component
    return pLifeComponent->GetCurrentLife() > 0.0f;
}

// A polygon of the level itself: no entity (a moving platform) carries its name.
bool IsLevelPolygon(const CScenarioPoly& polygon) {
    return IEntityRegistry::Get().FindEntity(polygon.GetName()) == nullptr;
}

}  // namespace

// The state checks come first and the two scenario tests after them. vPosition is written only
// once a rope is found, so the caller can go on with it unchanged after false.
bool CPlayerMovement::TryGrabRope(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no rope.
    if (pScenario == nullptr) return false;
    // The player holds on to one thing at a time: a magnetic surface or a grip point rules out the
    // rope.
    if (m_pMagneticSurface != nullptr || m_GripPoint.Get() != nullptr) return false;
    if (!HasLifeLeft(GetSibling(E_SIBLING_LIFE))) return false;
    const CAttackComponent* pAttack = CAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
    if (pAttack != nullptr && pAttack->IsAirComboInProgress()) return false;
    if (!m_bAirborne || m_fSecondTimer > 0.0f) return false;
    const CVector3D vHangOffset(0.0f, m_fEdgeHangOffset, 0.0f);
    // The sphere covers the way from the previous position, so a rope crossed between two updates
    // is noticed. It gives no hit point, which is why the segment test follows.
    if (pScenario->SphereTestHangOff(m_vPreviousPosition, vPosition + vHangOffset, entity.GetRadius(), nullptr) ==
        nullptr) {
        return false;
    }
    CVector3D vHit;
    // The segment reaches up to twice the hang offset: with an offset of 150, a rope up to 300
    // above the position is found.
    CScenarioPoly* pRope = pScenario->SegmentTestHangOff(vPosition, vPosition + vHangOffset * 2.0f, &vHit);
    if (pRope == nullptr) return false;  // no rope in reach
    // The normal's y scales the offset. For a rope polygon facing straight down (y -1), a hit at
    // 500 and an offset of 150 put the player at 350.
    vPosition.y = vHit.y + pRope->GetPlane().m_vNormal.y * m_fEdgeHangOffset;
    GrabRope();
    return true;
}

void CPlayerMovement::GrabRope() {
    // UpdateRope measures the jump delay from this time, so the press that led to the grab does
    // not leave the rope at once.
    m_fRopeGrabTime = GetGameClock();
    m_bFromWallJump = false;
    ms_fZipSpeed = 1.0f;
    RequestAction("ropeinit", true);
    // The prefix carries the rope mode (IsOnRope); without an animation there is none.
    if (CAnimationComponent* pAnim = GetAnimation()) {
        pAnim->SetDefaultLoop(CRntString("relax"));
        pAnim->m_sPrefix = CRntString("rope");
    }
    m_bAirborne = false;
}

// A hanging player may jump off, a zipping one is moved on; both are then checked against walls
// and held to the rope found above. bZipping is read once at the start, so a zip requested in this
// call takes effect in a later one.
void CPlayerMovement::UpdateRope(CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    CScenario* pScenario = entity.GetScenario();
    const float fRadius = entity.GetRadius();
    const bool bZipping = pAnim != nullptr && pAnim->CurrentActionNameContains("zip");

    if (!bZipping) {
        const CInputComponent* pInput = GetInput();
        // A jump that is still held counts as well as one pressed in this update.
        const bool bJump =
            m_bJumpPressedNow || (pInput != nullptr && (pInput->GetPressedActions() & E_INPUT_JUMP) != 0);
        // Leaves vPosition as it was passed in; the wall and rope tests are skipped for this
        // update.
        if (bJump && IsRopeAhead() && GetGameClock() - m_fRopeGrabTime > kRopeJumpDelay) {
            RequestAction("impulse", true);
            return;
        }
    } else {
        // Dividing by the length keeps just the direction: a velocity of (30, 40) at zip speed 10
        // moves by (6, 8).
        const float fLength = m_vFrameVelocity.Length();
        // Standing still the zip has no direction yet.
        if (fLength > 0.0f) vPosition += m_vFrameVelocity * (ms_fZipSpeed / fLength);
        // The speed grows after the move, so the first zip step uses the starting value.
        ms_fZipSpeed = std::fmin(ms_fZipSpeed + kZipAcceleration * fStep, kZipMaxSpeed);
    }
    // Outside a scenario there is nothing to hold on to.
    if (pScenario == nullptr) return;

    const CVector3D vRaise(0.0f, entity.GetVerticalOffset(), 0.0f);
    CVector3D vContact, vNormal;
    if (pScenario->SweepSphereFiltered(m_vPreviousPosition + vRaise, vPosition + vRaise, fRadius,
                                       entity.GetScenarioMask(), kWallSweepThreshold, &vContact, &vNormal) != nullptr) {
        // The contact point is moved out along the wall normal by a part of the radius, so the
        // body is not left inside the wall.
        vPosition.x = vContact.x + kWallPushOut * fRadius * vNormal.x;
        // A wall ends the zip, while a hanging player is only pushed back and stays on the rope.
        if (bZipping) {
            DropFromRope();
            return;
        }
    }

    const CVector3D vHangOffset(0.0f, m_fEdgeHangOffset, 0.0f);
    CVector3D vHit;
    CScenarioPoly* pRope = pScenario->SegmentTestHangOff(m_vPreviousPosition + m_vFacingDirection * (2.0f * fRadius),
                                                         vPosition + vHangOffset * 2.0f, &vHit);
    if (pRope != nullptr) {
        const CVector3D& vRopeNormal = pRope->GetPlane().m_vNormal;
        // A level rope has a normal with x 0, so the size of x tells how steep the rope is.
        if (std::fabs(vRopeNormal.x) > kSlantedRope) {
            // For a polygon seen from below, a normal leaning towards positive x means the rope
            // rises that way, so downhill is negative x.
            const CVector3D vDownhill(vRopeNormal.x > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
            const bool bAgainst = m_vFacingDirection != vDownhill;
            // While "ropeinit" plays, a player facing uphill is turned downhill and starts the
            // zip. Later the same facing is held in place instead.
            if (bAgainst && (pAnim == nullptr || !pAnim->IsCurrentActionName("ropeinit"))) {
                // No climbing up a slanted rope.
                vPosition = m_vPreviousPosition;
                if (bZipping) return;
            } else {
                m_vFacingDirection = vDownhill;
                m_vMoveDirection = vDownhill;
                if (bZipping) {
                    vPosition.x += m_vFacingDirection.x * ms_fZipSpeed;
                    vPosition.y = vHit.y + vRopeNormal.y * m_fEdgeHangOffset;
                    return;
                }
                RequestAction("zip", true);
            }
        } else {
            if (bZipping) {
                // "zipend" itself contains "zip", so bZipping stays true while it plays. The inner
                // name test keeps "relax" from cutting that action short once the speed has been
                // set back below.
                if (ms_fZipSpeed > kZipEndSpeed) {
                    RequestAction("zipend", true);
                } else if (!pAnim->CurrentActionNameContains("zipend")) {
                    RequestAction("relax", true);
                }
                ms_fZipSpeed = 1.0f;
            }
            vPosition.y = vHit.y + vRopeNormal.y * m_fEdgeHangOffset;
            if (bZipping) return;
        }
    } else if (!bZipping) {
        // The character cannot leave the rope sideways.
        vPosition = m_vPreviousPosition;
    } else {
        // The zip line ended.
        DropFromRope();
        // The player keeps the sideways speed up to the running jump's impulse: with a limit of
        // 600, a speed of 900 leaves at 600 and one of 400 at 400. There is no vertical part.
        m_vImpulseVelocity = CVector3D(
            m_vFacingDirection.x * std::fmin(std::fabs(m_vFrameVelocity.x), m_fJumpImpulseXRunning), 0.0f, 0.0f);
        return;
    }

    // Looking down from the rope.
    if (pAnim == nullptr) return;
    if (m_fAnalogInputValueY < -0.5f) {
        // The partial name match covers the init and end actions too, so holding down does not
        // restart the look.
        if (!pAnim->CurrentActionNameContains("lookdown")) RequestAction("lookdowninit", true);
    } else if (pAnim->CurrentActionNameContains("lookdown")) {
        RequestAction("lookdownend", true);
    }
}

// Among the touched polygons it picks the highest floor and the nearest wall the player faces,
// then looks for standing room on top. Position, impulse and airborne state change only after the
// last check, so false leaves them alone.
bool CPlayerMovement::TryClimbBorder(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    // Outside a scenario there is no border.
    if (pScenario == nullptr) return false;
    // The player must be moving sideways and not rising; a vertical impulse of exactly 0 is
    // allowed.
    if (!HasLifeLeft(GetSibling(E_SIBLING_LIFE)) || !m_bAirborne || m_vImpulseVelocity.x == 0.0f ||
        m_vImpulseVelocity.y > 0.0f || m_bPanicFall) {
        return false;
    }
    const float fRadius = entity.GetRadius();
    CScenario::TPolyList touched;
    pScenario->CollectTouching(vPosition, fRadius, entity.GetScenarioMask(), touched);
    CScenarioPoly* pTop = nullptr;
    CScenarioPoly* pWall = nullptr;
    CVector3D vTopCentre, vWallCentre;
    float fWallDistance = 0.0f;
    for (CScenarioPoly* pPolygon : touched) {
        const CVector3D& n = pPolygon->GetPlane().m_vNormal;
        const CVector3D vCentre = TriangleCentre(*pPolygon);
        // For a unit normal, y above 0.9 means a surface tilted by less than about 26 degrees.
        if (n.y > kBorderTop) {
            if (pTop == nullptr || vCentre.y > vTopCentre.y) {
                pTop = pPolygon;
                vTopCentre = vCentre;
            }
        } else if (std::fabs(n.x) > kBorderWall && -n.Dot(m_vFacingDirection) >= 0.0f) {
            // Squared distances are enough for finding the nearest centre, and z takes no part.
            const float dx = vCentre.x - vPosition.x, dy = vCentre.y - vPosition.y;
            const float fDistance = dx * dx + dy * dy;
            if (pWall == nullptr || fDistance < fWallDistance) {
                pWall = pPolygon;
                vWallCentre = vCentre;
                fWallDistance = fDistance;
            }
        }
    }
    // The floor must lie above the wall's centre. Otherwise the wall rises from that floor and is
    // no border to step onto.
    if (pTop == nullptr || pWall == nullptr || !(vTopCentre.y > vWallCentre.y)) return false;
    if (!IsLevelPolygon(*pTop) || !IsLevelPolygon(*pWall)) return false;

    // The probe starts one radius ahead: with the border's centre at height 200 it begins at 250
    // and searches down 1000.
    const CVector3D vProbe(vPosition.x + fRadius * m_vFacingDirection.x, vTopCentre.y + kBorderProbeRaise, vPosition.z);
    CVector3D vFloor;
    bool bFound = false;
    ProjectToFloor(vFloor, vProbe, kBorderProbeLength, bFound);
    // A floor 80 above or below the player is in reach, one at 100 is not. The sphere test then
    // rejects a spot where the body would not fit.
    if (!bFound || !(std::fabs(vFloor.y - vPosition.y) < kBorderReach) ||
        pScenario->SphereTest(vFloor, fRadius, entity.GetScenarioMask(), nullptr, nullptr) != nullptr) {
        return false;
    }
    m_vImpulseVelocity = CVector3D();
    vPosition = vFloor;
    RequestAction("borderup", true);
    m_bAirborne = false;
    OnLanded(true);
    return true;
}

// Looks for an edge ahead of the swimmer and moves the player to hang below it. The position
// snapshot is taken before the search, so it happens even when no edge is found.
bool CPlayerMovement::TryClimbOutOfWater(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_fHangTimer > 0.0f) return false;
    SnapshotPosition();
    CVector3D vEdgeTop, vWallNormal, vHang;
    CScenarioPoly* pWall = nullptr;
    CScenarioPoly* pTop = nullptr;
    // The probe is moved along the move direction, while the edge itself is sought along the
    // facing direction.
    const CVector3D vProbe =
        vPosition + CVector3D(0.0f, kClimbOutRaise, 0.0f) + m_vMoveDirection * (kClimbOutAhead * m_pOwner->GetRadius());
    if (!FindEdge(vProbe, m_vFacingDirection, vEdgeTop, vWallNormal, vHang, pWall, pTop)) return false;
    // The flags are joined, so a no-hang mark on either the wall or the top is enough to refuse.
    if (((pWall->GetFlags() | pTop->GetFlags()) & CScenarioPoly::E_FLAG_NOHANG) != 0) return false;
    // x and z come from the hang point, y from the edge: with the edge at 300 and an offset of 120
    // the player hangs at 180.
    vPosition = CVector3D(vHang.x, vEdgeTop.y - m_fEdgeHangOffset, vHang.z);
    m_vImpulseVelocity = CVector3D();
    m_bFromWallJump = false;
    LeaveWater();
    RequestAction("swimclimb", true);
    SetPlacementAnchor(nullptr);
    return true;
}
