// The scenario's collision queries: segments, spheres and boxes against the
// polygons of the leaves they touch, and the hang-off and magnetic lists.
#include "base/log/Assert.h"
#include "base/math/Intersection.h"
#include "base/math/MathUtils.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;
using base::math::AbsF;
using base::math::CVector3D;

namespace {

using TPolyList = CScenario::TPolyList;
using TQuadList = CScenario::TQuadList;

// One shared bit is enough: mask 3 takes kinds 1 and 2. A polygon of kind 0 matches no mask, not
// even one with all bits set.
bool MaskMatches(const CScenarioPoly& polygon, int32_t iMask) { return (polygon.GetKind() & iMask) != 0; }
// Strict and signed: with fT 0.5 a normal of y 0.9 passes, while y 0.5 and y -0.9 do not.
bool IsFloorLike(const CScenarioPoly& polygon, float fT) { return polygon.GetPlane().m_vNormal.y > fT; }
// The signs of the normal and of fT do not matter: 0.3 and -0.3 both accept a y between -0.3 and
// 0.3, ends left out. With fT 0 nothing passes.
bool IsWallLike(const CScenarioPoly& polygon, float fT) { return AbsF(polygon.GetPlane().m_vNormal.y) < AbsF(fT); }
// Signed, unlike the wall test: fT -0.5 keeps normals that point clearly down, such as y -0.8,
// while fT 0.2 lets upright walls through as well.
bool IsBelow(const CScenarioPoly& polygon, float fT) { return polygon.GetPlane().m_vNormal.y < fT; }
// An empty ID excludes nothing. Without that test it would equal the ID of polygons that were
// never given one and drop them all.
bool IsExcluded(const CScenarioPoly& polygon, const CRntString& sExcludedID) {
    return !sExcludedID.IsEmpty() && polygon.GetCollisionID() == sExcludedID;
}

// The winner of a query: the polygon, its point and its normal.
struct SBest {
    CScenarioPoly* pPolygon = nullptr;
    CVector3D vPoint;
    CVector3D vNormal;
    // Offer compares this with squared distances, so the starting value also acts as a limit on
    // the squared distance of a candidate.
    float fDistance = CScenario::kFarDistance;

