// Constant tables through D3DX.
#include "graphics/shaders/ShaderConstantTable.h"

#include "platform/d3dx9/D3DX9Shader.h"

namespace qvapi::windx9 {

// The caller owns the returned table and gives it back through ReleaseShaderConstantTable. A
// failed D3DX call and null tokens both give null.
TShaderConstantTable* MakeShaderConstantTable(const uint32_t* pTokens, uint32_t uBytes) {
    d3dx9::ID3DXConstantTable* pTable = nullptr;
    if (pTokens == nullptr || d3d9::FAILED(d3dx9::D3DXGetShaderConstantTable(
                                  reinterpret_cast<const d3d9::DWORD*>(pTokens), uBytes, &pTable))) {
        return nullptr;
    }
    return pTable;
}

void ReleaseShaderConstantTable(TShaderConstantTable* pTable) {
    if (pTable != nullptr) pTable->Release();
}

// A constant handle is a 32-bit D3DX value carried in a pointer type, not an address, so it must
// not be dereferenced. Narrowing restores exactly what FromD3DXHandle widened.
uint32_t ToD3DXHandle(TConstantHandle hConstant) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hConstant));
}

TConstantHandle FromD3DXHandle(uint32_t uHandle) { return reinterpret_cast<TConstantHandle>(uintptr_t(uHandle)); }

TConstantHandle GetConstantByName(TShaderConstantTable* pTable, TConstantHandle hParent, const char* szName) {
    // A null parent is allowed here: it becomes handle 0, which makes D3DX search the top level.
    if (pTable == nullptr || szName == nullptr) return nullptr;
    return FromD3DXHandle(pTable->GetConstantByName(ToD3DXHandle(hParent), szName));
}

TConstantHandle GetConstantElement(TShaderConstantTable* pTable, TConstantHandle hParent, uint32_t uIndex) {
    // An element needs an array to belong to, so unlike the lookup by name a null parent is
    // refused.
    if (pTable == nullptr || hParent == nullptr) return nullptr;
    return FromD3DXHandle(pTable->GetConstantElement(ToD3DXHandle(hParent), uIndex));
}

}  // namespace qvapi::windx9
