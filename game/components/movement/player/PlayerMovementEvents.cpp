// CPlayerMovement: the player's own animation events: the jump impulse with its
// aim at a ledge behind the player and the script's wall-jump impulse, the double
// jump, the grip, the quick hang, the water checks and two jump marks.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The callback ids that OnCallback handles itself; it passes any other id to CMovementComponent.
enum EPlayerEvent : int32_t {
    kEventImpulse = 4,
    kEventDoubleJump = 8,
    kEventStartGrip = 15,
    kEventPushOut = 23,
    kEventQuickHang = 29,
    kEventSwimWater = 90,
    kEventDiveWater = 91,
    kEventDoubleJumpAvailable = 155,
    kEventStopRising = 178,
};

// The wall segment's normal limit, the corner's floor and wall limits, the
// sphere steps up the wall, and the lift of the found corner.
constexpr float kWallNormalLimit = 0.1f;
// On a unit normal, 0.9 allows a tilt of about 26 degrees. The floor test uses the signed y, so
// ceilings fail, while the wall test takes |x| and accepts walls facing either way.
constexpr float kCornerLimit = 0.9f;
constexpr int32_t kCornerSteps = 4;
constexpr float kCornerLift = 20.0f;
// The ledge aim's sideways factor, and the quick-hang reach in radii.
constexpr float kLedgeSideFactor = 2.5f;
constexpr float kQuickHangReach = 4.0f;

// f starts at zero, so a parameter that is not filled in counts as no impulse on that axis.
float FloatOrZero(CProps& params, const char* szName) {
    float f = 0.0f;
    params.GetFloat(CRntString(szName), f, false);
    return f;
}

}  // namespace

void CPlayerMovement::OnCallback(int32_t iCallbackId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    switch (iCallbackId) {
        case kEventImpulse: {
            // The impulse is settled in three layers, later ones winning: the event's own values,
            // the aim at a ledge behind the player, and the specific wall-jump values.
            const float fImpulseX = FloatOrZero(params, "ImpulseX");
            const float fImpulseY = FloatOrZero(params, "ImpulseY");
            const float fImpulseZ = FloatOrZero(params, "ImpulseZ");
            CAnimationComponent* pAnim = GetAnimation();
            const bool bWallJump = pAnim != nullptr && pAnim->IsCurrentActionName("walljump");
            const float fFacing = m_vFacingDirection.x;
            CVector3D vLedge;
            // Only x is relative to the facing; y and z are taken as given.
            float vx = fFacing * fImpulseX, vy = fImpulseY, vz = fImpulseZ;
            // The ledge is sought opposite to the facing, with |ImpulseX| serving as the search
            // distance. The "walljump" action itself skips the aim.
            if (pAnim != nullptr && !bWallJump &&
                FindWallJumpLedge(-m_vFacingDirection, std::fabs(fImpulseX), vLedge)) {
                // The event's values cap the aim. With radius 40 and a ledge 60 away, the reach is
                // 100 and the aimed x speed 250. ImpulseX = -300 gives way to that 250 backwards,
                // while -200 is kept. ImpulseY = 150 is cut to 100, while 80 is kept.
                const float fReach = entity.GetRadius() + std::fabs(vLedge.x - entity.GetPosition().x);
                vx = -fFacing * fReach * kLedgeSideFactor;
                if (std::fabs(fImpulseX) < std::fabs(vx)) vx = fFacing * fImpulseX;
                vy = std::fabs(fImpulseY) < fReach ? fImpulseY : fReach;
                vz = 0.0f;
            }
            // Zero means not set, so these fields cannot ask for a zero impulse. They replace the
            // ledge aim as well as the event's values.
            if (m_fSpecificWallJumpImpulseX != 0.0f) vx = m_fSpecificWallJumpImpulseX * fFacing;
            if (m_fSpecificWallJumpImpulseY != 0.0f) vy = m_fSpecificWallJumpImpulseY;
            m_vImpulseVelocity = CVector3D(vx, vy, vz);
            // Tests the final vy, after all overrides. A flat or downward impulse leaves the
            // airborne flag as it was.
            if (vy > 0.0f) m_bAirborne = true;
            m_bFromWallJump = bWallJump;
            if (GetPlatform() != nullptr) DetachFromPlatform(true);
            break;
        }
        case kEventDoubleJump: DoDoubleJump(); break;
        case kEventStartGrip: StartGrip(nullptr); break;
        case kEventPushOut: PushOutOfScenario(); break;
        case kEventQuickHang: TryQuickHang(); break;
        case kEventSwimWater: CheckSwimWater(entity.GetPosition()); break;
        case kEventDiveWater: CheckDiveWater(entity.GetPosition()); break;
        case kEventDoubleJumpAvailable: m_bDoubleJumpSpent = false; break;
        // Clears the vertical speed whatever its sign, so a fall in progress is halted as well.
        case kEventStopRising: m_vImpulseVelocity.y = 0.0f; break;
        default: CMovementComponent::OnCallback(iCallbackId, params); break;
    }
}

// Finds the first wall along the direction, then climbs it in sphere tests for a corner of floor
// and wall, and falls back on a quick-hang holder near the contact. vOut is written only when the
// result is true.
bool CPlayerMovement::FindWallJumpLedge(const CVector3D& vDirection, float fDistance, CVector3D& vOut) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D vPosition = entity.GetPosition();
    CVector3D vContact;
    // Without a wall contact there is nothing to search around.
    if (pScenario->SegmentTestWallAny(vPosition, vPosition + vDirection * fDistance, kWallNormalLimit, &vContact,
                                      nullptr) == nullptr) {
        return false;
    }
    const float fRadius = entity.GetRadius();
    for (int32_t i = 0; i < kCornerSteps; ++i) {
        // With radius 40 the centres lie 0, 40, 80 and 120 above the contact. Neighbouring spheres
        // overlap by a radius, so no height between them is skipped.
        const CVector3D vCentre = vContact + CVector3D(0.0f, fRadius * static_cast<float>(i), 0.0f);
        CScenario::TPolyList touched;
        // One unit normal cannot pass both 0.9 limits, so a corner needs at least two polygons.
        if (pScenario->CollectTouchingAny(vCentre, fRadius, touched) < 2) continue;
        bool bFloor = false, bWall = false;
        for (CScenarioPoly* pPolygon : touched) {
            const CVector3D& vNormal = pPolygon->GetPlane().m_vNormal;
            bFloor = bFloor || vNormal.y > kCornerLimit;
            bWall = bWall || std::fabs(vNormal.x) > kCornerLimit;
        }
        if (bFloor && bWall) {
            // The result is the lifted sphere centre, not the exact corner. OnCallback uses only
            // its x.
            vOut = vCentre + CVector3D(0.0f, kCornerLift, 0.0f);
            return true;
        }
    }
    // Tried only after every step up the wall has failed, and centred on the wall contact, not on
    // the player.
    if (CEntity* pHolder = pScenario->FindQuickHangAt(vContact, kQuickHangReach * fRadius)) {
        vOut = pHolder->GetPosition();
        return true;
    }
    return false;
}
