// The grip point's hang position and its arc points, computed once.
#include <cmath>

#include "base/log/Assert.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

namespace {

// Works out where a character hangs from the grip and which points on the arcs below it can be
// reached. The hang position comes first, because the rappel arcs turn around it while the swing
// arcs turn around the entity. ComputeArcPoints then runs up to three passes, coarser each time,
// until the list is short enough. Each pass walks circles of shrinking radius and tests the steps
// along them against the scenario. Angles are radians with straight down at minus half pi.
constexpr float kPi = 3.14159265f;

// The clamp matters because acos gives NaN outside -1 to 1, and a NaN angle would make the loops'
// comparisons false.
float SafeAcos(float fCosine) { return std::acos(fCosine < -1.0f ? -1.0f : (fCosine > 1.0f ? 1.0f : fCosine)); }

// A zero vector stays zero instead of being divided by its length; ComputeHangPosition relies on
// this to notice normals that cancel out.
CVector3D Unit(const CVector3D& v) {
    const float fLength = v.Length();
    return fLength > 0.0f ? v / fLength : CVector3D();
}

CVector3D OnCircle(const CVector3D& vCentre, float r, float fAngle) {
    return vCentre + CVector3D(r * std::cos(fAngle), r * std::sin(fAngle), 0.0f);
}

// Angle step and radius step factor of each arc pass.
struct SArcPass {
    // In radians; the radius factor below multiplies the player's radius.
    float m_fAngleStep;
    float m_fRadiusFactor;
};
constexpr SArcPass kSwingPasses[3] = {{0.2f, 1.0f}, {0.3f, 2.0f}, {0.4f, 3.0f}};
// The last two passes share the angle step, so only the wider radius step thins out the points
// there.
constexpr SArcPass kRappelPasses[3] = {{0.15f, 2.0f}, {0.2f, 3.0f}, {0.2f, 4.0f}};

}  // namespace

bool CGripPointComponent::ComputeHangPosition() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = world::GetScenario();
    // Between levels the hang position waits for a scenario.
    if (pScenario == nullptr) return false;
    const CVector3D& e = m_pOwner->GetPosition();
    m_vHangPosition = e;
    // Set before the probes: a probe that finds nothing still counts as done and leaves the
    // entity's own position as the result.
    m_bHangPositionComputed = true;
    if (!m_bRappel) {
        CScenario::TPolyList touching;
        if (pScenario->CollectTouchingAny(e, kHangProbeRadius, touching) == 0) return true;
        CVector3D vSum;
        // In a corner the normals add up to a direction that leads away from both surfaces, and
        // the hang position ends one probe radius from the contact along it.
        for (const CScenarioPoly* pPolygon : touching) vSum += pPolygon->GetPlane().m_vNormal;
        const CVector3D n = Unit(vSum);
        CVector3D vContact;
        // Normals that cancel out leave nothing to push away from.
        if (n.SquaredLength() > 0.0f && pScenario->SphereTestAny(e, kHangProbeRadius, &vContact) != nullptr)
            m_vHangPosition = vContact + n * kHangProbeRadius;
        return true;
    }
    // The probe runs level from right to left, below the grip, to find the wall the rope hangs
    // along.
    const CVector3D vFrom(e.x + kRappelProbeHalfWidth, e.y - kRappelProbeDrop, e.z);
    const CVector3D vTo(e.x - kRappelProbeHalfWidth, e.y - kRappelProbeDrop, e.z);
    CVector3D vHit, vNormal;
    if (pScenario->SegmentTestWallAny(vFrom, vTo, kRappelWallLimit, &vHit, &vNormal) != nullptr)
        m_vHangPosition = vHit + vNormal * kRappelRopeShortening;
    return true;
}

void CGripPointComponent::ComputeArcPoints() {
    // Points that already exist are kept; only an empty list is filled.
    if (!m_ArcPoints.IsEmpty()) {
        m_bArcPointsComputed = true;
        return;
    }
    CEntity* pPlayer = world::GetPlayer();
    // Without a player the passes wait for one: they need its radius.
    if (pPlayer == nullptr) return;
    // Set before the radius check, so a player without a usable radius leaves the list empty and
    // the work is not tried again.
    m_bArcPointsComputed = true;
    const float fRadius = pPlayer->GetRadius();
    // A radius of 0 (or less) would never step down the rope.
    if (!(fRadius > 0.0f)) return;
    const SArcPass* pPasses = m_bRappel ? kRappelPasses : kSwingPasses;
    for (int32_t i = 0; i < 3; ++i) {
        m_ArcPoints.Clear();
        RunArcPass(pPasses[i].m_fAngleStep, fRadius * pPasses[i].m_fRadiusFactor, *pPlayer);
        // The first pass within the limit wins; the third one's points stay even when they exceed
        // it.
        if (m_ArcPoints.GetCount() <= kArcPointLimit) break;
    }
}

