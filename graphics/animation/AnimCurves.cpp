// Curve channels of the animation items.
#include "graphics/animation/AnimCurves.h"

namespace qvapi::anim {

// Reads curve references and channels out of a file image in two stages. The Check functions
// follow a reference word to a curve or a set of curves and report a bad offset; ReadRef,
// ReadFloatAt and ReadChannel report no failure, so the checks belong before them. An offset of 0
// means no curve throughout.
uint32_t ReadRef(const res::CImageView& image, uint32_t uAt) {
    uint32_t u = 0;
    image.ReadWord(uAt, u);
    return u;
}

float ReadFloatAt(const res::CImageView& image, uint32_t uAt) {
    float f = 0.0f;
    image.ReadFloat(uAt, f);
    return f;
}

bool CheckCurve(const res::CImageView& image, uint32_t uCurve) {
    if (uCurve == 0) return true;
    TCurveChannel curve;
    return KeyCurve::ReadFileCurve(curve, 0, image.GetData(), image.GetSize(), uCurve);
}

bool CheckCurveRef(const res::CImageView& image, uint32_t uRefAt) {
    uint32_t uCurve = 0;
    return image.ReadWord(uRefAt, uCurve) && CheckCurve(image, uCurve);
}

bool CheckCurveSetRef(const res::CImageView& image, uint32_t uRefAt, uint32_t uCount) {
    uint32_t uSet = 0;
    if (!image.ReadWord(uRefAt, uSet)) return false;
    if (uSet == 0) return true;
    // Widened to 64 bits first: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and hide
    // the real size.
    if (!image.Contains(uSet, uint64_t(uCount) * 4)) return false;
    for (uint32_t i = 0; i < uCount; ++i) {
        if (!CheckCurveRef(image, uSet + 4 * i)) return false;
    }
    return true;
}

TCurveChannel ReadChannel(const res::CImageView& image, uint32_t uCurve, uint32_t uWrapMode, float fValue) {
    TCurveChannel channel = KeyCurve::MakeConstant(fValue);
    channel.uWrapMode = uWrapMode;
    if (uCurve != 0) KeyCurve::ReadFileCurve(channel, uWrapMode, image.GetData(), image.GetSize(), uCurve);
    return channel;
}

}  // namespace qvapi::anim
