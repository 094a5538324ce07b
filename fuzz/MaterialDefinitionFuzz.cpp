// Material definitions read from a render-file image. The image's first word
// is the definition's offset; a definition that binds has every text, slot
// and shader parameter inside the image, and a material built from it reads
// only there.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "graphics/materials/Material.h"

using namespace qvapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size < 4 || size > 0xFFFFFF) return 0;
    std::vector<uint8_t> image(pData, pData + size);  // exact size: a read past it is caught
    uint32_t uOffset;
    std::memcpy(&uOffset, image.data(), 4);
    TMaterialDefinition definition;
    if (!CMaterial::RebaseDefinition(definition, image.data(), uint32_t(size), uOffset)) return 0;
    FUZZ_CHECK(definition.pImage == image.data());
    for (uint32_t uField : {MaterialLayout::kName, MaterialLayout::kProgramName, MaterialLayout::kTextureNames[0],
                            MaterialLayout::kTextureNames[1], MaterialLayout::kTextureNames[2]}) {
        const char* szText = definition.ReadText(uField);
        FUZZ_CHECK(std::strlen(szText) < size);
    }
    for (const TMaterialTextureSlot& slot : definition.aSlots) {
        if (slot.pMapping == nullptr) continue;
        FUZZ_CHECK(slot.pMapping >= image.data() &&
                   slot.pMapping + MaterialLayout::kMappingSize <= image.data() + size);
    }
    CMaterial material(&definition);
    FUZZ_CHECK(material.GetBlock(CMaterial::BLOCK_E) != nullptr);
    return 0;
}
