// The shader layer's view of a shader's constant table: made from the
// shader's bytecode, asked for constants by name and for array elements,
// released with its shader. GetConstantHandle walks constant paths through
// these calls.
#pragma once

#include <cstdint>

namespace qvapi::windx9 {

class TShaderConstantTable;
// A constant of a table, or null.
using TConstantHandle = const void*;

// The constant table in the bytecode (tokens known to end inside it); null when it has none.
TShaderConstantTable* MakeShaderConstantTable(const uint32_t* pTokens);
// Releases a table made by MakeShaderConstantTable; null is ignored.
void ReleaseShaderConstantTable(TShaderConstantTable* pTable);
// The constant named szName inside hParent (null: at the top); null when absent.
TConstantHandle GetConstantByName(TShaderConstantTable* pTable, TConstantHandle hParent, const char* szName);
// Element uIndex of the array hParent; null when absent.
TConstantHandle GetConstantElement(TShaderConstantTable* pTable, TConstantHandle hParent, uint32_t uIndex);

}  // namespace qvapi::windx9
