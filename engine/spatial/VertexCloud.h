// CVertexCloud: a list of points, the bounding vertices a render item hands
// out for the camera's point-set test. Its storage starts at 10 points and
// grows by 10.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "base/math/Vector3D.h"

namespace engine::spatial {

class CVertexCloud {
public:
    // An empty cloud, marked changed.
    CVertexCloud();
    virtual ~CVertexCloud() = default;

    CVertexCloud(const CVertexCloud&) = default;
    CVertexCloud& operator=(const CVertexCloud&) = default;

    // Point i; past the end the first point, and null when the cloud is empty.
    base::math::CVector3D* GetPoint(unsigned i);
    // Appends a point and marks the cloud changed.
    void AddPoint(const base::math::CVector3D& p);
    // Removes every point and marks the cloud changed.
    void Clear();

    // Number of points.
    unsigned GetCount() const { return m_uCount; }
    // True once a point was added or the cloud cleared.
    bool IsChanged() const { return m_bChanged; }

private:
    unsigned m_uCount = 0;
    base::global::CRntVector<base::math::CVector3D> m_points;
    bool m_bChanged = true;
};

}  // namespace engine::spatial
