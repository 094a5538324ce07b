// Material definitions: the record that models and particle systems store
// per surface inside their render files, read in place through checked 32-bit
// offsets. Nothing is written into the image: the objects a definition
// resolves to (its program, its textures) live in a TMaterialDefinition
// beside it.
#pragma once

#include <cstdint>
#include <cstring>

namespace qvapi::res {
struct CTextureResource;
}

namespace qvapi {

// Byte offsets inside a material definition.
namespace MaterialLayout {
constexpr uint32_t kName = 0;
constexpr uint32_t kProgramName = 4;
constexpr uint32_t kWord8 = 8;
constexpr uint32_t kWord12 = 12;
constexpr uint32_t kBlockA = 16;
constexpr uint32_t kBlockB = 28;
constexpr uint32_t kBlockC = 40;
constexpr uint32_t kParams[5] = {56, 72, 88, 104, 120};
constexpr uint32_t kTextureNames[3] = {148, 156, 164};
constexpr uint32_t kTextureSlots[3] = {152, 160, 168};
constexpr uint32_t kWord172 = 172;
constexpr uint32_t kByte176 = 176;
constexpr uint32_t kByte177 = 177;
constexpr uint32_t kByte178 = 178;
constexpr uint32_t kByte179 = 179;
constexpr uint32_t kByte180 = 180;
constexpr uint32_t kWord184 = 184;
constexpr uint32_t kWord188 = 188;
constexpr uint32_t kFloat192 = 192;
constexpr uint32_t kFlags = 196;
constexpr uint32_t kWord200 = 200;
constexpr uint32_t kBlockD = 204;
constexpr uint32_t kBlockE = 216;
constexpr uint32_t kWord228 = 228;
constexpr uint32_t kFloats232 = 232;
constexpr uint32_t kRef256 = 256;
constexpr uint32_t kWord260 = 260;
constexpr uint32_t kShaderParams = 264;
constexpr uint32_t kFeature268 = 268;
constexpr uint32_t kFeature272 = 272;
// Bytes of a definition.
constexpr uint32_t kSize = 276;
// Bytes of a texture mapping record (fifteen 32-bit values).
constexpr uint32_t kMappingSize = 60;
// Bytes of a shader-parameter item of the chain at 264.
constexpr uint32_t kShaderParamSize = 16;
}  // namespace MaterialLayout

// One texture slot of a definition: its mapping record in the image and the
// texture object the slot resolved to (value 0 of the record as the drawing
// code reads it).
struct TMaterialTextureSlot {
    const uint8_t* pMapping = nullptr;                // fifteen values; value 0 is not read from the image
    const res::CTextureResource* pTexture = nullptr;  // the loaded texture record, or null
};

// The mapping values of a texture slot that the drawing reads: the id (the
// record's size value, value 1), the coordinate scale (2, 3), rotation in
// radians (4), offset (5, 6) and the address modes U and V (7, 8).
struct TTextureMapping {
    uint32_t uId = 0;
    float fScaleX = 1.0f;
    float fScaleY = 1.0f;
    float fRotation = 0.0f;
    float fOffsetX = 0.0f;
    float fOffsetY = 0.0f;
    uint32_t uAddressU = 0;
    uint32_t uAddressV = 0;
};

// Reads the mapping values of a slot; false (out unchanged) without a slot or mapping record.
inline bool ReadTextureMapping(const TMaterialTextureSlot* pSlot, TTextureMapping& out) {
    if (pSlot == nullptr || pSlot->pMapping == nullptr) return false;
    uint32_t au[9];
    std::memcpy(au, pSlot->pMapping, sizeof au);
    const auto asFloat = [](uint32_t u) {
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    out.uId = au[1];
    out.fScaleX = asFloat(au[2]);
    out.fScaleY = asFloat(au[3]);
    out.fRotation = asFloat(au[4]);
    out.fOffsetX = asFloat(au[5]);
    out.fOffsetY = asFloat(au[6]);
    out.uAddressU = au[7];
    out.uAddressV = au[8];
    return true;
}

// A material definition inside a loaded image and what it resolved to.
struct TMaterialDefinition {
    const uint8_t* pImage = nullptr;
    uint32_t uImageSize = 0;
    uint32_t uOffset = 0;  // of the definition inside the image
    TMaterialTextureSlot aSlots[3];

    // The definition's first byte.
    const uint8_t* Data() const { return pImage + uOffset; }
    uint32_t ReadU32(uint32_t uField) const {
        uint32_t u;
        std::memcpy(&u, Data() + uField, 4);
        return u;
    }
    float ReadFloat(uint32_t uField) const {
        float f;
        std::memcpy(&f, Data() + uField, 4);
        return f;
    }
    uint8_t ReadByte(uint32_t uField) const { return Data()[uField]; }
    // The text a reference field names inside the image; "" for reference 0.
    const char* ReadText(uint32_t uField) const {
        const uint32_t uRef = ReadU32(uField);
        return uRef == 0 ? "" : reinterpret_cast<const char*>(pImage + uRef);
    }
    // The address a reference field names inside the image; null for 0.
    const uint8_t* ReadRef(uint32_t uField) const {
        const uint32_t uRef = ReadU32(uField);
        return uRef == 0 ? nullptr : pImage + uRef;
    }
};

}  // namespace qvapi
