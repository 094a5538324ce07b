// Vertex shaders.
#include "platform/d3d9/VertexShader.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/ShaderPrograms.h"
#include "platform/diag/PlatformLog.h"

namespace d3d9 {

// Keeps its own copy of the bytecode and takes over the translated GLSL, which GetGlShader
// compiles at the first request and then serves from the stored name. On destruction the device is
// told the shader's id and OpenGL name.
IDirect3DVertexShader9::IDirect3DVertexShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount,
                                               STranslatedShader&& translation)
    : IDirect3DResource9(pDevice, D3DPOOL_MANAGED, false),
      m_tokens(pTokens, pTokens + uTokenCount),
      m_translation(std::move(translation)) {}

IDirect3DVertexShader9::~IDirect3DVertexShader9() { m_pDevice->OnShaderDestroyed(GetId(), m_uGlShader); }

uint32_t IDirect3DVertexShader9::GetGlShader() {
    if (!m_bTried) {
        // Set before compiling, so a failure is logged once and later calls return 0 without
        // another attempt.
        m_bTried = true;
        std::string error;
        m_uGlShader = CShaderPrograms::Compile(true, m_translation.sGlsl, error);
        if (m_uGlShader == 0) PLATFORM_LOG_ERROR("d3d9", "vertex shader: %s", error.c_str());
    }
    return m_uGlShader;
}

}  // namespace d3d9
