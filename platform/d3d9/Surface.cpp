// Surfaces.
#include "platform/d3d9/Surface.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/Texture.h"

namespace d3d9 {

// Gives one interface to surfaces with different storage. A texture level owns no pixels: it
// passes references, locks and its OpenGL texture on to the texture that contains it. Other
// surfaces hold their own storage: plain memory, a renderbuffer for depth, or a texture with one
// level. Only memory surfaces and texture levels can be locked. The OpenGL work in the second
// constructor and the destructor runs under the device's lock with its context bound.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* pDevice, IDirect3DTexture9* pContainer, UINT uLevel)
    : IDirect3DResource9(pDevice, pContainer->GetPool(), false),
      m_eKind(ESurfaceKind::TextureLevel),
      m_pContainer(pContainer),
      m_uLevel(uLevel),
      m_uWidth(pContainer->LevelWidth(uLevel)),
      m_uHeight(pContainer->LevelHeight(uLevel)),
      m_eFormat(pContainer->GetFormatInfo().eFormat) {}

// Only default-pool surfaces that the application asked for count against a Reset; implicit and
// memory surfaces do not. A constructor cannot return an error, so an unknown format or a missing
// context leaves the surface without storage.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* pDevice, ESurfaceKind eKind, UINT uWidth, UINT uHeight,
                                     D3DFORMAT eFormat, D3DPOOL ePool, bool bImplicit)
    : IDirect3DResource9(pDevice, ePool, ePool == D3DPOOL_DEFAULT && !bImplicit && eKind != ESurfaceKind::Memory),
      m_eKind(eKind),
      m_uWidth(uWidth),
      m_uHeight(uHeight),
      m_eFormat(eFormat),
      m_bImplicit(bImplicit) {
    const SFormatInfo* pInfo = CFormatTable::Find(eFormat);
    if (pInfo == nullptr) return;
    if (eKind == ESurfaceKind::Memory) {
        m_memory.assign(CFormatTable::LevelBytes(*pInfo, uWidth, uHeight), 0);
        return;
    }
    // Held to the end of the constructor, so no other thread that takes this lock can switch the
    // context between the calls below.
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_pDevice->BindContext() == nullptr) return;
    if (eKind == ESurfaceKind::DepthStencil) {
        glGenRenderbuffers(1, &m_uRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, pInfo->uInternal, static_cast<GLsizei>(uWidth),
                              static_cast<GLsizei>(uHeight));
        return;
    }
    glGenTextures(1, &m_uTexture);
    glBindTexture(GL_TEXTURE_2D, m_uTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(pInfo->uInternal), static_cast<GLsizei>(uWidth),
                 static_cast<GLsizei>(uHeight), 0, pInfo->uFormat, pInfo->uType, nullptr);
    // The texture has only level 0. With OpenGL's default mipmap filter and level range it would
    // be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

IDirect3DSurface9::~IDirect3DSurface9() {
    // Texture levels and memory surfaces have no OpenGL objects of their own, so they leave
    // without the lock.
    if (m_uTexture == 0 && m_uRenderbuffer == 0) return;
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_pDevice->BindContext() == nullptr) return;
    if (m_uTexture != 0) glDeleteTextures(1, &m_uTexture);
    if (m_uRenderbuffer != 0) glDeleteRenderbuffers(1, &m_uRenderbuffer);
}

// Counting on the container keeps the whole texture alive while someone holds one of its levels.
// Release must go the same way, or the two counts would drift apart.
ULONG IDirect3DSurface9::AddRef() {
    if (m_pContainer != nullptr) return m_pContainer->AddRef();
    return IDirect3DResource9::AddRef();
}

ULONG IDirect3DSurface9::Release() {
    if (m_pContainer != nullptr) return m_pContainer->Release();
    return IDirect3DResource9::Release();
}

uint32_t IDirect3DSurface9::GetGlTexture() const {
    return m_pContainer != nullptr ? m_pContainer->GetGlTexture() : m_uTexture;
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = D3DSURFACE_DESC();
    pDesc->Format = m_eFormat;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Pool = m_ePool;
    pDesc->Width = m_uWidth;
    pDesc->Height = m_uHeight;
    if (m_eKind == ESurfaceKind::RenderTarget) pDesc->Usage = D3DUSAGE_RENDERTARGET;
    if (m_eKind == ESurfaceKind::DepthStencil) pDesc->Usage = D3DUSAGE_DEPTHSTENCIL;
    // A level reports the usage of its texture. This comes last, so it replaces whatever the kind
    // set.
    if (m_pContainer != nullptr) pDesc->Usage = m_pContainer->GetUsage();
    return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) {
    if (m_pContainer != nullptr) return m_pContainer->LockRect(m_uLevel, pLockedRect, pRect, dwFlags);
    // A surface that is already locked must be unlocked before the next lock.
    if (m_eKind != ESurfaceKind::Memory || pLockedRect == nullptr || m_bLocked) return D3DERR_INVALIDCALL;
    const SFormatInfo* pInfo = CFormatTable::Find(m_eFormat);
    if (pInfo == nullptr) return D3DERR_INVALIDCALL;
    const uint32_t uPitch = CFormatTable::Pitch(*pInfo, m_uWidth);
    size_t uOffset = 0;
    if (pRect != nullptr) {
        // Right and bottom are exclusive, so they may equal the width and height. Empty and
        // reversed rectangles are refused.
        if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<int32_t>(m_uWidth) ||
            pRect->bottom > static_cast<int32_t>(m_uHeight) || pRect->left >= pRect->right ||
            pRect->top >= pRect->bottom)
            return D3DERR_INVALIDCALL;
        // Compressed formats are stored in blocks of 4 x 4 pixels, so the offset counts blocks,
        // rounded down. With 16 bytes a block, left 8 and top 4 give row 1 and column 2: one pitch
        // plus 32 bytes.
        const uint32_t uRow = pInfo->bCompressed ? static_cast<uint32_t>(pRect->top) / 4 : pRect->top;
        const uint32_t uColumn = pInfo->bCompressed ? static_cast<uint32_t>(pRect->left) / 4 : pRect->left;
        uOffset = static_cast<size_t>(uRow) * uPitch + static_cast<size_t>(uColumn) * pInfo->uBytes;
    }
    pLockedRect->Pitch = static_cast<int32_t>(uPitch);
    pLockedRect->pBits = m_memory.data() + uOffset;
    m_bLocked = true;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
    // The texture keeps the lock state of its levels; m_bLocked serves memory surfaces only.
    if (m_pContainer != nullptr) return m_pContainer->UnlockRect(m_uLevel);
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::GetContainer(IDirect3DTexture9** ppTexture) {
    if (ppTexture == nullptr || m_pContainer == nullptr) return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own to the texture and must release it.
    m_pContainer->AddRef();
    *ppTexture = m_pContainer;
    return D3D_OK;
}

}  // namespace d3d9
