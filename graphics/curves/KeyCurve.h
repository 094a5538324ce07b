// Key curves: a float of time through keys with Hermite slopes, as models,
// animations, lights and particle modifiers store them. Evaluation reads the
// keys in place and allocates nothing: O(log n) per sample.
#pragma once

#include <cstdint>

namespace qvapi {

// Wrap modes of a curve.
enum ECurveWrap : uint32_t { CURVE_WRAP_CLAMP = 0, CURVE_WRAP_REPEAT = 1, CURVE_WRAP_MIRROR = 2 };

// Key formats: 0 (time, value), 1 (time, slope, value), 2 (time, in-slope,
// out-slope, value); 3 marks a keyless channel whose constant comes from a
// bind matrix.
enum ECurveKeyFormat : uint32_t {
    CURVE_KEYS_LINEAR = 0,
    CURVE_KEYS_SLOPE = 1,
    CURVE_KEYS_TWO_SLOPES = 2,
    CURVE_KEYS_BOUND = 3
};

// A curve channel in memory: the owner's wrap mode and the six fields of the
// curve as the file stores them, its key reference resolved to an address.
struct TCurveChannel {
    uint32_t uWrapMode = CURVE_WRAP_CLAMP;
    uint32_t uKeyCount = 0;  // 0: a constant curve
    uint32_t uKeyStride = 0;
    uint32_t uKeyFormat = CURVE_KEYS_BOUND;
    float fStartTime = 0.0f;
    float fValueBefore = 0.0f;  // the result at or before the start time
    const uint8_t* pKeys = nullptr;
};

// One decoded key.
struct TCurveKey {
    float fTime;
    float fValue;
    float fInSlope;
    float fOutSlope;
};

namespace KeyCurve {

// Bytes of the curve as a file stores it (key count to the key reference).
constexpr uint32_t kFileCurveSize = 24;

// Bytes of one key of a format; 0 for a format that holds no keys.
uint32_t KeySize(uint32_t uFormat);
// True when the channel has keys it can read: a count, an address, a format
// from 0 to 2 and a stride of at least that format's key size.
bool HasUsableKeys(const TCurveChannel& curve);
// Key i of a channel with usable keys.
TCurveKey DecodeKey(const TCurveChannel& curve, uint32_t uIndex);
// The curve's value at fTime; a channel without usable keys gives its value
// before the keys.
float Evaluate(const TCurveChannel& curve, float fTime);
// fTime brought into [t0, t1] by the mode (1 repeat, 2 mirror); other modes,
// and a curve of zero length, give fTime unchanged.
float Wrap(uint32_t uMode, float fTime, float fStart, float fEnd);
// A keyless channel (format 3) holding fValue.
TCurveChannel MakeConstant(float fValue);
// Builds a channel from the file curve at uOffset of an image of uSize bytes:
// every field and every key must lie inside the image, and keys must have a
// format from 0 to 2 and a stride of at least the key size. False (curve
// untouched) otherwise.
bool ReadFileCurve(TCurveChannel& curve, uint32_t uWrapMode, const uint8_t* pImage, uint32_t uSize, uint32_t uOffset);

}  // namespace KeyCurve

}  // namespace qvapi
