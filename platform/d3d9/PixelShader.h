// A pixel shader: its checked bytecode, its translation and the OpenGL
// shader objects compiled from it, with the alpha test and without, each when
// a draw first needs it. Programs are
// linked per vertex and pixel shader pair and test when a draw first uses
// them (ShaderPrograms.h).
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"
#include "platform/d3d9/ShaderTranslator.h"

namespace d3d9 {

class IDirect3DPixelShader9 : public IDirect3DResource9 {
public:
    IDirect3DPixelShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount,
                          STranslatedShader&& translation);
    const std::vector<DWORD>& GetTokens() const { return m_tokens; }
    const STranslatedShader& GetTranslation() const { return m_translation; }
    // The shader object for draws with the alpha test on or off (the current
    // context compiles each at its first use); 0 when it does not compile.
    uint32_t GetGlShader(bool bAlphaTest);
    // Whether the code samples the texture of a stage.
    bool ReadsSampler(uint32_t uStage) const;

private:
    ~IDirect3DPixelShader9() override;

    std::vector<DWORD> m_tokens;
    STranslatedShader m_translation;
    uint32_t m_uGlShader = 0;
    uint32_t m_uUntestedGlShader = 0;
    bool m_bTried = false;
    bool m_bUntestedTried = false;
};

}  // namespace d3d9
