// Curve channels of the animation items (skeletal, camera and material
// animations) read from their file images: the checks their loaders run on
// curve references and the channels their builders fill from them.
#pragma once

#include <cstdint>

#include "graphics/curves/KeyCurve.h"
#include "graphics/res/ImageView.h"

namespace qvapi::anim {

// The word at uAt, or 0 when it lies outside the image.
uint32_t ReadRef(const res::CImageView& image, uint32_t uAt);
// The float at uAt, or 0 when it lies outside the image.
float ReadFloatAt(const res::CImageView& image, uint32_t uAt);

// The curve at uCurve (0: none) lies inside the image with every key.
bool CheckCurve(const res::CImageView& image, uint32_t uCurve);
// The word at uRefAt references no curve or a curve that CheckCurve accepts.
bool CheckCurveRef(const res::CImageView& image, uint32_t uRefAt);
// The word at uRefAt references no record, or uCount curve references each
// accepted by CheckCurveRef.
bool CheckCurveSetRef(const res::CImageView& image, uint32_t uRefAt, uint32_t uCount);

// A keyless channel holding fValue with the owner's wrap mode; then, when
// uCurve is not 0, the six fields of that file curve.
TCurveChannel ReadChannel(const res::CImageView& image, uint32_t uCurve, uint32_t uWrapMode, float fValue);

}  // namespace qvapi::anim
