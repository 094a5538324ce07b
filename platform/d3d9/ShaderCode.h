// Checks Direct3D 9 shader bytecode before anything translates it: a version
// token of shader model 2 or 3, every instruction and comment inside the
// buffer up to the end token, and each constant table ("CTAB" comment) whole
// inside its comment. Only the tokens the structure reaches are read, so a
// caller that does not know the buffer's size (Direct3D's own calls) passes
// kUnknownSize and gets Direct3D's bound: the end token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3d9/ConstantTableReader.h"

namespace d3d9 {

struct SShaderCodeInfo {
    bool bVertex = false;
    uint32_t uVersion = 0;
    size_t uTokenCount = 0;  // up to and with the end token
    bool bHasConstantTable = false;
    SConstantTableData constantTable;
};

class CShaderCode {
public:
    static constexpr size_t kUnknownSize = 1u << 20;  // in tokens: 4 MiB of code
    static constexpr uint32_t kEndToken = 0x0000FFFFu;

    // Checks the code of at most uMaxTokens tokens; false with a reason.
    static bool Check(const uint32_t* pTokens, size_t uMaxTokens, SShaderCodeInfo& info, std::string& error);
};

}  // namespace d3d9
