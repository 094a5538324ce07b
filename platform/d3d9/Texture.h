// A 2-D texture with its mipmap chain in an OpenGL texture. Managed and
// memory-pool textures keep a memory copy per level that LockRect hands out;
// UnlockRect sends the level to OpenGL. Render-target textures are drawn
// into and cannot be locked.
#pragma once

#include <vector>

#include "platform/d3d9/FormatTable.h"
#include "platform/d3d9/Resource.h"

namespace d3d9 {

class IDirect3DSurface9;

class IDirect3DTexture9 : public IDirect3DResource9 {
public:
    IDirect3DTexture9(IDirect3DDevice9* pDevice, UINT uWidth, UINT uHeight, UINT uLevels, DWORD dwUsage,
                      const SFormatInfo& format, D3DPOOL ePool);

    DWORD GetLevelCount() const { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT uLevel, D3DSURFACE_DESC* pDesc);
    // The surface of a level (a reference is added to the texture).
    HRESULT GetSurfaceLevel(UINT uLevel, IDirect3DSurface9** ppSurface);
    // Locks a whole level (a rectangle locks from its corner on).
    HRESULT LockRect(UINT uLevel, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags);
    HRESULT UnlockRect(UINT uLevel);

    uint32_t GetGlTexture() const { return m_uTexture; }
    const SFormatInfo& GetFormatInfo() const { return *m_pFormat; }
    DWORD GetUsage() const { return m_dwUsage; }
    UINT GetWidth() const { return m_uWidth; }
    UINT GetHeight() const { return m_uHeight; }
    // Width and height of a level (at least 1).
    UINT LevelWidth(UINT uLevel) const;
    UINT LevelHeight(UINT uLevel) const;

private:
    ~IDirect3DTexture9() override;

    struct SLevel {
        IDirect3DSurface9* pSurface = nullptr;
        std::vector<uint8_t> bytes;
        bool bLocked = false;
    };

    UINT m_uWidth;
    UINT m_uHeight;
    DWORD m_dwUsage;
    const SFormatInfo* m_pFormat;
    std::vector<SLevel> m_levels;
    uint32_t m_uTexture = 0;
};

}  // namespace d3d9
