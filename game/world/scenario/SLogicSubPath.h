// SLogicSubPath: one run of points of a logic path (tag 6); the nodes live in
// the vector (growth step 10, storage tag 16). Segment i runs from node i to
// node i + 1; a place on the run is a segment index and a fraction 0..1.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/math/Vector3D.h"
#include "game/world/scenario/SLogicPathNode.h"

struct SLogicSubPath {
    // Lengths at or below this count as zero.
    static constexpr float kEpsilon = 1.1920929e-7f;
    // The best squared distance before any segment is met.
    static constexpr float kNoDistance = 3.4028235e38f;

    // The segment nearest to the point (the earliest on ties) and the fraction of its
    // closest point; segment -1 and fraction 0 with fewer than two nodes. pSquaredDistance
    // (may be null) gets the best squared distance, kNoDistance when there is no segment.
    void FindClosest(const base::math::CVector3D& vPoint, int32_t& iSegment, float& fFraction,
                     float* pSquaredDistance) const;
    // The length along the run up to the place; 0 for a negative segment.
    float DistanceTo(int32_t iSegment, float fFraction) const;
    // The point at the place: zero outside the nodes, the node itself for the last node.
    void PointAt(int32_t iSegment, float fFraction, base::math::CVector3D& vOut) const;
    // The place at a length along the run; past the end: the last node, fraction 0.
    void FindAtDistance(float fDistance, int32_t& iSegment, float& fFraction) const;

    base::global::CRntVector<SLogicPathNode> m_Nodes{0, 10};
};
