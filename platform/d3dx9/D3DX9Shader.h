// D3DX's shader calls: the constant table of shader bytecode.
#pragma once

#include <cstddef>

#include "platform/d3dx9/ConstantTable.h"

namespace d3dx9 {

// Reads the constant table of checked code (up to its end token) into a new
// table object (one reference). D3DXERR_INVALIDDATA for code that fails the
// check or has no table.
HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, ID3DXConstantTable** ppTable);
// The same for code of a known size: nothing past uBytes is read.
HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, size_t uBytes, ID3DXConstantTable** ppTable);

}  // namespace d3dx9
