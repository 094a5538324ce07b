// D3DX shader calls.
#include "platform/d3dx9/D3DX9Shader.h"

#include "platform/d3d9/ShaderCode.h"
#include "platform/diag/PlatformLog.h"

namespace d3dx9 {

namespace {

// Both public calls go through GetTable, which has the bytecode checked and moves the parsed table
// into a new ID3DXConstantTable that the caller must release. The output is cleared before the
// check, so code that is refused leaves the caller with a null table.
HRESULT GetTable(const DWORD* pFunction, size_t uMaxTokens, ID3DXConstantTable** ppTable) {
    if (ppTable == nullptr) return d3d9::D3DERR_INVALIDCALL;
    *ppTable = nullptr;
    d3d9::SShaderCodeInfo info;
    std::string error;
    if (!d3d9::CShaderCode::Check(pFunction, uMaxTokens, info, error)) {
        PLATFORM_LOG_ERROR("d3dx9", "no constant table: %s", error.c_str());
        return D3DXERR_INVALIDDATA;
    }
    if (!info.bHasConstantTable) {
        PLATFORM_LOG_DEBUG("d3dx9", "shader code has no constant table");
        return D3DXERR_INVALIDDATA;
    }
    *ppTable = new ID3DXConstantTable(std::move(info.constantTable));
    return d3d9::D3D_OK;
}

}  // namespace

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, ID3DXConstantTable** ppTable) {
    return GetTable(pFunction, d3d9::CShaderCode::kUnknownSize, ppTable);
}

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, size_t uBytes, ID3DXConstantTable** ppTable) {
    // Counted in whole 4-byte tokens: 10 bytes give 2.
    return GetTable(pFunction, uBytes / 4, ppTable);
}

}  // namespace d3dx9
