// Types and constants of the D3DX 9 calls this program makes, with D3DX's
// numbering. A constant handle is a 32-bit number local to its table (0 is
// no handle), so that it fits the 32-bit handle fields the engine stores.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"

namespace d3dx9 {

using d3d9::BOOL;
using d3d9::DWORD;
using d3d9::HRESULT;
using d3d9::UINT;

using D3DXHANDLE = uint32_t;
constexpr D3DXHANDLE kNoHandle = 0;

constexpr HRESULT D3DXERR_INVALIDDATA = d3d9::MakeD3dResult(2905);

// A 4x4 matrix of floats, rows first (m[row][column]).
struct D3DXMATRIX {
    float m[4][4];
};
static_assert(sizeof(D3DXMATRIX) == 64);

enum D3DXREGISTER_SET : uint32_t {
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS : uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

// What GetConstantDesc tells of a constant (the name lives as long as the table).
struct D3DXCONSTANT_DESC {
    const char* Name = nullptr;
    D3DXREGISTER_SET RegisterSet = D3DXRS_FLOAT4;
    UINT RegisterIndex = 0;
    UINT RegisterCount = 0;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT StructMembers = 0;
    UINT Bytes = 0;
    const void* DefaultValue = nullptr;
};

}  // namespace d3dx9
