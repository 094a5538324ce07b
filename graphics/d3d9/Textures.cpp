// Textures, render targets and the stage cache.
#include "graphics/d3d9/Textures.h"

#include <algorithm>
#include <cstring>

#include "base/global/RntDList.h"
#include "base/log/Assert.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RecordPool.h"

namespace qvapi::windx9 {

using namespace d3d9;

// Device-layer answers, as the device API gives them: before the device exists
// (and in runs without one), or without an out handle, a call makes nothing and
// answers null, false or 0; callers check the handle they get back.

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Pool records double as the handles callers hold. A render target uses one record from each pool,
// because its colour texture is an ordinary texture record, so targets also count against the
// texture pool.
CRecordPool<TRenderTargetInfo, kRenderTargetPoolSize> g_RenderTargets;
CRecordPool<TTextureInfo, kTexturePoolSize> g_Textures;
// Holds the targets that the release and rebuild around a device reset must reach.
// AllocRenderTarget adds to it and FreeRenderTarget removes from it.
base::global::CRntDList<TRenderTargetInfo*>& RenderTargetList() {
    static base::global::CRntDList<TRenderTargetInfo*> s_list;
    return s_list;
}

// Null stands for the back buffer. BindRenderTarget skips the device calls when the handle equals
// this value, so it has to agree with what the device really has bound.
TRenderTargetInfo* g_pCurrentRenderTarget = nullptr;
// Null stands for the default texture. The entries own nothing, so FreeTexture has to clear those
// that point to the record it gives back.
TTextureInfo* g_apStageTextures[kTextureStageCount] = {};
uint32_t g_auLastRows[16] = {};

// Takes the pointer by reference to leave null behind, since a null surface is how later code
// knows that there is something to make again.
void ReleaseSurface(IDirect3DSurface9*& pSurface) {
    if (pSurface != nullptr) pSurface->Release();
    pSurface = nullptr;
}

// Only a null record gets the default texture. A record whose device texture was released yields
// null, which empties the stage.
IDirect3DTexture9* DeviceTextureOf(TTextureInfo* pTexture) {
    return pTexture != nullptr ? pTexture->pTexture : GetDefaultTexture();
}

// The render-target texture path: a default-pool texture of one level.
bool CreateTargetTexture(TTextureInfo* pInfo, uint32_t uWidth, uint32_t uHeight, D3DFORMAT eFormat,
                         IDirect3DSurface9** ppSurface) {
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr || FAILED(pDevice->CreateTexture(uWidth, uHeight, 1, D3DUSAGE_RENDERTARGET, eFormat,
                                                            D3DPOOL_DEFAULT, &pInfo->pTexture, nullptr))) {
        // When a rebuild fails, the record stays in use, and the null texture makes the next
        // RecreateRenderTargetObjects try again.
        pInfo->pTexture = nullptr;
        return false;
    }
    pInfo->uFormatCode = TextureFormatCodeOf(eFormat);
    pInfo->uWidth = uWidth;
    pInfo->uHeight = uHeight;
    // Target textures record 0 levels although the device texture has one; textures from
    // AllocTexture record at least 1.
    pInfo->uLevels = 0;
    // GetSurfaceLevel returns a counted reference, so the surface needs a Release of its own
    // besides the texture's.
    if (ppSurface != nullptr && FAILED(pInfo->pTexture->GetSurfaceLevel(0, ppSurface))) *ppSurface = nullptr;
    return true;
}

TTextureInfo* AllocTargetTexture(uint32_t uWidth, uint32_t uHeight, D3DFORMAT eFormat, IDirect3DSurface9** ppSurface) {
    if (!WaitForDevice()) return nullptr;
    // AllocRenderTarget already holds this lock when it calls here, which works because the mutex
    // is recursive.
    Guard guard(GetResourceLock());
    TTextureInfo* pInfo = g_Textures.Allocate();
    PROJECT_GUARD(pInfo != nullptr, "graphics", nullptr);  // the record pool is full
    if (!CreateTargetTexture(pInfo, uWidth, uHeight, eFormat, ppSurface)) {
        g_Textures.Free(pInfo);
        return nullptr;
    }
    return pInfo;
}

