// Element formats and the index format the 2-D items hand the device layer.
#pragma once

#include <cstdint>

namespace qvapi::geom {

// Component count in the high 16 bits, component type 3 (float) in the low.
constexpr uint32_t kFormatFloat2 = (2u << 16) | 3u;
constexpr uint32_t kFormatFloat3 = (3u << 16) | 3u;
constexpr uint32_t kFormatFloat4 = (4u << 16) | 3u;
// Triangle list of 16-bit indices.
constexpr uint32_t kIndexFormatTriangles16 = 0x10002u;
// Vertex attributes: position, texture coordinates 0, colour 0.
constexpr uint32_t kAttributePosition = 0;
constexpr uint32_t kAttributeTexCoord = 2;
constexpr uint32_t kAttributeColour = 5;

}  // namespace qvapi::geom
