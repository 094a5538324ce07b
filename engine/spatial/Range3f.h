// CRange3f: an axis-aligned box made of three intervals (x, y, z). Every
// operation applies CRange1f's rule per axis; the default box is empty on all
// three axes.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/spatial/Range1f.h"

namespace engine::spatial {

class CRange3f {
public:
    // The empty box.
    CRange3f() = default;
    virtual ~CRange3f() = default;

    CRange3f(const CRange3f&) = default;
    CRange3f& operator=(const CRange3f&) = default;

    // Makes all three axes empty.
    virtual void SetEmpty();
    // The three axis lengths into out.
    virtual base::math::CVector3D& GetLengths(base::math::CVector3D& out) const;
    // The longest of the three lengths (-2 for the empty box).
    virtual float GetMaxLength() const;
    // Sets the lower end of each axis.
    virtual void SetMin(const base::math::CVector3D& v);
    // Sets the upper end of each axis.
    virtual void SetMax(const base::math::CVector3D& v);
    // The lower corner.
    virtual base::math::CVector3D GetMin() const;
    // The upper corner.
    virtual base::math::CVector3D GetMax() const;
    // The middle of each axis.
    virtual base::math::CVector3D GetCenter() const;
    // A copy of axis i modulo 3 (0 x, 1 y, 2 z).
    virtual CRange1f GetAxis(unsigned i) const;
    // True when all three axes are valid.
    virtual bool IsValid() const;
    // Grows each axis to hold the other box's axis.
    virtual void Include(const CRange3f& r);
    // Grows each axis to hold the point's coordinate.
    virtual void Include(const base::math::CVector3D& p);
    // True when the boxes overlap on all three axes.
    virtual bool Overlaps(const CRange3f& r) const;
    // True when r lies inside on all three axes.
    virtual bool Contains(const CRange3f& r) const;
    // True when the point lies inside on all three axes.
    virtual bool Contains(const base::math::CVector3D& p) const;
    // Moves each axis's ends by the matching components.
    virtual void Offset(const base::math::CVector3D& vDeltaMin, const base::math::CVector3D& vDeltaMax);
    // Scales each axis about its own centre.
    virtual void Scale(float f);
    // Scales each axis about the pivot's coordinate.
    virtual void ScaleAbout(float f, const base::math::CVector3D& vPivot);
    // Moves the box by v.
    virtual void Translate(const base::math::CVector3D& v);

private:
    CRange1f m_x;
    CRange1f m_y;
    CRange1f m_z;
};

}  // namespace engine::spatial
