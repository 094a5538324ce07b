// Texture files ("QTXT", ".bctex"): one device texture each. The loaded
// record keeps the header copy, the name and the device texture; the file
// image is dropped once the texture is made.
//
// Layout (little-endian words): 0 tag; 4 a value copied, not read; 8 engine
// texture format code; 12 width; 16 height; 20 level count (0 and 1: one);
// 24 offset of the name text; 28 offset of the pixel data (levels largest
// first, rows tightly packed from the top); 32 one byte size per level.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/res/ImageView.h"

namespace base::res {
class CRes;
}

namespace qvapi::res {

class CRenderRes;

// Offsets of the texture file's fields.
constexpr uint32_t kTextureHeaderAt = 4;
constexpr uint32_t kTextureNameAt = 24;
constexpr uint32_t kTexturePixelsAt = 28;
constexpr uint32_t kTextureLevelSizesAt = 32;
// The most levels a texture file may list.
constexpr uint32_t kTextureMaxLevels = 16;

struct CTextureResource {
    uint8_t bLoaded = 0;
    windx9::TTextureInfo* pTexture = nullptr;
    // File bytes 4 to 23: the value at 4, format code, width, height, level count.
    uint32_t auHeader[5] = {};
    base::global::CStrId name;
    // The file image while loading; empty once loading has finished.
    CImageView data;
    CRenderRes* pOwner = nullptr;
};

// The references of a texture image, checked against it.
struct STextureLayout {
    const char* szName = "";
    const uint8_t* pPixels = nullptr;  // null: no pixel data
    uint32_t uLevels = 1;
    uint32_t auLevelSizes[kTextureMaxLevels] = {};
};

// Walks the image's references (name, pixel data, level sizes) and checks each
// against the image; false when any falls outside it.
bool RebaseTextureData(const CImageView& image, STextureLayout& layout);
// Makes the device texture and copies the header and name; false (nothing
// made) when the image is damaged. A texture without pixel data, of a format
// the device layer does not know, or with a level larger than its rows hold
// gets no device texture (handle 0) and stays loaded.
bool LoadTextureResource(CTextureResource* pRecord);
// Frees the device texture, clears the header copy and the name.
void UnloadTextureResource(CTextureResource* pRecord);

// Loads a texture file ("a/b.bctex") as a dependency of pOwner, or the debug
// texture (RenderResourceNames.debugTexture) when that fails; the loaded resource, or null when neither loads.
base::res::CRes* LoadTextureDependency(base::res::CRes* pOwner, const base::global::CStrId& path);

}  // namespace qvapi::res
