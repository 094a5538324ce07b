// A surface: a level of a texture (its references go to the texture), a
// render target or back buffer with a colour texture of its own, a
// depth-stencil buffer, or a plain memory surface.
#pragma once

#include <vector>

#include "platform/d3d9/FormatTable.h"
#include "platform/d3d9/Resource.h"

namespace d3d9 {

class IDirect3DTexture9;

enum class ESurfaceKind { TextureLevel, RenderTarget, DepthStencil, Memory };

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    // A level of a texture.
    IDirect3DSurface9(IDirect3DDevice9* pDevice, IDirect3DTexture9* pContainer, UINT uLevel);
    // A render target, depth-stencil or memory surface of its own; bImplicit
    // marks the device's own back buffer and depth buffer.
    IDirect3DSurface9(IDirect3DDevice9* pDevice, ESurfaceKind eKind, UINT uWidth, UINT uHeight, D3DFORMAT eFormat,
                      D3DPOOL ePool, bool bImplicit);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc);
    // Lockable: texture levels of lockable textures and memory surfaces.
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags);
    HRESULT UnlockRect();
    // The texture a level belongs to (a reference is added); D3DERR_INVALIDCALL otherwise.
    HRESULT GetContainer(IDirect3DTexture9** ppTexture);

    ESurfaceKind GetKind() const { return m_eKind; }
    UINT GetWidth() const { return m_uWidth; }
    UINT GetHeight() const { return m_uHeight; }
    D3DFORMAT GetFormat() const { return m_eFormat; }
    bool IsImplicit() const { return m_bImplicit; }
    // GL texture and level holding the colour (0 for depth and memory surfaces).
    uint32_t GetGlTexture() const;
    uint32_t GetGlLevel() const { return m_uLevel; }
    uint32_t GetGlRenderbuffer() const { return m_uRenderbuffer; }
    std::vector<uint8_t>& GetMemory() { return m_memory; }
    IDirect3DTexture9* GetTexture() const { return m_pContainer; }

private:
    ~IDirect3DSurface9() override;

    ESurfaceKind m_eKind;
    IDirect3DTexture9* m_pContainer = nullptr;
    UINT m_uLevel = 0;
    UINT m_uWidth = 0;
    UINT m_uHeight = 0;
    D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
    bool m_bImplicit = false;
    uint32_t m_uTexture = 0;
    uint32_t m_uRenderbuffer = 0;
    std::vector<uint8_t> m_memory;
    bool m_bLocked = false;
};

}  // namespace d3d9
