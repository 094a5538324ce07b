// CRange1f: an interval [min, max] of floats. Valid while max >= min; the
// empty range is min 1, max -1, and every change but Include leaves an empty
// range as it is.
#pragma once

namespace engine::spatial {

class CRange1f {
public:
    // The empty range.
    CRange1f() = default;
    // [0, v]; a negative v gives the empty range.
    explicit CRange1f(float v);
    virtual ~CRange1f() = default;

    CRange1f(const CRange1f&) = default;
    CRange1f& operator=(const CRange1f&) = default;

    // Makes the range empty (min 1, max -1).
    virtual void SetEmpty();
    // max - min; negative for the empty range.
    virtual float GetLength() const;
    // Sets the lower end.
    virtual void SetMin(float v) { m_fMin = v; }
    // Sets the upper end.
    virtual void SetMax(float v) { m_fMax = v; }
    // The lower end.
    virtual float GetMin() const { return m_fMin; }
    // The upper end.
    virtual float GetMax() const { return m_fMax; }
    // Middle of the two ends.
    virtual float GetCenter() const;
    // True while max >= min.
    virtual bool IsValid() const;
    // Grows to hold a valid range r (both of its ends).
    virtual void Include(const CRange1f& r);
    // Grows to hold v; an empty range becomes [v, v].
    virtual void Include(float v);
    // True when r is valid and the two ranges share a point.
    virtual bool Overlaps(const CRange1f& r) const;
    // True when r lies inside this range.
    virtual bool Contains(const CRange1f& r) const;
    // True when min <= v <= max.
    virtual bool Contains(float v) const;
    // Moves each end by its own amount.
    virtual void Offset(float fDeltaMin, float fDeltaMax);
    // Scales about the centre.
    virtual void Scale(float f);
    // Scales both ends' distances from the pivot by f.
    virtual void ScaleAbout(float f, float fPivot);
    // Moves both ends by d.
    virtual void Translate(float d);

private:
    float m_fMin = 1.0f;
    float m_fMax = -1.0f;
};

}  // namespace engine::spatial
