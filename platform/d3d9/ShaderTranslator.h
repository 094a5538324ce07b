// Translation of checked shader bytecode to GLSL with MojoShader (profile
// "glsl"), and what the program glue needs of the result: the uniform order
// of the packed register arrays, the samplers, the vertex inputs by usage and
// the "def" constants. The vertex text gets Direct3D's half-pixel offset
// (uniform "posFixup"), the pixel text the alpha test (uniforms
// "uAlphaFunc", "uAlphaRef"); a second pixel text without the test serves
// draws with the test off (a shader that may discard gives up early depth).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {

// One entry of the packed register arrays, in the translator's order.
struct SShaderUniform {
    int iKind = 0;           // 0 float, 1 int, 2 bool
    int iRegister = 0;       // first register
    int iCount = 1;          // registers
    bool bConstant = false;  // filled from the def constants only
};

struct SShaderSampler {
    int iIndex = 0;
    std::string sName;
};

struct SShaderAttribute {
    uint8_t uUsage = 0;
    uint8_t uUsageIndex = 0;
    std::string sName;
};

struct SShaderDef {
    int iKind = 0;  // 0 float, 1 int, 2 bool
    int iRegister = 0;
    float afValue[4] = {};
    int aiValue[4] = {};
};

struct STranslatedShader {
    bool bVertex = false;
    std::string sGlsl;
    std::string sGlslUntested;  // pixel text without the alpha test; empty when sGlsl has none
    std::vector<SShaderUniform> uniforms;
    int aiSlots[3] = {0, 0, 0};  // slots of the float, int and bool arrays
    std::vector<SShaderSampler> samplers;
    std::vector<SShaderAttribute> attributes;
    std::vector<SShaderDef> defs;
};

class CShaderTranslator {
public:
    // Translates code already checked (ShaderCode.h); false with the
    // translator's message when it refuses the code or its kind differs.
    static bool Translate(const uint32_t* pTokens, size_t uTokenCount, bool bVertex, STranslatedShader& shader,
                          std::string& error);
};

}  // namespace d3d9
