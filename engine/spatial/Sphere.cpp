// Radius rules and enclosing of CSphere.
#include "engine/spatial/Sphere.h"

using base::math::AbsF;
using base::math::CVector3D;

namespace engine::spatial {

// Keeps a bounding sphere whose radius follows the upper end of the first interval. Enclose
// measures how far a point lies from the fixed centre and hands that distance to IncludeDistance,
// while SetRadius moves both upper ends itself.
CSphere::CSphere() : m_fRadius(0.0f), m_rangeA(0.0f), m_rangeB(0.0f) {}

CSphere::CSphere(const CVector3D& vCenter, float fRadius)
    : m_fRadius(fRadius), m_vCenter(vCenter), m_rangeA(fRadius), m_rangeB(fRadius) {}

void CSphere::SetRadius(float fRadius) {
    if (fRadius < 0.0f) return;
    m_fRadius = fRadius;
    m_rangeA.SetMax(fRadius);
    m_rangeB.SetMax(fRadius);
}

void CSphere::Set(const CSphere& s) {
    // The centre is taken even when SetRadius then refuses a negative radius.
    m_vCenter = s.m_vCenter;
    SetRadius(s.m_fRadius);
}

void CSphere::Enclose(const CVector3D& p) {
    const CVector3D d(AbsF(p.x - m_vCenter.x), AbsF(p.y - m_vCenter.y), AbsF(p.z - m_vCenter.z));
    IncludeDistance(d.Length());
}

void CSphere::Enclose(const CVector3D& p, float fExtra) {
    // The extra is added per axis: from the origin, (3, 4, 0) with 1 becomes (4, 5, 1), length
    // about 6.48 rather than 5 + 1.
    const CVector3D d(AbsF(p.x - m_vCenter.x) + fExtra, AbsF(p.y - m_vCenter.y) + fExtra,
                      AbsF(p.z - m_vCenter.z) + fExtra);
    IncludeDistance(d.Length());
}

void CSphere::IncludeDistance(float d) {
    m_rangeA.Include(d);
    m_rangeB.Include(d);
    m_fRadius = m_rangeA.GetMax();
}

}  // namespace engine::spatial
