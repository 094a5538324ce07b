// SPolySegment: an optional segment carried by a collision polygon (a rail
// along its edge), with its unit direction and length kept beside the ends.
#pragma once

#include "base/math/Vector3D.h"

struct SPolySegment {
    base::math::CVector3D m_vDirection;  // unit, from start to end; zero for equal ends
    float m_fLength = 0.0f;
    base::math::CVector3D m_vStart;
    base::math::CVector3D m_vEnd;

    SPolySegment() = default;
    // The segment from start to end.
    SPolySegment(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd);
};