bool CGripPointComponent::IsArcStepClear(const CVector3D& vCentre, const CVector3D& vP, const CVector3D& vQ,
                                         const CEntity& player) const {
    CScenario* pScenario = player.GetScenario() != nullptr ? player.GetScenario() : world::GetScenario();
    // Nothing to hit outside a scenario.
    if (pScenario == nullptr) return true;
    // Three segments stand in for the moving body: the middle line, and one shifted by the
    // player's radius towards the centre and one away from it at both ends.
    const float rho = player.GetRadius();
    const CVector3D u = Unit(vCentre - vP) * rho;
    const CVector3D v = Unit(vCentre - vQ) * rho;
    const int32_t iMask = player.GetScenarioMask();
    return pScenario->SegmentTest(vP, vQ, iMask, false, nullptr, nullptr) == nullptr &&
           pScenario->SegmentTest(vP + u, vQ + v, iMask, false, nullptr, nullptr) == nullptr &&
           pScenario->SegmentTest(vP - u, vQ - v, iMask, false, nullptr, nullptr) == nullptr;
}

int32_t CGripPointComponent::RunArcPass(float fAngleStep, float fRadiusStep, const CEntity& player) {
    PROJECT_ASSERT(m_pOwner != nullptr && fAngleStep > 0.0f && fRadiusStep > 0.0f);
    if (!m_bRappel) {
        const CVector3D c = m_pOwner->GetPosition();
        // The arc is symmetric about straight down. A cosine of 0.5 gives a = 1.047 and angles
        // from -2.094 to -1.047, so a step of 0.2 tries 6 points on each radius.
        const float a = SafeAcos(m_fAngleCosine);
        for (float r = m_fRopeLength; r > m_fMinDistance; r -= fRadiusStep) {
            for (float fTheta = -kPi + a; fTheta <= -a; fTheta += fAngleStep) {
                const CVector3D p = OnCircle(c, r, fTheta);
                const CVector3D q = OnCircle(c, r, fTheta + fAngleStep);
                if (IsArcStepClear(c, p, q, player) && IsScenarioPathClear(q, p, player, nullptr))
                    m_ArcPoints.PushBack(p);
            }
        }
        return m_ArcPoints.GetCount();
    }
    const CVector3D c = m_vHangPosition;
    const float a = SafeAcos(std::fabs(m_fAngleCosine));
    // The sign of the cosine picks the side: positive starts on the right at -a and steps down
    // clockwise, negative starts on the left at -pi + a and steps the other way. Both stop before
    // passing kStraightDown.
    const bool bFromRight = m_fAngleCosine > 0.0f;
    const float fStep = bFromRight ? -fAngleStep : fAngleStep;
    const float fStart = bFromRight ? -a : -kPi + a;
    for (float r = m_fRopeLength - kRappelRopeShortening; r > m_fMinDistance; r -= fRadiusStep) {
        // Reset for each radius: a blocked step ends this circle only, and a shorter rope may
        // still get through.
        bool bBlocked = false;
        for (float fTheta = fStart;; fTheta += fStep) {
            const float fNext = fTheta + fStep;
            if (bFromRight ? fNext < kStraightDown : fNext > kStraightDown) break;
            const CVector3D p = OnCircle(c, r, fTheta);
            const CVector3D q = OnCircle(c, r, fNext);
            // Steps that end almost straight below the centre, within about 0.1 radians, skip the
            // test, so a wall beside the hanging rope does not cut the arc short.
            if (std::fabs(Unit(q - c).x) > 0.1f && !IsArcStepClear(c, p, q, player)) bBlocked = true;
            if (bBlocked) break;
            m_ArcPoints.PushBack(p);
            // Each arc point is followed by the point straight below the centre at the same
            // radius, so the list grows by two per step and both count towards the limit.
            m_ArcPoints.PushBack(c - CVector3D(0.0f, r, 0.0f));
        }
    }
    return m_ArcPoints.GetCount();
}
