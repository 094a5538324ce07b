// Seeds of the key curves: images of one file curve in each key format, a
// keyless bound curve and a one-key curve, laid out as the render files store
// them (the curve's offset first).
#include <cstring>
#include <vector>

#include "graphics/curves/KeyCurve.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// An image: the curve's offset (8), four unused bytes, the 24-byte curve, its keys.
std::vector<uint8_t> Image(uint32_t uFormat, uint32_t uStride, const std::vector<float>& keys, float fBefore) {
    const uint32_t uKeySize = qvapi::KeyCurve::KeySize(uFormat);
    const uint32_t uCount = uKeySize == 0 ? 0 : uint32_t(keys.size() * 4 / uKeySize);
    const uint32_t uKeys = uCount == 0 ? 0 : 32;
    std::vector<uint8_t> image(32 + keys.size() * 4 + (uStride > uKeySize ? (uStride - uKeySize) * uCount : 0));
    const uint32_t header[2] = {8, 0};
    std::memcpy(&image[0], header, 8);
    const uint32_t fields[3] = {uCount, uStride, uFormat};
    std::memcpy(&image[8], fields, 12);
    const float times[2] = {keys.empty() ? 0.0f : keys[0], fBefore};
    std::memcpy(&image[20], times, 8);
    std::memcpy(&image[28], &uKeys, 4);
    for (uint32_t i = 0; i < uCount; ++i) std::memcpy(&image[32 + i * uStride], &keys[i * uKeySize / 4], uKeySize);
    return image;
}

bool BuildKeyCurves(std::vector<SFuzzSeed>& out) {
    const struct {
        const char* szName;
        std::vector<uint8_t> image;
    } seeds[] = {
        {"linear", Image(0, 8, {0, 0, 1, 1, 2, 0.5f}, 0.0f)},
        {"slope", Image(1, 12, {0, 1, 0, 2, -1, 3}, -1.0f)},
        {"two-slopes-stride-20", Image(2, 20, {0, 1, 1, 0, 2, 1, 1, 2}, 4.0f)},
        {"one-key", Image(0, 8, {1, 3}, 7.0f)},
        {"bound", Image(3, 0, {}, 2.5f)},
    };
    for (const auto& s : seeds) AddSeed(out, s.szName, s.image.data(), s.image.size());
    return true;
}

CSeedRegistrar s_registrar("key_curve", BuildKeyCurves);

}  // namespace

}  // namespace tools::fuzzseeds