    // Keeps the candidate when it lies strictly nearer to the origin.
    void Offer(CScenarioPoly* pCandidate, const CVector3D& vOrigin, const CVector3D& vPoint2,
               const CVector3D& vNormal2) {
        const float fD = vOrigin.SquaredDistance(vPoint2);
        // Squared distances order the same way as distances (3 and 4 become 9 and 16), so no root
        // is needed. On a tie the earlier candidate stays, so a polygon offered again from a
        // second leaf changes nothing.
        if (fD < fDistance) {
            fDistance = fD;
            pPolygon = pCandidate;
            vPoint = vPoint2;
            vNormal = vNormal2;
        }
    }
    // Writes the outputs when there is a winner; the winner or null.
    CScenarioPoly* Answer(CVector3D* pPoint, CVector3D* pNormal) const {
        // On a miss the outputs keep their old contents, so a caller must look at the returned
        // pointer before it uses them.
        if (pPolygon == nullptr) return nullptr;  // nothing hit
        if (pPoint != nullptr) *pPoint = vPoint;
        if (pNormal != nullptr) *pNormal = vNormal;
        return pPolygon;
    }
};

// Segment against one polygon: the crossing point inside the triangle.
bool SegmentHits(const CScenarioPoly& polygon, const CVector3D& p0, const CVector3D& p1, CVector3D& vHit) {
    return polygon.IntersectSegment(p0, p1, &vHit, nullptr);
}

// Segment over the polygons of a list (enabled ones passing the filter); the
// first hit, or the nearest to the start.
template <class TFilter>
bool SegmentOverList(const TPolyList& polygons, const CVector3D& p0, const CVector3D& p1, bool bNearest,
                     const TFilter& filter, SBest& best) {
    // The return value only says whether the caller may stop. In nearest mode it is false even
    // after hits, and the result has to be read from best.
    for (CScenarioPoly* pPolygon : polygons) {
        // The cheap tests come before the geometry, so a disabled or filtered polygon costs no
        // intersection.
        if (!pPolygon->IsEnabled() || !filter(*pPolygon)) continue;
        CVector3D vHit;
        if (!SegmentHits(*pPolygon, p0, p1, vHit)) continue;
        if (!bNearest) {
            best.pPolygon = pPolygon;
            best.vPoint = vHit;
            best.vNormal = pPolygon->GetPlane().m_vNormal;
            return true;
        }
        best.Offer(pPolygon, p0, vHit, pPolygon->GetPlane().m_vNormal);
    }
    return false;
}

// One SBest serves all the leaves, so in nearest mode a hit in a later leaf can still replace one
// from an earlier leaf. In first-hit mode the true answer breaks the loop, and the winner then
// depends on the order of leaves and lists, not on distance.
template <class TFilter>
CScenarioPoly* SegmentOverLeaves(const TQuadList& leaves, const CVector3D& p0, const CVector3D& p1, bool bNearest,
                                 const TFilter& filter, CVector3D* pHit, CVector3D* pNormal) {
    SBest best;
    for (const CQuad* pQuad : leaves) {
        // A leaf the segment misses is dropped whole, without looking at its polygons.
        if (!pQuad->IntersectsSegment(p0, p1)) continue;
        if (SegmentOverList(pQuad->GetPolygons(), p0, p1, bNearest, filter, best)) break;
    }
    return best.Answer(pHit, pNormal);
}

// Sphere over a list: the first touched polygon, or (with a reference) the one
// whose contact lies nearest to the reference point.
template <class TFilter>
bool SphereOverList(const TPolyList& polygons, const CVector3D* pReference, const CVector3D& vCentre, float fRadius,
                    const TFilter& filter, SBest& best) {
    for (CScenarioPoly* pPolygon : polygons) {
        if (!pPolygon->IsEnabled() || !filter(*pPolygon)) continue;
        CVector3D vContact;
        if (!CScenario::SphereTouchesPolygon(*pPolygon, vCentre, fRadius, &vContact)) continue;
        const CVector3D& vNormal = pPolygon->GetPlane().m_vNormal;
        // No reference means first-touch mode. best.fDistance is not set on this path, which does
        // no harm because true stops the search.
        if (pReference == nullptr) {
            best.pPolygon = pPolygon;
            best.vPoint = vContact;
            best.vNormal = vNormal;
            return true;
        }
        // Contacts are ranked by their distance to the reference, not to the sphere's centre. With
        // the reference at the origin a contact at (2, 0, 0) scores 4 and beats one at (0, 3, 0),
        // which scores 9.
        best.Offer(pPolygon, *pReference, vContact, vNormal);
    }
    return false;
}

// pReference picks the mode for the whole walk: null stops at the first touched polygon, otherwise
// all leaves touched by the sphere are searched for the nearest contact.
template <class TFilter>
CScenarioPoly* SphereOverLeaves(const TQuadList& leaves, const CVector3D* pReference, const CVector3D& vCentre,
                                float fRadius, const TFilter& filter, CVector3D* pContact, CVector3D* pNormal) {
    SBest best;
    for (const CQuad* pQuad : leaves) {
        if (!pQuad->IntersectsSphere(vCentre, fRadius)) continue;
        if (SphereOverList(pQuad->GetPolygons(), pReference, vCentre, fRadius, filter, best)) break;
    }
    return best.Answer(pContact, pNormal);
}

// Appends to out without emptying it and counts only this call's additions. Polygons are taken
// leaf by leaf, with no check whether one is already in the list.
template <class TFilter>
int32_t CollectOverLeaves(const TQuadList& leaves, const CVector3D& vCentre, float fRadius, const TFilter& filter,
                          TPolyList& out) {
    int32_t iAppended = 0;
    for (const CQuad* pQuad : leaves) {
        if (!pQuad->IntersectsSphere(vCentre, fRadius)) continue;
        for (CScenarioPoly* pPolygon : pQuad->GetPolygons()) {
            if (!pPolygon->IsEnabled() || !filter(*pPolygon)) continue;
            if (!CScenario::SphereTouchesPolygon(*pPolygon, vCentre, fRadius, nullptr)) continue;
            // A null answer means the append failed; the polygon is then left out of the count and
            // the walk goes on.
            if (out.PushBack(pPolygon) != nullptr) ++iAppended;
        }
    }
    return iAppended;
}

// Box over the leaves: the first touched polygon.
template <class TFilter>
CScenarioPoly* BoxOverLeaves(const TQuadList& leaves, const CVector3D& vCentre, const CVector3D& vSize,
                             const TFilter& filter, CVector3D* pNormal) {
    // The leaf test takes the full size and the triangle test the half extents: a size of (2, 4,
    // 2) becomes (1, 2, 1). Mixing them up would double or halve the box.
    const CVector3D vHalf = vSize * 0.5f;
    for (const CQuad* pQuad : leaves) {
        if (!pQuad->IntersectsBox(vCentre, vSize)) continue;
        for (CScenarioPoly* pPolygon : pQuad->GetPolygons()) {
            if (!pPolygon->IsEnabled() || !filter(*pPolygon)) continue;
            if (!base::math::IntersectTriangleBox(pPolygon->GetA(), pPolygon->GetB(), pPolygon->GetC(), vCentre, vHalf))
                continue;
            if (pNormal != nullptr) *pNormal = pPolygon->GetPlane().m_vNormal;
            // The first touched polygon in list order ends the query; no distance is compared, so
            // it need not be the nearest.
            return pPolygon;
        }
    }
    return nullptr;
}

// Lifts the kind filter only: the walks still skip disabled polygons, while polygons of kind 0 now
// count.
auto AnyKind() {
    return [](const CScenarioPoly&) { return true; };
}

}  // namespace

