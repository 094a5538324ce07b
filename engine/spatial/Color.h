// CColor: a colour of four floats (red, green, blue, alpha), normally in
// 0..1. A plain value without a virtual table.
#pragma once

namespace engine::spatial {

class CColor {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Transparent black.
    constexpr CColor() = default;
    // The four components as given.
    constexpr CColor(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}

    constexpr CColor(const CColor&) = default;
    // Copies the four components.
    constexpr CColor& operator=(const CColor&) = default;

    // Stores the four components.
    void Set(float fR, float fG, float fB, float fA);
    // Stores the four components, each clamped to 0..1.
    void SetClamped(float fR, float fG, float fB, float fA);
    // One channel, stored clamped to 0..1.
    void SetRed(float fValue);
    void SetGreen(float fValue);
    void SetBlue(float fValue);
    void SetAlpha(float fValue);
    // A copy with each component clamped to 0..1.
    CColor GetClamped() const;
    // Each component times f, clamped to 0..1.
    CColor Scale(float f) const;
    // Per-component blend from `from` to `to` (all of `to` once t reaches 1), clamped to 0..1.
    static CColor Lerp(const CColor& from, const CColor& to, float t);

    // All four components 1.
    void SetWhite();
    // Component by component a x b, unclamped.
    static CColor Multiply(const CColor& a, const CColor& b);
    // Red, green and blue times the factor, alpha kept; unclamped.
    static CColor ScaleRGB(const CColor& colour, float fFactor);
    // Per-component blend from a to b where a component below 0 counts as not
    // set: an unset side gives the other's value; with both set, a (1 - t) + b t
    // below t = 1 and b from t = 1 on. Unclamped.
    static CColor Blend(const CColor& a, const CColor& b, float t);
};

}  // namespace engine::spatial
