// Sort keys by distance, layer and program.
#include "graphics/draw/SortKeyBuilder.h"

#include <cmath>

#include "graphics/draw/FeatureWord.h"

namespace qvapi::builders {

namespace {

// The distance quantity of modes 1 and 2, in 0..1.
float DistanceValue(const base::math::CVector3D& eye, const base::math::CVector3D& position, uint32_t uLayer) {
    const float dx = position.x - eye.x;
    const float dy = position.y - eye.y;
    const float dz = position.z - eye.z;
    const float fDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float v = fDistance / 100.0f + 1000.0f;
    // The negated comparison also catches NaN, which a plain v < 0.0f test would let through.
    if (!(v >= 0.0f)) v = 0.0f;
    // Layered renderables share one value per 1000 units of distance: a distance of 1500 gives v =
    // 1015, cut to 1010 here, the same as for 1999.
    if (uLayer != 0) v = std::floor(v * 0.1f) * 10.0f;
    v = v / 999999.0f;
    if (v > 1.0f) v = 1.0f;
    return v;
}

}  // namespace

uint32_t CSortKeyBuilder::MakeSortKey(const base::math::CVector3D& eye, const base::math::CVector3D& position,
                                      uint32_t uLayer, const draw::SFeatureRecord& features) const {
    switch (m_uSortMode) {
        case MODE_FAR_LAST: {
            const float fScaled = DistanceValue(eye, position, uLayer) * 4294967296.0f;
            return static_cast<uint32_t>(static_cast<int64_t>(fScaled));
        }
        case MODE_FAR_FIRST: {
            // A finite distance gives at least 1000 / 999999 because of the added 1000, so the
            // factor stays below 1 and the product fits the 28 bits left above the layer. Only the
            // layer's low 4 bits are kept: layer 17 is stored as 1.
            const float fScaled = (1.0f - DistanceValue(eye, position, uLayer)) * 268435456.0f;
            return (static_cast<uint32_t>(fScaled) << 4) | (uLayer & 0xFu);
        }
        case MODE_PROGRAM: return draw::MakeFeatureWord(features);
        default: return 0;
    }
}

}  // namespace qvapi::builders
