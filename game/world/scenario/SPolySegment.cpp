// Polygon segments.
#include "game/world/scenario/SPolySegment.h"

// Derives the unit direction and length once from the two ends; changing an end later updates
// neither.
SPolySegment::SPolySegment(const base::math::CVector3D& vStart, const base::math::CVector3D& vEnd)
    : m_vStart(vStart), m_vEnd(vEnd) {
    const base::math::CVector3D delta = vEnd - vStart;
    m_vDirection = delta.GetNormalized();
    m_fLength = delta.Length();
}
