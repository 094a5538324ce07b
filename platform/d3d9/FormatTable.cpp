// The format table.
#include "platform/d3d9/FormatTable.h"

#include "platform/d3d9/GlHeaders.h"

namespace d3d9 {

namespace {

// Translates Direct3D 9 formats into their OpenGL counterparts and works out how much memory a
// level takes. A caller gets an entry from Find and passes it to the size functions, which only
// read it. Entries live in a constant table, so the pointers stay valid for the whole run. The
// one-letter constants keep the swizzle column of the table readable.
constexpr int32_t R = GL_RED, G = GL_GREEN, B = GL_BLUE, O = GL_ONE, Z = GL_ZERO;

// Direct3D names channels from the highest bit down, so A8R8G8B8 lies in little-endian memory as
// B, G, R, A and uploads as GL_BGRA. X formats force alpha to one. A8L8 has luminance in the first
// byte and alpha in the second, hence R, R, R, G. GL_ZERO is 0, so a swizzle of four Z would read
// as none. D24X8 is stored like D24S8 but is not marked as having stencil.
const SFormatInfo s_aFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {0, 0, 0, 0}, 4},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, O}, 4},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 0}, 4},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, O}, 4},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0, 0, 0, 0}, 2},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {0, 0, 0, 0}, 2},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, O}, 2},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {0, 0, 0, 0}, 2},
    {D3DFMT_A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {0, 0, 0, 0}, 4},
    {D3DFMT_A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, {0, 0, 0, 0}, 4},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {R, R, R, G}, 2},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, O}, 1},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {Z, Z, Z, R}, 1},
    {D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {R, R, R, O}, 2},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {R, G, O, O}, 2},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {0, 0, 0, 0}, 4},
    {D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, {R, G, O, O}, 4},
    {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, O, O}, 4},
    {D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {0, 0, 0, 0}, 8},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {R, O, O, O}, 2},
    {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, O, O}, 4},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {0, 0, 0, 0}, 8},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {R, O, O, O}, 4},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {R, G, O, O}, 8},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {0, 0, 0, 0}, 16},
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {0, 0, 0, 0}, 8, true},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {0, 0, 0, 0}, 16, true},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {0, 0, 0, 0}, 16, true},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {0, 0, 0, 0}, 4, false, true, true},
    {D3DFMT_D24X8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {0, 0, 0, 0}, 4, false, true},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {0, 0, 0, 0}, 2, false, true},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {0, 0, 0, 0}, 4, false, true},
};

}  // namespace

const SFormatInfo* CFormatTable::Find(D3DFORMAT eFormat) {
    for (const SFormatInfo& info : s_aFormats) {
        // The first match wins, so a format should appear in the table once.
        if (info.eFormat == eFormat) return &info;
    }
    return nullptr;
}

uint32_t CFormatTable::Pitch(const SFormatInfo& info, uint32_t uWidth) {
    // Rounds up to whole blocks: a DXT1 row 10 pixels wide has (10 + 3) / 4 = 3 blocks, or 24
    // bytes. Uncompressed rows have no padding, so 3 pixels of R5G6B5 take 6 bytes.
    if (info.bCompressed) return ((uWidth + 3) / 4) * info.uBytes;
    return uWidth * info.uBytes;
}

uint32_t CFormatTable::Rows(const SFormatInfo& info, uint32_t uHeight) {
    if (!info.bCompressed) return uHeight;
    const uint32_t uRows = (uHeight + 3) / 4;
    // A height of 6 gives 2 block rows and a height of 1 gives 1. Only a height of 0 reaches the
    // minimum; uncompressed formats return 0 for it.
    return uRows == 0 ? 1 : uRows;
}

// A 10x6 level in DXT5 takes 48 bytes a row times 2 rows, or 96. The product is 32 bits wide, so a
// level must stay below 4 GiB.
uint32_t CFormatTable::LevelBytes(const SFormatInfo& info, uint32_t uWidth, uint32_t uHeight) {
    return Pitch(info, uWidth) * Rows(info, uHeight);
}

}  // namespace d3d9