// Tests the plane first, then the inside of the triangle, then the edges, so a far polygon is
// refused after one dot product. The plane's normal must have length 1, since the distance and the
// projection rely on it.
bool CScenario::SphereTouchesPolygon(const CScenarioPoly& polygon, const CVector3D& vCentre, float fRadius,
                                     CVector3D* pContact) {
    const CVector3D& c0 = polygon.GetA();
    const CVector3D& c1 = polygon.GetB();
    const CVector3D& c2 = polygon.GetC();
    // The stored plane is the plane of the corners: every corner change recomputes it.
    const base::math::SPlane& plane = polygon.GetPlane();
    // Signed distance to the plane: with normal (0, 1, 0) and m_fD -2, a centre at y 5 gives 3.
    const float fDistance = plane.m_vNormal.Dot(vCentre) + plane.m_fD;
    const float fRadius2 = fRadius * fRadius;
    // Squaring treats both sides of the plane alike, so a sphere behind the polygon can touch it
    // too.
    if (fDistance * fDistance > fRadius2) return false;
    // Moves the centre back along the normal: in the example above y 5 - 3 = 2, which lies on the
    // plane.
    const CVector3D vProjected = vCentre - plane.m_vNormal * fDistance;
    // Inside the triangle the projection is itself the nearest point, and a distance of exactly
    // fRadius still counts as touching.
    if (base::math::PointInTriangle(c0, c1, c2, vProjected)) {
        if (pContact != nullptr) *pContact = vProjected;
        return true;
    }
    // The nearest point of the three edges; the first edge wins a tie.
    CVector3D vBest, vClosest;
    // With the projection outside, the nearest point lies on an edge. Distances are taken from the
    // centre, not from the projection, so they include the height: 3 above the plane and 4 beyond
    // the edge give 9 + 16 = 25.
    float fBest = base::math::SquaredDistancePointSegment(c0, c1, vCentre, &vBest);
    float fD = base::math::SquaredDistancePointSegment(c1, c2, vCentre, &vClosest);
    if (fD < fBest) {
        fBest = fD;
        vBest = vClosest;
    }
    fD = base::math::SquaredDistancePointSegment(c2, c0, vCentre, &vClosest);
    if (fD < fBest) {
        fBest = fD;
        vBest = vClosest;
    }
    // Strict here, unlike on the face: a squared distance of 25 misses with radius 5 and touches
    // with radius 6. The negated form also refuses a distance that is not a number.
    if (!(fBest < fRadius2)) return false;
    if (pContact != nullptr) *pContact = vBest;
    return true;
}

