// Material definitions inside render files: the 276-byte record that model
// and particle-system files keep per surface, with its texts, texture mapping
// records and the chain of shader parameters, emitted through a
// CRenderFileWriter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

struct SMaterialTextureSource {
    std::string name;                    // empty: no texture (reference 0)
    bool bSlot = true;                   // false: no mapping record (reference 0)
    std::array<uint32_t, 15> mapping{};  // value 0 is the texture cell, stored 0
};

struct SMaterialSource {
    std::string name;
    std::string program;  // empty: reference 0
    uint32_t auWords8[2] = {};
    float aafBlocksAbc[3][3] = {};
    std::array<std::array<uint32_t, 4>, 5> params{};
    uint32_t auIndices136[3] = {};
    SMaterialTextureSource textures[3];
    uint32_t uWord172 = 0;
    uint8_t auBytes176[5] = {};  // 176 to 180
    uint32_t uWord184 = 0;
    uint32_t uWord188 = 0;
    float fFloat192 = 0.0f;
    uint32_t uFlags = 0;
    uint32_t uWord200 = 0;
    float aafBlocksDe[2][3] = {};
    uint32_t uWord228 = 0;
    float afFloats232[6] = {};
    std::string switchName;  // the text at 256: the render parameter that shows the material (empty: reference 0)
    uint32_t uWord260 = 0;
    std::vector<std::array<uint32_t, 4>> shaderParams;  // the chain at 264, in order
    uint32_t auFeatures268[2] = {};
};

// Bytes of a material definition.
constexpr uint32_t kMaterialDefinitionSize = 276;

// Appends the definition and what it references; the definition's offset.
uint32_t AddMaterialDefinition(CRenderFileWriter& writer, const SMaterialSource& source);

}  // namespace tools::render
