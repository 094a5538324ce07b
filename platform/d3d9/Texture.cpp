// Textures.
#include "platform/d3d9/Texture.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/Surface.h"

namespace d3d9 {

namespace {

// Keeps each mip level in an OpenGL texture and, while needed, in a byte copy that callers write
// through. LockRect hands out a pointer into the copy without touching OpenGL, and UnlockRect
// uploads the level under the device lock with the context bound. FullChain counts the levels down
// to 1 x 1, halving each side and holding it at 1: 256 x 64 gives 9. The texture owns one surface
// object per level from construction to destruction. When no context can be bound, the OpenGL work
// is skipped and the memory side still works.
UINT FullChain(UINT uWidth, UINT uHeight) {
    UINT uLevels = 1;
    while (uWidth > 1 || uHeight > 1) {
        uWidth = uWidth > 1 ? uWidth / 2 : 1;
        uHeight = uHeight > 1 ? uHeight / 2 : 1;
        ++uLevels;
    }
    return uLevels;
}

}  // namespace

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* pDevice, UINT uWidth, UINT uHeight, UINT uLevels, DWORD dwUsage,
                                     const SFormatInfo& format, D3DPOOL ePool)
    : IDirect3DResource9(pDevice, ePool, ePool == D3DPOOL_DEFAULT),
      m_uWidth(uWidth),
      m_uHeight(uHeight),
      m_dwUsage(dwUsage),
      m_pFormat(&format) {
    const UINT uChain = FullChain(uWidth, uHeight);
    // Zero asks for the full chain, and a larger count is cut to it: for 256 x 64, both 0 and 12
    // give 9 levels.
    if (uLevels == 0 || uLevels > uChain) uLevels = uChain;
    if ((dwUsage & D3DUSAGE_RENDERTARGET) != 0) uLevels = 1;
    m_levels.resize(uLevels);
    // The surfaces are made before the context check, so each level has one even when the
    // constructor returns early; the destructor and GetLevelDesc use them without a null test.
    for (UINT i = 0; i < uLevels; ++i) m_levels[i].pSurface = new IDirect3DSurface9(pDevice, this, i);

    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_pDevice->BindContext() == nullptr) return;
    glGenTextures(1, &m_uTexture);
    glBindTexture(GL_TEXTURE_2D, m_uTexture);
    std::vector<uint8_t> zeros;
    for (UINT i = 0; i < uLevels; ++i) {
        const GLsizei iWidth = static_cast<GLsizei>(LevelWidth(i));
        const GLsizei iHeight = static_cast<GLsizei>(LevelHeight(i));
        if (format.bCompressed) {
            // Compressed levels start as zero bytes, whereas the null pointer in the other branch
            // allocates storage with undefined contents.
            zeros.assign(CFormatTable::LevelBytes(format, LevelWidth(i), LevelHeight(i)), 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), format.uInternal, iWidth, iHeight, 0,
                                   static_cast<GLsizei>(zeros.size()), zeros.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(format.uInternal), iWidth, iHeight, 0,
                         format.uFormat, format.uType, nullptr);
        }
    }
    // OpenGL's default maximum level is 1000, so a chain that stops before 1 x 1 would count as
    // incomplete under mipmap filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(uLevels - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Four zeros in the format entry mean that the default channel order stays. One nonzero entry
    // is enough to apply all four, since a single zero is also a valid value, GL_ZERO.
    const bool bSwizzle =
        format.aSwizzle[0] != 0 || format.aSwizzle[1] != 0 || format.aSwizzle[2] != 0 || format.aSwizzle[3] != 0;
    if (bSwizzle) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.aSwizzle);
    glFlush();
}

IDirect3DTexture9::~IDirect3DTexture9() {
    // The qualified call bypasses the surface's own Release, which passes references on to this
    // texture, already being destroyed. It drops the one reference the surface was made with.
    for (SLevel& level : m_levels) level.pSurface->IUnknownObject::Release();
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_uTexture != 0 && m_pDevice->BindContext() != nullptr) glDeleteTextures(1, &m_uTexture);
}

UINT IDirect3DTexture9::LevelWidth(UINT uLevel) const {
    // Shifting a 32-bit value by 32 or more is undefined, hence the guard. A width of 5 gives 5,
    // 2, 1, and from level 3 on the shift gives 0, which is raised to 1.
    const UINT uWidth = uLevel < 32 ? m_uWidth >> uLevel : 0;
    return uWidth == 0 ? 1 : uWidth;
}