// --- Segments ---

CScenarioPoly* CScenario::SegmentTest(const CVector3D& vStart, const CVector3D& vEnd, int32_t iMask, bool bNearest,
                                      CVector3D* pHit, CVector3D* pNormal) const {
    // With bNearest false the hit is some crossing polygon, not the closest, which suits a plain
    // blocked-or-free question at less cost.
    return SegmentOverLeaves(
        m_Leaves, vStart, vEnd, bNearest, [iMask](const CScenarioPoly& p) { return MaskMatches(p, iMask); }, pHit,
        pNormal);
}

// Nearest hit whatever the kind, so polygons of kind 0 that are held by the leaves can be returned
// too.
CScenarioPoly* CScenario::SegmentTestAll(const CVector3D& vStart, const CVector3D& vEnd, CVector3D* pHit) const {
    return SegmentOverLeaves(m_Leaves, vStart, vEnd, true, AnyKind(), pHit, nullptr);
}

CScenarioPoly* CScenario::SegmentTestFloorAny(const CVector3D& vStart, const CVector3D& vEnd, float fT, CVector3D* pHit,
                                              CVector3D* pNormal) const {
    // The slope filter runs before the distance is compared, so a wall in front of a floor does
    // not hide it: the nearest floor is returned.
    return SegmentOverLeaves(
        m_Leaves, vStart, vEnd, true, [fT](const CScenarioPoly& p) { return IsFloorLike(p, fT); }, pHit, pNormal);
}

CScenarioPoly* CScenario::SegmentTestFloor(const CVector3D& vStart, const CVector3D& vEnd, int32_t iMask, float fT,
                                           CVector3D* pHit, CVector3D* pNormal) const {
    // Both tests must pass, so a floor of another kind neither counts nor blocks the segment.
    return SegmentOverLeaves(
        m_Leaves, vStart, vEnd, true,
        [iMask, fT](const CScenarioPoly& p) { return MaskMatches(p, iMask) && IsFloorLike(p, fT); }, pHit, pNormal);
}

CScenarioPoly* CScenario::SegmentTestWallAny(const CVector3D& vStart, const CVector3D& vEnd, float fT, CVector3D* pHit,
                                             CVector3D* pNormal) const {
    return SegmentOverLeaves(
        m_Leaves, vStart, vEnd, true, [fT](const CScenarioPoly& p) { return IsWallLike(p, fT); }, pHit, pNormal);
}

CScenarioPoly* CScenario::SegmentTestWall(const CVector3D& vStart, const CVector3D& vEnd, int32_t iMask, float fT,
                                          CVector3D* pHit, CVector3D* pNormal) const {
    return SegmentOverLeaves(
        m_Leaves, vStart, vEnd, true,
        [iMask, fT](const CScenarioPoly& p) { return MaskMatches(p, iMask) && IsWallLike(p, fT); }, pHit, pNormal);
}

CScenarioPoly* CScenario::SegmentTestPolyList(const TPolyList* pPolygons, int32_t iMask, const CVector3D& vStart,
                                              const CVector3D& vEnd, bool bNearest, CVector3D* pHit,
                                              CVector3D* pNormal) const {
    if (pPolygons == nullptr) return nullptr;  // a scenario may lack the list: none hit
    SBest best;
    // The returned flag is not needed, because best holds the winner in both modes. No leaf
    // narrows the search, so the whole list may be walked.
    SegmentOverList(
        *pPolygons, vStart, vEnd, bNearest, [iMask](const CScenarioPoly& p) { return MaskMatches(p, iMask); }, best);
    return best.Answer(pHit, pNormal);
}

