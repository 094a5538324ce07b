// Axis-aligned box given by its minimum and maximum corners: bounding boxes of
// entities, magnetic fields and trigger volumes. A plain value.
#pragma once

#include "base/math/Vector3D.h"

namespace base::math {

class CBox {
public:
    CVector3D m_vMin;
    CVector3D m_vMax;

    // The box with both corners at the origin.
    CBox() = default;
    // The box from min to max.
    CBox(const CVector3D& vMin, const CVector3D& vMax) : m_vMin(vMin), m_vMax(vMax) {}

    // True when the point is strictly nearer than limit to the box.
    bool IsWithinDistance(const CVector3D& point, float limit) const;
    // True when the sphere's centre is strictly nearer than radius to the box.
    bool IntersectsSphere(const CVector3D& centre, float radius) const;
    // True when the boxes overlap; boxes that only touch count.
    bool Intersects(const CBox& other) const;
};

}  // namespace base::math
