// Pixel shaders.
#include "platform/d3d9/PixelShader.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/ShaderPrograms.h"
#include "platform/diag/PlatformLog.h"

namespace d3d9 {

// Holds a copy of a pixel shader's tokens and its GLSL translation, and compiles OpenGL shaders
// from it only when they are asked for. There can be two, one with the alpha test and one without,
// each compiled at most once. The destructor hands both names to the device, 0 for one that was
// never made.
IDirect3DPixelShader9::IDirect3DPixelShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount,
                                             STranslatedShader&& translation)
    : IDirect3DResource9(pDevice, D3DPOOL_MANAGED, false),
      m_tokens(pTokens, pTokens + uTokenCount),
      m_translation(std::move(translation)) {}

IDirect3DPixelShader9::~IDirect3DPixelShader9() {
    m_pDevice->OnShaderDestroyed(GetId(), m_uGlShader, m_uUntestedGlShader);
}

bool IDirect3DPixelShader9::ReadsSampler(uint32_t uStage) const {
    // The sign is tested before the cast, as -1 would turn into a huge stage number.
    for (const SShaderSampler& sampler : m_translation.samplers)
        if (sampler.iIndex >= 0 && static_cast<uint32_t>(sampler.iIndex) == uStage) return true;
    return false;
}

uint32_t IDirect3DPixelShader9::GetGlShader(bool bAlphaTest) {
    // Without separate untested source, both cases share the tested shader.
    if (bAlphaTest || m_translation.sGlslUntested.empty()) {
        if (!m_bTried) {
            // Set before compiling, so a shader that fails is logged once and returns 0 from then
            // on.
            m_bTried = true;
            std::string error;
            m_uGlShader = CShaderPrograms::Compile(false, m_translation.sGlsl, error);
            if (m_uGlShader == 0) PLATFORM_LOG_ERROR("d3d9", "pixel shader: %s", error.c_str());
        }
        return m_uGlShader;
    }
    if (!m_bUntestedTried) {
        m_bUntestedTried = true;
        std::string error;
        m_uUntestedGlShader = CShaderPrograms::Compile(false, m_translation.sGlslUntested, error);
        if (m_uUntestedGlShader == 0) PLATFORM_LOG_ERROR("d3d9", "pixel shader without alpha test: %s", error.c_str());
    }
    return m_uUntestedGlShader;
}

}  // namespace d3d9
