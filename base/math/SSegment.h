// Segment record of nine floats: start point, end point and a third vector
// that starts at zero (filled by the users that need it).
#pragma once

#include "base/math/Vector3D.h"

namespace base::math {

struct SSegment {
    CVector3D m_vStart;
    CVector3D m_vEnd;
    CVector3D m_vExtra;
};

// Fills a segment record from its two end points; the third vector becomes zero.
inline void InitSegment(SSegment& seg, const CVector3D& start, const CVector3D& end) {
    seg.m_vStart = start;
    seg.m_vEnd = end;
    seg.m_vExtra = CVector3D(0.0f, 0.0f, 0.0f);
}

}  // namespace base::math
