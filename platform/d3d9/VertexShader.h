// A vertex shader: its checked bytecode, its translation and the OpenGL
// shader object compiled from it when a draw first needs it. Programs are
// linked per vertex and pixel shader pair when a draw first uses the pair
// (ShaderPrograms.h).
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"
#include "platform/d3d9/ShaderTranslator.h"

namespace d3d9 {

class IDirect3DVertexShader9 : public IDirect3DResource9 {
public:
    IDirect3DVertexShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount,
                           STranslatedShader&& translation);
    const std::vector<DWORD>& GetTokens() const { return m_tokens; }
    const STranslatedShader& GetTranslation() const { return m_translation; }
    // The shader object (the current context compiles it at its first use); 0
    // when it does not compile.
    uint32_t GetGlShader();

private:
    ~IDirect3DVertexShader9() override;

    std::vector<DWORD> m_tokens;
    STranslatedShader m_translation;
    uint32_t m_uGlShader = 0;
    bool m_bTried = false;
};

}  // namespace d3d9