// --- Spheres ---

CScenarioPoly* CScenario::SphereTest(const CVector3D& vCentre, float fRadius, int32_t iMask, CVector3D* pContact,
                                     CVector3D* pNormal) const {
    return SphereOverLeaves(
        m_Leaves, nullptr, vCentre, fRadius, [iMask](const CScenarioPoly& p) { return MaskMatches(p, iMask); },
        pContact, pNormal);
}

CScenarioPoly* CScenario::SphereTestAny(const CVector3D& vCentre, float fRadius, CVector3D* pContact) const {
    return SphereOverLeaves(m_Leaves, nullptr, vCentre, fRadius, AnyKind(), pContact, nullptr);
}

CScenarioPoly* CScenario::SweepSphere(const CVector3D& vReference, const CVector3D& vCentre, float fRadius,
                                      int32_t iMask, CVector3D* pContact, CVector3D* pNormal) const {
    // The sphere is tested at vCentre alone and no path is followed. vReference, for instance the
    // place a move began, only decides which of the touched polygons wins.
    return SphereOverLeaves(
        m_Leaves, &vReference, vCentre, fRadius, [iMask](const CScenarioPoly& p) { return MaskMatches(p, iMask); },
        pContact, pNormal);
}

CScenarioPoly* CScenario::SweepSphereFiltered(const CVector3D& vReference, const CVector3D& vCentre, float fRadius,
                                              int32_t iMask, float fT, CVector3D* pContact, CVector3D* pNormal) const {
    // Floors and ceilings are filtered out before ranking, so one lying nearer to the reference
    // cannot win over a wall.
    return SphereOverLeaves(
        m_Leaves, &vReference, vCentre, fRadius,
        [iMask, fT](const CScenarioPoly& p) { return MaskMatches(p, iMask) && IsWallLike(p, fT); }, pContact, pNormal);
}

CScenarioPoly* CScenario::SweepSphereWallAny(const CVector3D& vReference, const CVector3D& vCentre, float fRadius,
                                             float fT, CVector3D* pContact) const {
    return SphereOverLeaves(
        m_Leaves, &vReference, vCentre, fRadius, [fT](const CScenarioPoly& p) { return IsWallLike(p, fT); }, pContact,
        nullptr);
}

// Answers how many polygons this call appended, whereas CollectTouchingAll answers the length of
// the whole list.
int32_t CScenario::CollectTouching(const CVector3D& vCentre, float fRadius, int32_t iMask, TPolyList& out) const {
    return CollectOverLeaves(
        m_Leaves, vCentre, fRadius, [iMask](const CScenarioPoly& p) { return MaskMatches(p, iMask); }, out);
}

int32_t CScenario::CollectTouchingAny(const CVector3D& vCentre, float fRadius, TPolyList& out) const {
    return CollectOverLeaves(m_Leaves, vCentre, fRadius, AnyKind(), out);
}

int32_t CScenario::CollectTouchingAll(const CVector3D& vCentre, float fRadius, int32_t iMask, TPolyList& out,
                                      CVector3D* pAverage) const {
    CVector3D vSum;
    int32_t iFound = 0;
    // Walks the scenario's full polygon list instead of the leaves, so the cost grows with the
    // scenario and not with the sphere's surroundings.
    for (CScenarioPoly* pPolygon : m_Polygons) {
        if (!pPolygon->IsEnabled() || !MaskMatches(*pPolygon, iMask)) continue;
        CVector3D vContact;
        if (!SphereTouchesPolygon(*pPolygon, vCentre, fRadius, &vContact)) continue;
        // A polygon that could not be appended is kept out of the sum and the count, so the mean
        // matches what was really added.
        if (out.PushBack(pPolygon) == nullptr) continue;
        vSum += vContact;
        ++iFound;
    }
    // The mean of this call's contacts, whatever the list held before.
    if (iFound > 0 && pAverage != nullptr) *pAverage = vSum * (1.0f / float(iFound));
    // Counts earlier entries as well: a list that held 4 polygons and gains 2 answers 6.
    return out.GetCount();
}

