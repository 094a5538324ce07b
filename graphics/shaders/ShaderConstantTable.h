// The shader layer's view of a shader's constant table (D3DX's table of the
// bytecode): made from the shader's bytecode, asked for constants by name
// and for array elements, released with its shader. GetConstantHandle walks
// constant paths through these calls. A handle is D3DX's handle number held
// as a pointer-sized value; null is no constant.
#pragma once

#include <cstdint>

namespace d3dx9 {
class ID3DXConstantTable;
}

namespace qvapi::windx9 {

using TShaderConstantTable = d3dx9::ID3DXConstantTable;
// A constant of a table, or null.
using TConstantHandle = const void*;

// The constant table of uBytes of checked bytecode; null when it has none.
TShaderConstantTable* MakeShaderConstantTable(const uint32_t* pTokens, uint32_t uBytes);
// Releases a table made by MakeShaderConstantTable; null is ignored.
void ReleaseShaderConstantTable(TShaderConstantTable* pTable);
// The constant named szName inside hParent (null: at the top); null when absent.
TConstantHandle GetConstantByName(TShaderConstantTable* pTable, TConstantHandle hParent, const char* szName);
// Element uIndex of the array hParent; null when absent.
TConstantHandle GetConstantElement(TShaderConstantTable* pTable, TConstantHandle hParent, uint32_t uIndex);
// D3DX's handle number of a handle, and back.
uint32_t ToD3DXHandle(TConstantHandle hConstant);
TConstantHandle FromD3DXHandle(uint32_t uHandle);

}  // namespace qvapi::windx9
