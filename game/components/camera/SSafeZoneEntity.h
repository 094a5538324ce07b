// SSafeZoneEntity: an entity the camera keeps inside the screen's safe zone,
// with the fractions it was last measured at and whether it was inside.
#pragma once

#include <cfloat>

#include "base/global/WeakPtr.h"

class CEntity;

struct SSafeZoneEntity {
    // Forgets the measure: both distances the largest float, outside.
    void ResetMeasure() {
        m_fDistX = FLT_MAX;
        m_fDistY = FLT_MAX;
        m_bInside = false;
    }

    base::global::CWeakPtr<CEntity> m_wpEntity;
    float m_fDistX = 100.0f;
    float m_fDistY = 100.0f;
    bool m_bInside = false;
};
