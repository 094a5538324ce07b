// Clamping, scaling and blending of CColor.
#include "engine/spatial/Color.h"

#include "base/math/MathUtils.h"

using base::math::LerpClamped;

namespace engine::spatial {

namespace {
// Clamps, scales and blends colours one component at a time, alpha included unless a method leaves
// it out. The channel setters, SetClamped, Scale and Lerp end in 0..1 through Clamp01, while Set,
// Multiply, ScaleRGB and Blend keep values outside it, which lets a negative component go on
// meaning "not set" for Blend.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float BlendComponent(float a, float b, float t) {
    if (a < 0.0f) return b;
    if (b < 0.0f) return a;
    return t < 1.0f ? a * (1.0f - t) + b * t : b;
}
}  // namespace

void CColor::Set(float fR, float fG, float fB, float fA) {
    r = fR;
    g = fG;
    b = fB;
    a = fA;
}

void CColor::SetClamped(float fR, float fG, float fB, float fA) {
    Set(Clamp01(fR), Clamp01(fG), Clamp01(fB), Clamp01(fA));
}

void CColor::SetRed(float fValue) { r = Clamp01(fValue); }
void CColor::SetGreen(float fValue) { g = Clamp01(fValue); }
void CColor::SetBlue(float fValue) { b = Clamp01(fValue); }
void CColor::SetAlpha(float fValue) { a = Clamp01(fValue); }

CColor CColor::GetClamped() const { return CColor(Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)); }

// Clamps after the product: 0.5 scaled by 3 gives 1.5 and is stored as 1.
CColor CColor::Scale(float f) const { return CColor(r * f, g * f, b * f, a * f).GetClamped(); }

CColor CColor::Lerp(const CColor& from, const CColor& to, float t) {
    return CColor(LerpClamped(from.r, to.r, t), LerpClamped(from.g, to.g, t), LerpClamped(from.b, to.b, t),
                  LerpClamped(from.a, to.a, t))
        .GetClamped();
}

void CColor::SetWhite() { Set(1.0f, 1.0f, 1.0f, 1.0f); }

CColor CColor::Multiply(const CColor& a, const CColor& b) { return CColor(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

CColor CColor::ScaleRGB(const CColor& colour, float fFactor) {
    return CColor(colour.r * fFactor, colour.g * fFactor, colour.b * fFactor, colour.a);
}

CColor CColor::Blend(const CColor& a, const CColor& b, float t) {
    return CColor(BlendComponent(a.r, b.r, t), BlendComponent(a.g, b.g, t), BlendComponent(a.b, b.b, t),
                  BlendComponent(a.a, b.a, t));
}

}  // namespace engine::spatial
