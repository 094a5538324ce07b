// SNavigationArc: a flight arc, the cubic Bezier curve through P0 (start) and
// P3 (end) with the inner control points P1 and P2, run at a speed in curve
// parameter per second. t is -1 while no arc runs.
#pragma once

#include "base/math/Vector3D.h"

struct SNavigationArc {
    // The parameter of an arc that does not run.
    static constexpr float kNotRunning = -1.0f;

    // The curve's point at t.
    base::math::CVector3D GetPoint(float t) const {
        const float u = 1.0f - t;
        return m_vP0 * (u * u * u) + m_vP1 * (3.0f * t * u * u) + m_vP2 * (3.0f * t * t * u) + m_vP3 * (t * t * t);
    }
    // Moves t on by speed x dt and answers the point there; past 1 the point at 1, and the arc ends.
    base::math::CVector3D Advance(float fElapsed) {
        m_fT += m_fSpeed * fElapsed;
        if (m_fT > 1.0f) {
            m_fT = kNotRunning;
            return GetPoint(1.0f);
        }
        return GetPoint(m_fT);
    }
    // Whether t lies in [0, 1].
    bool IsRunning() const { return m_fT >= 0.0f && m_fT <= 1.0f; }

    float m_fT = kNotRunning;
    base::math::CVector3D m_vP0;
    base::math::CVector3D m_vP1;
    base::math::CVector3D m_vP2;
    base::math::CVector3D m_vP3;
    float m_fSpeed = 1.0f;
};
