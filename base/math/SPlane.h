// Plane record of four floats: points p on the plane satisfy normal . p + d = 0.
#pragma once

#include "base/math/Vector3D.h"

namespace base::math {

struct SPlane {
    CVector3D m_vNormal;
    float m_fD = 0.0f;
};

}  // namespace base::math
