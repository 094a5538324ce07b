// Geometric queries along a logic sub-path.
#include "game/world/scenario/SLogicSubPath.h"

#include "base/math/Intersection.h"

using base::math::CVector3D;

namespace {

// Converts between points, travelled lengths and places on a chain of nodes, a place being a
// segment index plus a fraction of that segment. FindClosest and FindAtDistance produce such a
// pair; DistanceTo and PointAt consume it. Lengths are measured from the nodes on each call, and
// callers must ensure that node i + 1 exists.
float SegmentLength(const SLogicSubPath& path, uint32_t i) {
    return (path.m_Nodes[i + 1].m_vPoint - path.m_Nodes[i].m_vPoint).Length();
}

}  // namespace

void SLogicSubPath::FindClosest(const CVector3D& vPoint, int32_t& iSegment, float& fFraction,
                                float* pSquaredDistance) const {
    iSegment = -1;
    fFraction = 0.0f;
    float fBest = kNoDistance;
    const uint32_t uCount = m_Nodes.GetCount();
    // Written as i + 1 < uCount because uCount - 1 would wrap round on an empty path; with fewer
    // than two nodes the segment stays -1.
    for (uint32_t i = 0; i + 1 < uCount; ++i) {
        const CVector3D& vStart = m_Nodes[i].m_vPoint;
        const CVector3D& vEnd = m_Nodes[i + 1].m_vPoint;
        CVector3D vClosest;
        const float fDistance = base::math::SquaredDistancePointSegment(vStart, vEnd, vPoint, &vClosest);
        // Strict comparison: on a tie, such as a shared node, the earlier segment wins.
        if (!(fDistance < fBest)) continue;
        fBest = fDistance;
        iSegment = int32_t(i);
        const float fLength = (vEnd - vStart).Length();
        fFraction = fLength > kEpsilon ? (vClosest - vStart).Length() / fLength : 0.0f;
    }
    if (pSquaredDistance != nullptr) *pSquaredDistance = fBest;
}

float SLogicSubPath::DistanceTo(int32_t iSegment, float fFraction) const {
    if (iSegment < 0) return 0.0f;
    const uint32_t uCount = m_Nodes.GetCount();
    float fDistance = 0.0f;
    for (uint32_t i = 0; i < uint32_t(iSegment) && i + 1 < uCount; ++i) fDistance += SegmentLength(*this, i);
    // With lengths 3 and 4, segment 1 at fraction 0.5 gives 3 + 2 = 5.
    if (uint32_t(iSegment) + 1 < uCount) fDistance += fFraction * SegmentLength(*this, uint32_t(iSegment));
    return fDistance;
}

void SLogicSubPath::PointAt(int32_t iSegment, float fFraction, CVector3D& vOut) const {
    const uint32_t uCount = m_Nodes.GetCount();
    if (iSegment < 0 || uint32_t(iSegment) >= uCount) {
        vOut = CVector3D(0.0f, 0.0f, 0.0f);
        return;
    }
    const CVector3D& vStart = m_Nodes[uint32_t(iSegment)].m_vPoint;
    // The last node starts no segment, so the fraction is ignored.
    if (uint32_t(iSegment) + 1 == uCount) {
        vOut = vStart;
        return;
    }
    vOut = vStart + (m_Nodes[uint32_t(iSegment) + 1].m_vPoint - vStart) * fFraction;
}

void SLogicSubPath::FindAtDistance(float fDistance, int32_t& iSegment, float& fFraction) const {
    iSegment = 0;
    fFraction = 0.0f;
    const float fMark = fDistance - kEpsilon;
    float fCovered = 0.0f;
    const uint32_t uCount = m_Nodes.GetCount();
    for (uint32_t i = 0; i + 1 < uCount && fCovered < fMark; ++i) {
        const float fLength = SegmentLength(*this, i);
        if (fCovered + fLength < fMark) {
            // Past the end this leaves the last node's index with fraction 0, which PointAt
            // accepts. For lengths 3 and 4, distance 9 gives index 2, while distance 3 stays on
            // segment 0 with fraction 1.
            iSegment = int32_t(i + 1);
            fCovered += fLength;
            continue;
        }
        // fCovered < fMark <= fCovered + fLength, so the segment has a length.
        fFraction = fLength > 0.0f ? (fDistance - fCovered) / fLength : 0.0f;
        return;
    }
}
