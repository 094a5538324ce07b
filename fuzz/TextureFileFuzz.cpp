// Texture files ("QTXT"): the reader of the header, name and level sizes.
// Without a device no texture is made, so every check of the file runs.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "graphics/res/TextureResource.h"

using namespace qvapi::res;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    STextureLayout layout;
    const CImageView image(pData, static_cast<uint32_t>(size));
    if (RebaseTextureData(image, layout)) {
        FUZZ_CHECK(layout.szName != nullptr);
        FUZZ_CHECK(layout.uLevels >= 1 && layout.uLevels <= kTextureMaxLevels);
        if (layout.pPixels != nullptr) FUZZ_CHECK(layout.pPixels >= pData && layout.pPixels <= pData + size);
    }
    CTextureResource record;
    record.data = image;
    const bool bLoaded = LoadTextureResource(&record);
    FUZZ_CHECK(bLoaded == (record.bLoaded != 0) || image.IsEmpty());
    FUZZ_CHECK(record.pTexture == nullptr);
    UnloadTextureResource(&record);
    FUZZ_CHECK(!record.bLoaded && record.name.IsEmpty());
    return 0;
}
