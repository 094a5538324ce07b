// The OpenGL form of every Direct3D 9 format the layer knows: upload
// format and type, the swizzle that gives D3D9's sampling of luminance,
// alpha and X formats, and the memory layout of a locked level.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

namespace d3d9 {

struct SFormatInfo {
    D3DFORMAT eFormat = D3DFMT_UNKNOWN;
    uint32_t uInternal = 0;              // GL internal format (0: unknown format)
    uint32_t uFormat = 0;                // GL pixel format of uploads
    uint32_t uType = 0;                  // GL pixel type of uploads
    int32_t aSwizzle[4] = {0, 0, 0, 0};  // GL swizzle r, g, b, a (all 0: none)
    uint32_t uBytes = 0;                 // bytes per pixel, or per 4x4 block when compressed
    bool bCompressed = false;
    bool bDepth = false;
    bool bStencil = false;
};

class CFormatTable {
public:
    // The entry of a format; null for a format the layer cannot hold.
    static const SFormatInfo* Find(D3DFORMAT eFormat);
    // Bytes between rows of a locked level (rows of blocks when compressed).
    static uint32_t Pitch(const SFormatInfo& info, uint32_t uWidth);
    // Rows of a locked level: the height, or its rows of 4x4 blocks (at least 1).
    static uint32_t Rows(const SFormatInfo& info, uint32_t uHeight);
    // Bytes of a whole level.
    static uint32_t LevelBytes(const SFormatInfo& info, uint32_t uWidth, uint32_t uHeight);
};

}  // namespace d3d9
