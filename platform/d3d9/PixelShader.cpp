// Pixel shaders.
#include "platform/d3d9/PixelShader.h"

#include "platform/d3d9/Device.h"

namespace d3d9 {

IDirect3DPixelShader9::IDirect3DPixelShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount,
                                             STranslatedShader&& translation, uint32_t uGlShader)
    : IDirect3DResource9(pDevice, D3DPOOL_MANAGED, false),
      m_tokens(pTokens, pTokens + uTokenCount),
      m_translation(std::move(translation)),
      m_uGlShader(uGlShader) {}

IDirect3DPixelShader9::~IDirect3DPixelShader9() { m_pDevice->OnShaderDestroyed(GetId(), m_uGlShader); }

}  // namespace d3d9
