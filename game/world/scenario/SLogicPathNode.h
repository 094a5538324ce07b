// SLogicPathNode: one point of a logic sub-path.
#pragma once

#include "base/math/Vector3D.h"

struct SLogicPathNode {
    base::math::CVector3D m_vPoint;
};
