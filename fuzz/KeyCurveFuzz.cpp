// Key curves read from a render-file image. The image's first word is the
// offset of the file curve inside it; the curve is read and sampled in every
// wrap mode, and keys are only ever read inside the image.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "graphics/curves/KeyCurve.h"

using namespace qvapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size < 4 || size > 0xFFFFFF) return 0;
    // An exact-size copy, so a read past the image is caught.
    std::vector<uint8_t> image(pData, pData + size);
    uint32_t uOffset;
    std::memcpy(&uOffset, image.data(), 4);
    const uint32_t uSize = static_cast<uint32_t>(size);
    for (uint32_t uMode = 0; uMode < 4; ++uMode) {
        TCurveChannel curve;
        if (!KeyCurve::ReadFileCurve(curve, uMode, image.data(), uSize, uOffset)) continue;
        if (curve.uKeyCount > 0) {
            const uint64_t uFirst = static_cast<uint64_t>(curve.pKeys - image.data());
            const uint64_t uEnd =
                uFirst + uint64_t(curve.uKeyCount - 1) * curve.uKeyStride + KeyCurve::KeySize(curve.uKeyFormat);
            FUZZ_CHECK(KeyCurve::HasUsableKeys(curve));
            FUZZ_CHECK(uEnd <= uSize);
        }
        const float afTimes[] = {-1e30f, -2.5f, 0.0f, curve.fStartTime, 0.5f, 3.0f, 1e30f, NAN, INFINITY};
        for (float t : afTimes) (void)KeyCurve::Evaluate(curve, t);
        if (curve.uKeyCount > 0) {
            const TCurveKey last = KeyCurve::DecodeKey(curve, curve.uKeyCount - 1);
            (void)KeyCurve::Evaluate(curve, last.fTime + 0.25f);
            (void)KeyCurve::Wrap(uMode, last.fTime * 3.0f, curve.fStartTime, last.fTime);
        }
    }
    return 0;
}