// --- Boxes ---

CScenarioPoly* CScenario::BoxTest(const CVector3D& vCentre, const CVector3D& vSize, int32_t iMask,
                                  const CRntString& sExcludedID) const {
    // The lambda holds sExcludedID by reference; that works because it is used only while this
    // call runs.
    return BoxOverLeaves(
        m_Leaves, vCentre, vSize,
        [iMask, &sExcludedID](const CScenarioPoly& p) { return MaskMatches(p, iMask) && !IsExcluded(p, sExcludedID); },
        nullptr);
}

CScenarioPoly* CScenario::BoxTestExcluding(const CVector3D& vCentre, const CVector3D& vSize,
                                           const CRntString& sExcludedID, CVector3D* pNormal) const {
    return BoxOverLeaves(
        m_Leaves, vCentre, vSize, [&sExcludedID](const CScenarioPoly& p) { return !IsExcluded(p, sExcludedID); },
        pNormal);
}

CScenarioPoly* CScenario::BoxTestWallExcluding(const CVector3D& vCentre, const CVector3D& vSize, float fT,
                                               const CRntString& sExcludedID) const {
    return BoxOverLeaves(
        m_Leaves, vCentre, vSize,
        [fT, &sExcludedID](const CScenarioPoly& p) { return IsWallLike(p, fT) && !IsExcluded(p, sExcludedID); },
        nullptr);
}

CScenarioPoly* CScenario::BoxTestBelow(const CVector3D& vCentre, const CVector3D& vSize, int32_t iMask,
                                       float fT) const {
    // fT is compared with its sign, so a negative value is needed to keep only faces that look
    // downwards.
    return BoxOverLeaves(
        m_Leaves, vCentre, vSize,
        [iMask, fT](const CScenarioPoly& p) { return MaskMatches(p, iMask) && IsBelow(p, fT); }, nullptr);
}

// --- Hang-off and magnetic lists ---

CScenarioPoly* CScenario::SegmentTestHangOff(const CVector3D& vStart, const CVector3D& vEnd, CVector3D* pHit) const {
    // Hang-off polygons get kind 0 from ApplyNameKind, so a mask would refuse them; their own list
    // is searched with the kind filter lifted. Disabled ones are still skipped.
    SBest best;
    SegmentOverList(m_HangOffPolygons, vStart, vEnd, true, AnyKind(), best);
    return best.Answer(pHit, nullptr);
}

CScenarioPoly* CScenario::SphereTestHangOff(const CVector3D& vReference, const CVector3D& vCentre, float fRadius,
                                            CVector3D* pContact) const {
    SBest best;
    // The reference makes this a nearest search: the hang-off contact closest to vReference wins,
    // not the one closest to the centre.
    SphereOverList(m_HangOffPolygons, &vReference, vCentre, fRadius, AnyKind(), best);
    return best.Answer(pContact, nullptr);
}

CScenarioPoly* CScenario::SegmentTestMagnetic(const CVector3D& vStart, const CVector3D& vEnd, CVector3D* pHit) const {
    SBest best;
    // As with the hang-off list, no mask is used, since ApplyNameKind gives magnetic polygons kind
    // 0.
    SegmentOverList(m_MagneticPolygons, vStart, vEnd, true, AnyKind(), best);
    return best.Answer(pHit, nullptr);
}

CScenarioPoly* CScenario::SphereTestMagnetic(const CVector3D& vReference, const CVector3D& vCentre, float fRadius,
                                             CVector3D* pContact, CVector3D* pNormal) const {
    SBest best;
    SphereOverList(m_MagneticPolygons, &vReference, vCentre, fRadius, AnyKind(), best);
    return best.Answer(pContact, pNormal);
}
