// Render commands: a 32-bit kind followed by its payload. A command list is a
// count and an array of pointers to command records; the renderer core runs
// it through the command table (CommandTable.h).
#pragma once

#include <cstdint>

#include "graphics/constants/ConstantTable.h"

namespace qvapi::idx::windx9 {
struct TIdxBufferInfo;
}
namespace qvapi::vtx::windx9 {
struct TVtxBufferInfo;
}
namespace qvapi::tex::windx9 {
struct TTextureInfo;
}
namespace qvapi::rt::windx9 {
struct TRenderTargetInfo;
}
namespace qvapi::windx9 {
struct TProgramInfo;
}

namespace qvapi::core {

// Command kinds 1 to 62; 0 has no handler.
enum ERenderCommand : uint32_t {
    RC_CALL_OBJECT = 1,
    RC_CLEAR = 2,
    RC_DRAW_INDEXED = 3,
    RC_PRESENT = 4,
    RC_BEGIN_SCENE = 5,
    RC_END_SCENE = 6,
    RC_RESET_CACHE_7 = 7,
    RC_RESET_CACHE_8 = 8,
    RC_BIND_RENDER_TARGET = 11,
    RC_RESET_CACHE_12 = 12,
    RC_RESET_CACHE_13 = 13,
    RC_RESET_BINDINGS = 15,
    RC_CLEAR_COLOR = 20,
    RC_CLEAR_DEPTH = 21,
    RC_BIND_VERTEX_BUFFERS = 22,
    RC_BIND_VERTEX_BUFFER = 23,
    RC_SET_PROGRAM = 24,
    RC_INT_CONSTANT = 25,
    RC_MATRIX_CONSTANT = 26,
    RC_FLOAT_CONSTANT = 27,
    RC_INT_ARRAY_CONSTANT = 28,
    RC_FLOAT_ARRAY_CONSTANT = 29,
    RC_BOOL_CONSTANT = 30,
    RC_BIND_TEXTURE = 31,
    RC_TEXTURE_STAGE_ENABLED = 32,
    RC_BLEND_FUNC = 34,
    RC_BLEND_OPERATION = 35,
    RC_ALPHA_TEST_ENABLE = 36,
    RC_DEPTH_TEST_ENABLE = 37,
    RC_COLOR_WRITE_ENABLE = 38,
    RC_BLEND_ENABLE = 39,
    RC_ALPHA_FUNC = 40,
    RC_DEPTH_FUNC = 41,
    RC_CULL_MODE = 42,
    RC_ALPHA_REF = 43,
    RC_DEPTH_WRITE_ENABLE = 44,
    RC_STENCIL_ENABLE = 45,
    RC_STENCIL_OPS = 46,
    RC_STENCIL_FUNC = 47,
    RC_STENCIL_WRITE_MASK = 48,
    RC_ADDRESS_U = 49,
    RC_ADDRESS_V = 50,
    RC_MIN_FILTER = 51,
    RC_MAG_FILTER = 52,
    RC_BORDER_COLOR = 53,
    RC_MIP_LOD_BIAS = 54,
    RC_MAX_ANISOTROPY = 55,
    RC_MIP_FILTER = 57,
    RC_MAX_MIP_LEVEL = 58,
    RC_PUSH_VIEWPORT = 59,
    RC_POP_VIEWPORT = 60,
    RC_SCISSOR = 61,
    RC_CLEAR_STENCIL = 62,
    RC_KIND_COUNT = 63
};

// A command without payload, and the head of every command.
struct SRenderCommand {
    uint32_t uKind;
};

// An object a kind-1 command calls with the command record.
class IRenderCommandTarget {
public:
    virtual ~IRenderCommandTarget() = default;
    virtual void ExecuteCommand(const SRenderCommand* pCommand) = 0;
};

// Kind 1.
struct SCallObjectCommand : SRenderCommand {
    IRenderCommandTarget* pObject;
};
// Kind 2: what to clear (bytes, 0 or 1).
struct SClearCommand : SRenderCommand {
    uint8_t bColor, bDepth, bStencil;
};
// Kind 3.
struct SDrawIndexedCommand : SRenderCommand {
    idx::windx9::TIdxBufferInfo* pIndexBuffer;
};
// Kind 11: a render target, or null for the back buffer.
struct SRenderTargetCommand : SRenderCommand {
    rt::windx9::TRenderTargetInfo* pTarget;
};
// Kinds with one 32-bit value: colours, masks, bools, modes, functions.
struct SValueCommand : SRenderCommand {
    uint32_t uValue;
};
// Kinds with one float: clear depth, alpha reference.
struct SFloatCommand : SRenderCommand {
    float fValue;
};
// Kind 22.
struct SVertexBuffersCommand : SRenderCommand {
    uint32_t uCount;
    vtx::windx9::TVtxBufferInfo* const* ppBuffers;
};
// Kind 23.
struct SVertexBufferCommand : SRenderCommand {
    vtx::windx9::TVtxBufferInfo* pBuffer;
};
// Kind 24: a program record or null.
struct SProgramCommand : SRenderCommand {
    windx9::TProgramInfo* pProgram;
};
// Kinds 25 to 29 (stage 0 vertex, 1 pixel). Kind 26 reads the matrix count,
// the row count (matrices sent) and the transpose value (1: transposed);
// kinds 25 and 27 send one row.
struct SConstantCommand : SRenderCommand {
    const void* pData;
    TConstantHandle hConstant;
    uint32_t uCount;
    uint32_t uRowCount;
    uint32_t uTranspose;
    uint32_t uStage;
};
// Kind 30: one bool straight through the program's constant table.
struct SBoolConstantCommand : SRenderCommand {
    uint32_t uValue;
    TConstantHandle hConstant;
    const void* pProgram;
    uint32_t uStage;
};
// Kind 31.
struct STextureCommand : SRenderCommand {
    uint32_t uStage;
    tex::windx9::TTextureInfo* pTexture;
};
// Kinds of a sampler stage and one value: 32, 49 to 55, 57, 58.
struct SStageValueCommand : SRenderCommand {
    uint32_t uStage;
    uint32_t uValue;
};
// Kinds 34 (source, destination), 46 (fail, depth-fail, pass), 47 (function,
// reference, mask).
struct SValuesCommand : SRenderCommand {
    uint32_t auValues[3];
};
// Kinds 59 (with depths) and 61.
struct SRectCommand : SRenderCommand {
    uint32_t uX, uY, uWidth, uHeight;
    float fMinZ, fMaxZ;
};

}  // namespace qvapi::core