// A target no larger than the back buffer draws with the default depth
// surface: only a larger one has a depth surface of its own (made with it, or
// at its first bind once the back buffer became smaller). The driver fills
// every new surface, so none is made that is never used.
bool NeedsOwnDepth(const TRenderTargetInfo* pTarget) {
    // Either side is enough: with a 1280 x 720 back buffer, a 1024 x 1024 target needs its own
    // depth because 1024 > 720. The back buffer size is read at each call, so the answer for one
    // target can change.
    return pTarget->uWidth > GetBackBufferWidth() || pTarget->uHeight > GetBackBufferHeight();
}

// The callers here ignore the result and go by pDepthSurface: while it is null, a later bind or
// rebuild tries again.
bool CreateTargetDepth(TRenderTargetInfo* pTarget) {
    IDirect3DDevice9* pDevice = GetDevice();
    return pDevice != nullptr && SUCCEEDED(pDevice->CreateDepthStencilSurface(pTarget->uWidth, pTarget->uHeight,
                                                                              D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                                              FALSE, &pTarget->pDepthSurface, nullptr));
}

}  // namespace

// Splits the code into class and kind: 0x000E0001 is class 1, kind 14, and gives D3DFMT_X8R8G8B8.
// Several kinds can share one device format, so the mapping cannot be reversed exactly.
D3DFORMAT TextureFormatOf(uint32_t uFormatCode) {
    const uint32_t uClass = uFormatCode & 0xFFFFu;
    const uint32_t uKind = uFormatCode >> 16;
    if (uClass == 1) {
        switch (uKind) {
            case 1:
            case 14: return D3DFMT_X8R8G8B8;
            case 2: return D3DFMT_A8R8G8B8;
            case 4:
            case 10: return D3DFMT_L8;
            case 5:
            case 11: return D3DFMT_A8L8;
            case 6: return D3DFMT_R5G6B5;
            case 7: return D3DFMT_A1R5G5B5;
            case 8: return D3DFMT_A4R4G4B4;
            case 12: return D3DFMT_V8U8;
            case 13: return D3DFMT_V16U16;
            // Of kinds 1 to 14 only 3 and 9 get here, and both become A8. Kind 0 and kinds above
            // 14 are unknown.
            default: return (uKind >= 1 && uKind <= 14) ? D3DFMT_A8 : D3DFMT_UNKNOWN;
        }
    }
    if (uClass == 2 && uKind == 15) return D3DFMT_R32F;
    if (uClass == 3) {
        if (uKind == 1 || uKind == 12 || uKind == 14) return D3DFMT_DXT1;
        if (uKind == 2) return D3DFMT_DXT5;
    }
    return D3DFMT_UNKNOWN;
}

// Gives one code per format, and TextureFormatOf turns it back into the same format. The exception
// is R8G8B8, which shares the code of X8R8G8B8 and comes back as that.
uint32_t TextureFormatCodeOf(D3DFORMAT eFormat) {
    switch (eFormat) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R8G8B8: return MakeTextureFormatCode(1, 14);
        case D3DFMT_A8R8G8B8: return MakeTextureFormatCode(1, 2);
        case D3DFMT_R5G6B5: return MakeTextureFormatCode(1, 6);
        case D3DFMT_A1R5G5B5: return MakeTextureFormatCode(1, 7);
        case D3DFMT_A4R4G4B4: return MakeTextureFormatCode(1, 8);
        case D3DFMT_A8: return MakeTextureFormatCode(1, 3);
        case D3DFMT_L8: return MakeTextureFormatCode(1, 4);
        case D3DFMT_A8L8: return MakeTextureFormatCode(1, 5);
        case D3DFMT_V8U8: return MakeTextureFormatCode(1, 12);
        case D3DFMT_V16U16: return MakeTextureFormatCode(1, 13);
        case D3DFMT_R32F: return MakeTextureFormatCode(2, 15);
        case D3DFMT_DXT1: return MakeTextureFormatCode(3, 14);
        case D3DFMT_DXT5: return MakeTextureFormatCode(3, 2);
        default: return 0;
    }
}

