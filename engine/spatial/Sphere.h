// CSphere: the bounding sphere of a scene item: a centre, a radius and two
// radius intervals that Enclose grows (the radius follows the first).
#pragma once

#include "base/math/Vector3D.h"
#include "engine/spatial/Range1f.h"

namespace engine::spatial {

class CSphere {
public:
    // Radius 0 at the origin; both intervals [0, 0].
    CSphere();
    // The given centre and radius; both intervals [0, radius].
    CSphere(const base::math::CVector3D& vCenter, float fRadius);
    virtual ~CSphere() = default;

    CSphere(const CSphere&) = default;
    CSphere& operator=(const CSphere&) = default;

    // Sets the radius and both intervals' upper ends; a negative radius is ignored.
    void SetRadius(float fRadius);
    // Moves the centre.
    void SetCenter(const base::math::CVector3D& vCenter) { m_vCenter = vCenter; }
    // Takes the other sphere's centre, then its radius through SetRadius.
    void Set(const CSphere& s);
    // Grows the radius to reach p.
    void Enclose(const base::math::CVector3D& p);
    // Grows the radius to reach p with fExtra added to each axis distance.
    void Enclose(const base::math::CVector3D& p, float fExtra);

    // The radius.
    float GetRadius() const { return m_fRadius; }
    // The centre.
    const base::math::CVector3D& GetCenter() const { return m_vCenter; }

private:
    // Widens both intervals to the distance d; the radius follows the first.
    void IncludeDistance(float d);

    float m_fRadius;
    base::math::CVector3D m_vCenter;
    CRange1f m_rangeA;
    CRange1f m_rangeB;
};

}  // namespace engine::spatial
