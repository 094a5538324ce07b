// SLandmark: a named place of the logic file (a start or return point): a
// position and an orientation. Owned by the scenario's landmark hash (tag 6).
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

struct SLandmark {
    base::global::CRntString m_sName;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vRotation;  // radians, each in (-pi, pi]
};
