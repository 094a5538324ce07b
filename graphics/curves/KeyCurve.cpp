// Key-curve evaluation, wrapping and the checked reading of file curves.
#include "graphics/curves/KeyCurve.h"

#include <cmath>
#include <cstring>

namespace qvapi::KeyCurve {

namespace {

// Evaluates curves of timed keys and reads them from a file image. ReadFileCurve checks a curve's
// header and key range and points the channel at the keys inside the image, so the image must
// outlive the curve. Evaluate wraps the time into the curve's range, finds the two keys around it
// by binary search and blends them with a cubic. Keys stay in their packed form and are decoded
// one at a time.
float ReadFloat(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}

uint32_t ReadU32(const uint8_t* p) {
    uint32_t u;
    std::memcpy(&u, p, sizeof(u));
    return u;
}

}  // namespace

uint32_t KeySize(uint32_t uFormat) {
    switch (uFormat) {
        case CURVE_KEYS_LINEAR: return 8;
        case CURVE_KEYS_SLOPE: return 12;
        case CURVE_KEYS_TWO_SLOPES: return 16;
        default: return 0;
    }
}

// The stride may exceed the key size, and the extra bytes are skipped; a smaller stride would make
// keys overlap.
bool HasUsableKeys(const TCurveChannel& curve) {
    uint32_t uKeySize = KeySize(curve.uKeyFormat);
    return curve.uKeyCount > 0 && curve.pKeys != nullptr && uKeySize != 0 && curve.uKeyStride >= uKeySize;
}

// Expects a curve that passed HasUsableKeys and an index below uKeyCount, as it checks neither.
// Slopes absent from the format stay 0.
TCurveKey DecodeKey(const TCurveChannel& curve, uint32_t uIndex) {
    const uint8_t* p = curve.pKeys + static_cast<size_t>(uIndex) * curve.uKeyStride;
    TCurveKey key{ReadFloat(p), 0.0f, 0.0f, 0.0f};
    switch (curve.uKeyFormat) {
        case CURVE_KEYS_LINEAR: key.fValue = ReadFloat(p + 4); break;
        case CURVE_KEYS_SLOPE:
            key.fInSlope = key.fOutSlope = ReadFloat(p + 4);
            key.fValue = ReadFloat(p + 8);
            break;
        default:
            key.fInSlope = ReadFloat(p + 4);
            key.fOutSlope = ReadFloat(p + 8);
            key.fValue = ReadFloat(p + 12);
            break;
    }
    return key;
}

// Times inside the range, both ends included, pass unchanged, as do times under other modes. For a
// range of 2 to 6, repeat maps 7 to 3 and 1 to 5, while mirror maps 7 to 5 and 1 to 3.
float Wrap(uint32_t uMode, float fTime, float fStart, float fEnd) {
    const float fLength = fEnd - fStart;
    if (fTime >= fStart && fTime <= fEnd) return fTime;
    // A curve of zero length has nothing to wrap over (fmod by 0).
    if (fLength == 0.0f) return fTime;
    if (uMode == CURVE_WRAP_REPEAT) {
        const float h = std::fmod(fTime - fStart, fLength);
        return h < 0.0f ? fEnd + h : fStart + h;
    }
    if (uMode == CURVE_WRAP_MIRROR) {
        const float h = std::fabs(std::fmod(fTime - fStart, fLength));
        const float n = std::trunc((fTime - fStart) / fLength);
        // Odd passes run backwards. The test is against 0 because the remainder is -1 for negative
        // odd passes.
        const bool bOdd = std::fmod(n, 2.0f) != 0.0f;
        return bOdd ? fEnd - h : fStart + h;
    }
    return fTime;
}

float Evaluate(const TCurveChannel& curve, float fTime) {
    if (!HasUsableKeys(curve)) return curve.fValueBefore;
    const uint32_t uLast = curve.uKeyCount - 1;
    const TCurveKey end = DecodeKey(curve, uLast);
    const float t = Wrap(curve.uWrapMode, fTime, curve.fStartTime, end.fTime);
    if (t <= curve.fStartTime) return curve.fValueBefore;
    if (t >= end.fTime) return end.fValue;

    // The lower key starts as the first key: a start time before it leaves
    // no key below t otherwise.
    TCurveKey lower = DecodeKey(curve, 0);
    TCurveKey upper = end;
    uint32_t lo = 0;
    uint32_t hi = uLast;
    // Keys below lo are at or before t, and upper is the key at hi. With key times 0, 10, 20, 30
    // and t 15, mid 1 makes 10 the lower key, then mid 2 makes 20 the upper. This needs keys
    // sorted by time.
    while (hi != lo) {
        const uint32_t mid = (lo + hi) / 2;
        const TCurveKey key = DecodeKey(curve, mid);
        if (t < key.fTime) {
            upper = key;
            hi = mid;
        } else {
            lower = key;
            lo = mid + 1;
        }
    }

    const float u = t - lower.fTime;
    const float fSpan = upper.fTime - lower.fTime;
    float g;
    // Before the first key g stays 0 while u is negative, so the formula below extends the first
    // key's value along its out slope.
    if (u < 0.0f) {
        g = 0.0f;
    } else if (fSpan == 0.0f) {
        g = 0.5f;
    } else if (u > fSpan) {
        g = 1.0f;
    } else {
        g = u / fSpan;
    }
    const float h = g - 1.0f;
    const float a = lower.fValue;
    const float b = upper.fValue;
    // Cubic Hermite blend: g 0 gives a, g 1 gives b, and the slopes shape the path between. With
    // zero slopes, a 0, b 10 and g 0.25 it gives 1.5625.
    return a + g * g * (a - b) * (2.0f * g - 3.0f) + (upper.fInSlope * g + lower.fOutSlope * h) * u * h;
}

// The value goes into fValueBefore, which Evaluate returns for a curve without usable keys.
TCurveChannel MakeConstant(float fValue) {
    TCurveChannel curve;
    curve.uKeyFormat = CURVE_KEYS_BOUND;
    curve.fValueBefore = fValue;
    return curve;
}

bool ReadFileCurve(TCurveChannel& curve, uint32_t uWrapMode, const uint8_t* pImage, uint32_t uSize, uint32_t uOffset) {
    // The offset is compared first, so the subtraction cannot wrap below zero.
    if (pImage == nullptr || uOffset > uSize || uSize - uOffset < kFileCurveSize) return false;
    const uint8_t* p = pImage + uOffset;
    TCurveChannel read;
    read.uWrapMode = uWrapMode;
    read.uKeyCount = ReadU32(p);
    read.uKeyStride = ReadU32(p + 4);
    read.uKeyFormat = ReadU32(p + 8);
    read.fStartTime = ReadFloat(p + 12);
    read.fValueBefore = ReadFloat(p + 16);
    const uint32_t uKeys = ReadU32(p + 20);
    if (read.uKeyCount > 0) {
        const uint32_t uKeySize = KeySize(read.uKeyFormat);
        if (uKeys == 0 || uKeySize == 0 || read.uKeyStride < uKeySize) return false;
        // Key offsets count from the image start. The last key needs only its own size, not a full
        // stride: offset 64, 3 keys, stride 16 and size 12 end at 108. The 64-bit sum cannot
        // overflow.
        const uint64_t uEnd = uint64_t(uKeys) + uint64_t(read.uKeyCount - 1) * read.uKeyStride + uKeySize;
        if (uEnd > uSize) return false;
        read.pKeys = pImage + uKeys;
    }
    // Assigned only after all checks, so a failed read leaves the caller's curve unchanged.
    curve = read;
    return true;
}

}  // namespace qvapi::KeyCurve