UINT IDirect3DTexture9::LevelHeight(UINT uLevel) const {
    const UINT uHeight = uLevel < 32 ? m_uHeight >> uLevel : 0;
    return uHeight == 0 ? 1 : uHeight;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT uLevel, D3DSURFACE_DESC* pDesc) {
    if (uLevel >= m_levels.size()) return D3DERR_INVALIDCALL;
    return m_levels[uLevel].pSurface->GetDesc(pDesc);
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT uLevel, IDirect3DSurface9** ppSurface) {
    if (ppSurface == nullptr || uLevel >= m_levels.size()) return D3DERR_INVALIDCALL;
    // The reference goes to the texture, because the surface lives exactly as long as it does; the
    // caller's Release on the surface gives it back.
    AddRef();
    *ppSurface = m_levels[uLevel].pSurface;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT uLevel, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD) {
    if (pLockedRect == nullptr || uLevel >= m_levels.size() || (m_dwUsage & D3DUSAGE_RENDERTARGET) != 0)
        return D3DERR_INVALIDCALL;
    SLevel& level = m_levels[uLevel];
    // A level can be locked once at a time, while different levels may be locked together.
    if (level.bLocked) return D3DERR_INVALIDCALL;
    const UINT uWidth = LevelWidth(uLevel);
    const UINT uHeight = LevelHeight(uLevel);
    const uint32_t uPitch = CFormatTable::Pitch(*m_pFormat, uWidth);
    // The copy is made at the first lock, and again after an unlock in the default pool, which
    // frees it.
    if (level.bytes.empty()) level.bytes.assign(CFormatTable::LevelBytes(*m_pFormat, uWidth, uHeight), 0);
    size_t uOffset = 0;
    if (pRect != nullptr) {
        if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<int32_t>(uWidth) ||
            pRect->bottom > static_cast<int32_t>(uHeight) || pRect->left >= pRect->right || pRect->top >= pRect->bottom)
            return D3DERR_INVALIDCALL;
        // Compressed formats are addressed in 4 x 4 blocks, with uBytes counting one block. Left 4
        // and top 8 give column 1 and row 2, so the offset is 2 * uPitch + uBytes.
        const bool bBlocks = m_pFormat->bCompressed;
        const size_t uRow = bBlocks ? static_cast<size_t>(pRect->top) / 4 : static_cast<size_t>(pRect->top);
        const size_t uColumn = bBlocks ? static_cast<size_t>(pRect->left) / 4 : static_cast<size_t>(pRect->left);
        uOffset = uRow * uPitch + uColumn * m_pFormat->uBytes;
    }
    // The pitch is that of the full level even for a rectangle, so the caller steps down rows with
    // the same value either way.
    pLockedRect->Pitch = static_cast<int32_t>(uPitch);
    pLockedRect->pBits = level.bytes.data() + uOffset;
    level.bLocked = true;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT uLevel) {
    if (uLevel >= m_levels.size() || !m_levels[uLevel].bLocked) return D3DERR_INVALIDCALL;
    SLevel& level = m_levels[uLevel];
    // Cleared before the context check, so the level can be locked again even when nothing is
    // uploaded.
    level.bLocked = false;
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_uTexture == 0 || m_pDevice->BindContext() == nullptr) return D3D_OK;
    // Binding acts on the active unit, so unit 0 is selected first; its previous 2-D binding is
    // replaced.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_uTexture);
    const GLsizei iWidth = static_cast<GLsizei>(LevelWidth(uLevel));
    const GLsizei iHeight = static_cast<GLsizei>(LevelHeight(uLevel));
    // The whole level is sent, as LockRect does not keep the rectangle it was given.
    if (m_pFormat->bCompressed) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(uLevel), 0, 0, iWidth, iHeight,
                                  m_pFormat->uInternal, static_cast<GLsizei>(level.bytes.size()), level.bytes.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(uLevel), 0, 0, iWidth, iHeight, m_pFormat->uFormat,
                        m_pFormat->uType, level.bytes.data());
    }
    // Only managed and memory-pool textures keep their copy for the next lock.
    if (m_ePool == D3DPOOL_DEFAULT) std::vector<uint8_t>().swap(level.bytes);
    glFlush();
    return D3D_OK;
}

}  // namespace d3d9
