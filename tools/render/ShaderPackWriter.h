// Shader-pack files ("QSHD", "<name>_windx9.bshdat"): device programs of
// vertex and pixel bytecode, the selection records that pick a program by
// feature word, the default program and the three constant lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::render {

struct SShaderProgramSource {
    std::vector<uint8_t> vertexCode;  // empty: no vertex shader
    std::vector<uint8_t> pixelCode;   // empty: reference 0 (the registered "ctrpixel" shader)
};

struct SShaderSelectionSource {
    uint32_t uKey = 0;
    uint32_t uMask = 0;
    int32_t iProgram = 0;  // index into the programs; outside them: reference 0
};

struct SShaderConstantSource {
    std::string name;
    uint32_t uId = 0;
};

// Constant lists by kind: 0 vertex-shader constants, 1 pixel-shader constants, 2 the third list.
constexpr uint32_t kShaderConstantKinds = 3;

struct SShaderPackSource {
    std::vector<SShaderProgramSource> programs;
    std::vector<SShaderSelectionSource> selections;
    int32_t iDefaultProgram = 0;  // outside the programs: reference 0
    std::vector<SShaderConstantSource> constants[kShaderConstantKinds];
};

// The shader-pack file.
std::vector<uint8_t> WriteShaderPack(const SShaderPackSource& source);

}  // namespace tools::render
