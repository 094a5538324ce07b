// Point storage of CVertexCloud.
#include "engine/spatial/VertexCloud.h"

using base::math::CVector3D;

namespace engine::spatial {

CVertexCloud::CVertexCloud() : m_points(10, 10, nullptr, true) {}

CVector3D* CVertexCloud::GetPoint(unsigned i) {
    // Past the end answers the first point; an empty cloud has none to answer.
    if (m_uCount == 0) return nullptr;
    return &m_points[i < m_uCount ? i : 0u];
}

void CVertexCloud::AddPoint(const CVector3D& p) {
    m_points.PushBack(p);
    m_uCount = m_points.GetCount();
    m_bChanged = true;
}

void CVertexCloud::Clear() {
    m_points.Resize(0);
    m_uCount = 0;
    m_bChanged = true;
}

}  // namespace engine::spatial
