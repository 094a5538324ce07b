// Vertex shaders.
#include "platform/d3d9/VertexShader.h"

namespace d3d9 {

IDirect3DVertexShader9::IDirect3DVertexShader9(IDirect3DDevice9* pDevice, const DWORD* pTokens, size_t uTokenCount)
    : IDirect3DResource9(pDevice, D3DPOOL_MANAGED, false), m_tokens(pTokens, pTokens + uTokenCount)
{
}

} // namespace d3d9
