// A pixel shader: its bytecode, kept for the program builder.
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"

namespace d3d9 {

class IDirect3DPixelShader9 : public IDirect3DResource9 {
public:
    IDirect3DPixelShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount);
    const std::vector<DWORD>& GetTokens() const { return m_tokens; }

private:
    std::vector<DWORD> m_tokens;
};

} // namespace d3d9
