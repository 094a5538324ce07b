// Interval operations of CRange1f.
#include "engine/spatial/Range1f.h"

namespace engine::spatial {

// Holds an interval whose emptiness is encoded as max below min, so no separate flag is needed.
// The constructor writes nothing for a negative value and thereby keeps the empty defaults.
// Offset, ScaleAbout and Translate test IsValid first, and Include turns an empty range into a
// single point.
CRange1f::CRange1f(float v) {
    if (v >= 0.0f) {
        m_fMin = 0.0f;
        m_fMax = v;
    }
}

void CRange1f::SetEmpty() {
    m_fMin = 1.0f;
    m_fMax = -1.0f;
}

float CRange1f::GetLength() const { return m_fMax - m_fMin; }

float CRange1f::GetCenter() const { return (m_fMax + m_fMin) * 0.5f; }

bool CRange1f::IsValid() const { return m_fMax >= m_fMin; }

void CRange1f::Include(const CRange1f& r) {
    // The ends of an empty range are only markers: taking 1 and -1 into [5, 6] would stretch it to
    // [-1, 6].
    if (!r.IsValid()) return;
    Include(r.m_fMin);
    Include(r.m_fMax);
}

void CRange1f::Include(float v) {
    if (!IsValid()) {
        m_fMin = m_fMax = v;
    } else if (v < m_fMin) {
        m_fMin = v;
    } else if (v > m_fMax) {
        m_fMax = v;
    }
}

bool CRange1f::Overlaps(const CRange1f& r) const {
    if (!r.IsValid()) return false;
    return r.m_fMax >= m_fMin && m_fMax >= r.m_fMin;
}

bool CRange1f::Contains(const CRange1f& r) const { return m_fMin <= r.m_fMin && r.m_fMax <= m_fMax; }

bool CRange1f::Contains(float v) const { return m_fMin <= v && v <= m_fMax; }

void CRange1f::Offset(float fDeltaMin, float fDeltaMax) {
    if (!IsValid()) return;
    m_fMin += fDeltaMin;
    m_fMax += fDeltaMax;
}

void CRange1f::Scale(float f) { ScaleAbout(f, GetCenter()); }

void CRange1f::ScaleAbout(float f, float fPivot) {
    if (!IsValid()) return;
    // [2, 6] scaled by 0.5 about 4 becomes [3, 5]; the pivot itself stays where it is.
    m_fMax = (m_fMax - fPivot) * f + fPivot;
    m_fMin = (m_fMin - fPivot) * f + fPivot;
}

void CRange1f::Translate(float d) {
    if (!IsValid()) return;
    m_fMin += d;
    m_fMax += d;
}

}  // namespace engine::spatial
