// CFilterTexture: one render-target texture of the post-process passes, made
// from a size and a format through the device layer, or wrapping a texture
// handle made elsewhere. Owns its render target and frees it when destroyed.
#pragma once

#include <cstdint>

#include "graphics/d3d9/Textures.h"

namespace engine::render::postprocess {

class CFilterTexture {
public:
    // Width and height of a wrapped texture.
    static constexpr uint32_t kWrappedSize = 128;

    // A render target of the size and format (0 opaque, 1 with alpha); on
    // failure every field stays 0 and there is no record.
    CFilterTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat);
    // Wraps a texture handle: size 128 x 128, format 0, no record, locked.
    explicit CFilterTexture(qvapi::windx9::TTextureInfo* pHandle);
    CFilterTexture(const CFilterTexture&) = delete;
    CFilterTexture& operator=(const CFilterTexture&) = delete;
    // Frees the render target (when there is one); zeroes size, handle and record.
    virtual ~CFilterTexture();

    // Takes the texture handle again from the render target (it changes when
    // the device's targets are rebuilt); a wrapped texture keeps its handle.
    void RefreshHandle();

    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetHeight() const { return m_uHeight; }
    uint32_t GetFormat() const { return m_uFormat; }
    qvapi::windx9::TTextureInfo* GetHandle() const { return m_pHandle; }
    qvapi::windx9::TRenderTargetInfo* GetRenderTarget() const { return m_pRenderTarget; }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }

private:
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    uint32_t m_uFormat = 0;
    qvapi::windx9::TTextureInfo* m_pHandle = nullptr;
    qvapi::windx9::TRenderTargetInfo* m_pRenderTarget = nullptr;
    bool m_bLocked = false;
};

}  // namespace engine::render::postprocess
