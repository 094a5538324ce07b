// Textures and render targets of the device layer: pool records that serve
// as handles, the engine's texture format codes, the stage binding cache with
// the default texture standing in for a missing one, and the render targets'
// release and rebuild around a device reset.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

namespace qvapi::tex::windx9 {

// A texture.
struct TTextureInfo {
    uint32_t uFormatCode = 0;  // low 16 bits the class, high 16 bits the kind
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    uint32_t uLevels = 0;
    uint32_t uReserved = 0;
    d3d9::IDirect3DTexture9* pTexture = nullptr;
};

}  // namespace qvapi::tex::windx9

namespace qvapi::rt::windx9 {

// A render target: a colour texture and a depth-stencil surface of its own.
struct TRenderTargetInfo {
    uint32_t uRequestedWidth = 0;
    uint32_t uRequestedHeight = 0;
    d3d9::D3DFORMAT eFormat = d3d9::D3DFMT_UNKNOWN;
    tex::windx9::TTextureInfo* pTexture = nullptr;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    d3d9::IDirect3DSurface9* pColorSurface = nullptr;
    d3d9::IDirect3DSurface9* pDepthSurface = nullptr;
};

}  // namespace qvapi::rt::windx9

namespace qvapi::windx9 {

using rt::windx9::TRenderTargetInfo;
using tex::windx9::TTextureInfo;

constexpr uint32_t kRenderTargetPoolSize = 32;
constexpr uint32_t kTexturePoolSize = 512;

// The Direct3D format of an engine format code (D3DFMT_UNKNOWN for none).
d3d9::D3DFORMAT TextureFormatOf(uint32_t uFormatCode);
// The engine format code of a Direct3D format (0 for none).
uint32_t TextureFormatCodeOf(d3d9::D3DFORMAT eFormat);
// Makes a code from its class and kind.
constexpr uint32_t MakeTextureFormatCode(uint32_t uClass, uint32_t uKind) { return uClass | (uKind << 16); }

// A render target (engine format 1: with alpha); null for a zero size, a full
// pool, an unusable device or a failed device texture.
void AllocRenderTarget(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat, TRenderTargetInfo** ppHandle);
// Frees a render target (the back buffer is bound again if it was current).
void FreeRenderTarget(TRenderTargetInfo* pHandle);
// Binds a render target, or the back buffer for null.
void BindRenderTarget(TRenderTargetInfo* pHandle);
// A texture from its levels' bytes (consecutive, one size per level); null on failure.
void AllocTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormatCode, const void* pData,
                  const uint32_t* pLevelSizes, TTextureInfo** ppHandle);
// Frees a texture; the stages it was bound on get the default texture.
void FreeTexture(TTextureInfo* pHandle);
// Binds a texture (the default one for null) on a stage when it is not bound there.
void BindTexture(uint32_t uStage, TTextureInfo* pTexture);
// Switching a stage on binds its cached texture (or the default one).
void SetTextureStageEnabled(uint32_t uStage, bool bEnabled);
// The default texture on every stage; the stage cache cleared.
void BindDefaultTextures();
// No texture on any stage, caches cleared, default texture released (shut-down).
void UnbindAllTextures();

// Lost device: releases every render target's default-pool objects.
void ReleaseRenderTargetObjects();
// After a reset: creates them again in the same records.
void RecreateRenderTargetObjects();
// Forgets the stage cache and the current render target.
void ForgetTextureBindings();

TRenderTargetInfo* GetCurrentRenderTarget();
TTextureInfo* GetStageTexture(uint32_t uStage);
uint32_t GetRenderTargetCount();
uint32_t GetFreeTextureCount();
// Rows copied per level by the last AllocTexture (test control; up to 16 levels).
const uint32_t* GetLastCopiedRows();

}  // namespace qvapi::windx9
