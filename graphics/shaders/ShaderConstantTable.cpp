// Constant tables: none until the device layer reads them; every lookup finds nothing.
#include "graphics/shaders/ShaderConstantTable.h"

namespace qvapi::windx9 {

TShaderConstantTable* MakeShaderConstantTable(const uint32_t*) { return nullptr; }

void ReleaseShaderConstantTable(TShaderConstantTable*) {}

TConstantHandle GetConstantByName(TShaderConstantTable*, TConstantHandle, const char*) { return nullptr; }

TConstantHandle GetConstantElement(TShaderConstantTable*, TConstantHandle, uint32_t) { return nullptr; }

}  // namespace qvapi::windx9