void AllocRenderTarget(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat, TRenderTargetInfo** ppHandle) {
    if (ppHandle == nullptr) return;
    *ppHandle = nullptr;
    if (!WaitForDevice() || uWidth == 0 || uHeight == 0) return;
    Guard guard(GetResourceLock());
    TRenderTargetInfo* pTarget = g_RenderTargets.Allocate();
    PROJECT_GUARD(pTarget != nullptr, "graphics");  // the record pool is full
    pTarget->uRequestedWidth = uWidth;
    pTarget->uRequestedHeight = uHeight;
    pTarget->uWidth = uWidth;
    pTarget->uHeight = uHeight;
    // Any value other than 1 gives the format without alpha.
    pTarget->eFormat = uFormat == 1 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    pTarget->pTexture = AllocTargetTexture(uWidth, uHeight, pTarget->eFormat, &pTarget->pColorSurface);
    if (pTarget->pTexture == nullptr) {
        // AllocTargetTexture has already returned its own record on failure, so only the target's
        // record is left to give back.
        g_RenderTargets.Free(pTarget);
        return;
    }
    // A failure here does not fail the target, as BindRenderTarget makes a missing depth surface
    // when it needs one.
    if (NeedsOwnDepth(pTarget)) CreateTargetDepth(pTarget);
    RenderTargetList().PushBack(pTarget);
    *ppHandle = pTarget;
}

void FreeRenderTarget(TRenderTargetInfo* pHandle) {
    Guard guard(GetResourceLock());
    if (!g_RenderTargets.IsLive(pHandle)) return;
    // The record can come back for another target: never leave it current.
    if (g_pCurrentRenderTarget == pHandle) BindRenderTarget(nullptr);
    // Must come before the record is freed, or the walks around a device reset would touch a
    // record no longer in use.
    RenderTargetList().Remove(pHandle);
    ReleaseSurface(pHandle->pColorSurface);
    ReleaseSurface(pHandle->pDepthSurface);
    pHandle->uWidth = 0;
    pHandle->uHeight = 0;
    // Also takes the texture off the stages where it is bound and returns its record to the
    // texture pool.
    FreeTexture(pHandle->pTexture);
    pHandle->pTexture = nullptr;
    g_RenderTargets.Free(pHandle);
}

// Null answers false, although binding null, the back buffer, uses the default depth surface too.
bool UsesDefaultDepth(const TRenderTargetInfo* pHandle) { return pHandle != nullptr && !NeedsOwnDepth(pHandle); }

void BindRenderTarget(TRenderTargetInfo* pHandle) {
    if (pHandle == g_pCurrentRenderTarget) return;
    IDirect3DDevice9* pDevice = GetDevice();
    // The cache stays as it was, so the same bind is not skipped once a device exists.
    if (pDevice == nullptr) return;
    if (pHandle != nullptr) {
        // In Direct3D 9 setting target 0 also resets the viewport to the whole target, so a
        // caller's own viewport has to be set after the bind.
        pDevice->SetRenderTarget(0, pHandle->pColorSurface);
        // Decided at each bind, not when the target is made, because the back buffer may have
        // changed size since. A target that no longer exceeds it uses the default surface even if
        // it has its own.
        const bool bLarger = NeedsOwnDepth(pHandle);
        if (bLarger && pHandle->pDepthSurface == nullptr) CreateTargetDepth(pHandle);
        pDevice->SetDepthStencilSurface(bLarger ? pHandle->pDepthSurface : GetDefaultDepthSurface());
    } else {
        pDevice->SetRenderTarget(0, GetBackBufferSurface());
        pDevice->SetDepthStencilSurface(GetDefaultDepthSurface());
    }
    g_pCurrentRenderTarget = pHandle;
}

void AllocTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormatCode, const void* pData,
                  const uint32_t* pLevelSizes, TTextureInfo** ppHandle) {
    if (ppHandle == nullptr) return;
    *ppHandle = nullptr;
    if (!WaitForDevice()) return;
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    if (pDevice == nullptr || pData == nullptr || pLevelSizes == nullptr || uWidth == 0 || uHeight == 0) return;
    // Direct3D would take 0 as a request for the full mip chain, but the caller's data then counts
    // as one level with one size.
    if (uLevels == 0) uLevels = 1;
    TTextureInfo* pInfo = g_Textures.Allocate();
    PROJECT_GUARD(pInfo != nullptr, "graphics");  // the record pool is full
    IDirect3DTexture9* pTexture = nullptr;
    // Managed textures survive a device reset, so unlike render targets they need no list and no
    // rebuild.
    if (FAILED(pDevice->CreateTexture(uWidth, uHeight, uLevels, 0, TextureFormatOf(uFormatCode), D3DPOOL_MANAGED,
                                      &pTexture, nullptr))) {
        g_Textures.Free(pInfo);
        return;
    }
    const bool bBlocks = (uFormatCode & 0xFFFFu) == 3;
    // Block-compressed levels have a row per 4 pixel rows, and at least one.
    uint32_t uRows = bBlocks ? std::max<uint32_t>(1, uHeight / 4) : uHeight;
    const auto* pSource = static_cast<const uint8_t*>(pData);
    // Levels that are not copied below read as 0 rows.
    std::memset(g_auLastRows, 0, sizeof(g_auLastRows));
    const uint32_t uDeviceLevels = pTexture->GetLevelCount();
    // Example, a 64 x 64 DXT1 texture: level 0 has 2048 bytes in 16 block rows, so 128 bytes per
    // row. Level 1 has 512 bytes in 8 rows, so 64 per row. The 4 x 4 level has 8 bytes in 1 row.
    for (uint32_t uLevel = 0; uLevel < uLevels && uLevel < uDeviceLevels; ++uLevel) {
        const uint32_t uLevelSize = pLevelSizes[uLevel];
        D3DLOCKED_RECT locked;
        D3DSURFACE_DESC desc;
        if (SUCCEEDED(pTexture->GetLevelDesc(uLevel, &desc)) &&
            SUCCEEDED(pTexture->LockRect(uLevel, &locked, nullptr, 0))) {
            // Never more rows or bytes per row than the level holds.
            const uint32_t uLevelRows = bBlocks ? std::max<uint32_t>(1, (desc.Height + 3) / 4) : desc.Height;
            const uint32_t uCopyRows = std::min(uRows, uLevelRows);
            // The source rows are taken as tightly packed, so the row size follows from the level
            // size. uRows is never 0 here: the height was checked and the halving below stops at
            // 1.
            const uint32_t uRowBytes = uLevelSize / uRows;
            const uint32_t uCopyBytes = std::min<uint32_t>(uRowBytes, static_cast<uint32_t>(locked.Pitch));
            for (uint32_t uRow = 0; uRow < uCopyRows; ++uRow) {
                // Rows are copied one by one because the driver may pad them: the target advances
                // by Pitch, the source by its own row size.
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(uRow) * locked.Pitch,
                            pSource + static_cast<size_t>(uRow) * uRowBytes, uCopyBytes);
            }
            pTexture->UnlockRect(uLevel);
            if (uLevel < 16) g_auLastRows[uLevel] = uCopyRows;
        }
        // Advances even when the level could not be locked, so that the following levels still
        // read their own bytes.
        pSource += uLevelSize;
        // Halves the rows for the next level but never below 1: 5 becomes 2, then 1, and stays 1.
        uRows = uRows > 3 ? uRows / 2 : 1;
    }
    // Keeps the caller's code instead of deriving it from the device format, which would turn kind
    // 1 of class 1 into kind 14.
    pInfo->uFormatCode = uFormatCode;
    pInfo->uWidth = uWidth;
    pInfo->uHeight = uHeight;
    pInfo->uLevels = uLevels;
    pInfo->pTexture = pTexture;
    *ppHandle = pInfo;
}

void FreeTexture(TTextureInfo* pHandle) {
    Guard guard(GetResourceLock());
    if (!g_Textures.IsLive(pHandle)) return;
    IDirect3DDevice9* pDevice = GetDevice();
    // One texture can be bound on several stages, so the loop does not stop at the first match.
    for (uint32_t uStage = 0; uStage < kTextureStageCount; ++uStage) {
        if (g_apStageTextures[uStage] != pHandle) continue;
        if (pDevice != nullptr) pDevice->SetTexture(uStage, GetDefaultTexture());
        // The pool can hand the same record out again. With the old pointer left here, BindTexture
        // would take the new texture for one already bound and skip it.
        g_apStageTextures[uStage] = nullptr;
    }
    // Null when the device texture was released for a reset and not made again.
    if (pHandle->pTexture != nullptr) pHandle->pTexture->Release();
    g_Textures.Free(pHandle);
}

void BindTexture(uint32_t uStage, TTextureInfo* pTexture) {
    if (uStage >= kTextureStageCount) return;
    Guard guard(GetResourceLock());
    if (pTexture == g_apStageTextures[uStage]) return;
    IDirect3DDevice9* pDevice = GetDevice();
    // Returns before the cache changes, so that it does not record a bind the device never got.
    if (pDevice == nullptr) return;
    g_apStageTextures[uStage] = pTexture;
    pDevice->SetTexture(uStage, DeviceTextureOf(pTexture));
}

