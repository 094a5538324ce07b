// Triangle with its plane: the base of the scenario's collision polygons.
// Copying recomputes the plane from the copied corners.
#pragma once

#include "base/math/SPlane.h"
#include "base/math/Vector3D.h"

namespace base::math {

class CPolygon {
public:
    // A triangle with every corner at the origin and a zero plane.
    CPolygon();
    // The triangle a, b, c.
    CPolygon(const CVector3D& a, const CVector3D& b, const CVector3D& c);
    // Copies the corners and recomputes the plane.
    CPolygon(const CPolygon& o);
    // Copies the corners and recomputes the plane.
    CPolygon& operator=(const CPolygon& o);
    // Destroys the polygon.
    virtual ~CPolygon();

    // Sets the plane from the corners (PlaneFromPoints), then stores the corners.
    virtual void Init(const CVector3D& a, const CVector3D& b, const CVector3D& c);

    // True when the segment crosses the plane inside the triangle (edges
    // included); writes the hit point and the plane normal when asked.
    bool IntersectSegment(const CVector3D& p0, const CVector3D& p1, CVector3D* pHit, CVector3D* pNormal) const;

    // The plane.
    const SPlane& GetPlane() const { return m_plane; }
    // Corner A.
    const CVector3D& GetA() const { return m_vA; }
    // Corner B.
    const CVector3D& GetB() const { return m_vB; }
    // Corner C.
    const CVector3D& GetC() const { return m_vC; }

protected:
    SPlane m_plane;
    CVector3D m_vA;
    CVector3D m_vB;
    CVector3D m_vC;
};

}  // namespace base::math
