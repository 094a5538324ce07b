// Per-axis box operations of CRange3f.
#include "engine/spatial/Range3f.h"

using base::math::CVector3D;

namespace engine::spatial {

// Treats a box as three independent intervals and forwards each operation to them, so the handling
// of empty ranges comes from CRange1f axis by axis. Tests on the whole box need all three axes to
// agree. A change can therefore take effect on one axis and leave another, empty one untouched.
void CRange3f::SetEmpty() {
    m_x.SetEmpty();
    m_y.SetEmpty();
    m_z.SetEmpty();
}

CVector3D& CRange3f::GetLengths(CVector3D& out) const {
    out.Set(m_x.GetLength(), m_y.GetLength(), m_z.GetLength());
    return out;
}

float CRange3f::GetMaxLength() const {
    CVector3D lengths;
    return GetLengths(lengths).GetMaxComponent();
}

void CRange3f::SetMin(const CVector3D& v) {
    m_x.SetMin(v.x);
    m_y.SetMin(v.y);
    m_z.SetMin(v.z);
}

void CRange3f::SetMax(const CVector3D& v) {
    m_x.SetMax(v.x);
    m_y.SetMax(v.y);
    m_z.SetMax(v.z);
}

CVector3D CRange3f::GetMin() const { return CVector3D(m_x.GetMin(), m_y.GetMin(), m_z.GetMin()); }

CVector3D CRange3f::GetMax() const { return CVector3D(m_x.GetMax(), m_y.GetMax(), m_z.GetMax()); }

CVector3D CRange3f::GetCenter() const { return CVector3D(m_x.GetCenter(), m_y.GetCenter(), m_z.GetCenter()); }

// The index wraps, so 4 gives y. Changing the returned copy does not change the box.
CRange1f CRange3f::GetAxis(unsigned i) const {
    switch (i % 3) {
        case 0: return m_x;
        case 1: return m_y;
        default: return m_z;
    }
}

// One empty axis is enough to make the whole box invalid.
bool CRange3f::IsValid() const { return m_x.IsValid() && m_y.IsValid() && m_z.IsValid(); }

void CRange3f::Include(const CRange3f& r) {
    m_x.Include(r.m_x);
    m_y.Include(r.m_y);
    m_z.Include(r.m_z);
}

// The first point put into an empty box makes a box of zero size. Including (1, 2, 3) and then (0,
// 5, 3) gives x [0, 1], y [2, 5] and z [3, 3].
void CRange3f::Include(const CVector3D& p) {
    m_x.Include(p.x);
    m_y.Include(p.y);
    m_z.Include(p.z);
}

// Touching counts: x ranges [0, 1] and [1, 2] overlap at 1.
bool CRange3f::Overlaps(const CRange3f& r) const {
    return m_x.Overlaps(r.m_x) && m_y.Overlaps(r.m_y) && m_z.Overlaps(r.m_z);
}

bool CRange3f::Contains(const CRange3f& r) const {
    return m_x.Contains(r.m_x) && m_y.Contains(r.m_y) && m_z.Contains(r.m_z);
}

bool CRange3f::Contains(const CVector3D& p) const {
    return m_x.Contains(p.x) && m_y.Contains(p.y) && m_z.Contains(p.z);
}

// Deltas of -1 and 1 on x turn [0, 2] into [-1, 3], so opposite signs resize the box where equal
// deltas move it.
void CRange3f::Offset(const CVector3D& vDeltaMin, const CVector3D& vDeltaMax) {
    m_x.Offset(vDeltaMin.x, vDeltaMax.x);
    m_y.Offset(vDeltaMin.y, vDeltaMax.y);
    m_z.Offset(vDeltaMin.z, vDeltaMax.z);
}

void CRange3f::Scale(float f) {
    m_x.Scale(f);
    m_y.Scale(f);
    m_z.Scale(f);
}

// With f = 2 and a pivot at x = 0, [0, 2] becomes [0, 4], whereas Scale works from the centre 1
// and gives [-1, 3].
void CRange3f::ScaleAbout(float f, const CVector3D& vPivot) {
    m_x.ScaleAbout(f, vPivot.x);
    m_y.ScaleAbout(f, vPivot.y);
    m_z.ScaleAbout(f, vPivot.z);
}

void CRange3f::Translate(const CVector3D& v) {
    m_x.Translate(v.x);
    m_y.Translate(v.y);
    m_z.Translate(v.z);
}

}  // namespace engine::spatial