void SetTextureStageEnabled(uint32_t uStage, bool bEnabled) {
    IDirect3DDevice9* pDevice = GetDevice();
    if (!bEnabled || uStage >= kTextureStageCount || pDevice == nullptr) return;
    // Sends the cached texture again without BindTexture's comparison, and leaves the cache
    // unchanged.
    pDevice->SetTexture(uStage, DeviceTextureOf(g_apStageTextures[uStage]));
}

void BindDefaultTextures() {
    IDirect3DDevice9* pDevice = GetDevice();
    for (uint32_t uStage = 0; uStage < kTextureStageCount; ++uStage) {
        if (pDevice != nullptr) pDevice->SetTexture(uStage, GetDefaultTexture());
        g_apStageTextures[uStage] = nullptr;
    }
}

// Empties the stages before the default texture is released, because the device holds a reference
// to each texture that is set. Afterwards a null cache entry means an empty stage, not the default
// texture.
void UnbindAllTextures() {
    IDirect3DDevice9* pDevice = GetDevice();
    for (uint32_t uStage = 0; uStage < kTextureStageCount; ++uStage) {
        if (pDevice != nullptr) pDevice->SetTexture(uStage, nullptr);
        g_apStageTextures[uStage] = nullptr;
    }
    ReleaseDefaultTexture();
}

void ReleaseRenderTargetObjects() {
    Guard guard(GetResourceLock());
    IDirect3DDevice9* pDevice = GetDevice();
    // Direct3D 9 refuses a reset while default-pool objects remain. Only the device objects go:
    // records, sizes and formats stay, so the callers' handles remain valid for the rebuild.
    for (TRenderTargetInfo* pTarget : RenderTargetList()) {
        ReleaseSurface(pTarget->pColorSurface);
        ReleaseSurface(pTarget->pDepthSurface);
        TTextureInfo* pTexture = pTarget->pTexture;
        if (pTexture == nullptr || pTexture->pTexture == nullptr) continue;
        for (uint32_t uStage = 0; uStage < kTextureStageCount; ++uStage) {
            if (g_apStageTextures[uStage] != pTexture || pDevice == nullptr) continue;
            // A texture set on a stage is still referenced by the device, so releasing it alone
            // would not free it.
            pDevice->SetTexture(uStage, nullptr);
            g_apStageTextures[uStage] = nullptr;
        }
        pTexture->pTexture->Release();
        pTexture->pTexture = nullptr;
    }
}

void RecreateRenderTargetObjects() {
    Guard guard(GetResourceLock());
    for (TRenderTargetInfo* pTarget : RenderTargetList()) {
        // Only missing textures are made, so a repeated call does no harm. Size and format come
        // back, but the pixels drawn before do not.
        if (pTarget->pTexture != nullptr && pTarget->pTexture->pTexture == nullptr)
            CreateTargetTexture(pTarget->pTexture, pTarget->uWidth, pTarget->uHeight, pTarget->eFormat,
                                &pTarget->pColorSurface);
        if (pTarget->pDepthSurface == nullptr && NeedsOwnDepth(pTarget)) CreateTargetDepth(pTarget);
    }
}

// Makes no device calls. A reset puts the device back to the back buffer and empty stages, and a
// cache left as it was would make the next bind of the same handle be skipped.
void ForgetTextureBindings() {
    Guard guard(GetResourceLock());
    for (TTextureInfo*& pTexture : g_apStageTextures) pTexture = nullptr;
    g_pCurrentRenderTarget = nullptr;
}

TRenderTargetInfo* GetCurrentRenderTarget() { return g_pCurrentRenderTarget; }
TTextureInfo* GetStageTexture(uint32_t uStage) {
    return uStage < kTextureStageCount ? g_apStageTextures[uStage] : nullptr;
}
uint32_t GetRenderTargetCount() { return static_cast<uint32_t>(RenderTargetList().GetCount()); }
uint32_t GetFreeTextureCount() { return g_Textures.GetFreeCount(); }
// Points to the shared array itself, which the next AllocTexture that creates a device texture
// overwrites.
const uint32_t* GetLastCopiedRows() { return g_auLastRows; }

}  // namespace qvapi::windx9
