// CFilterTextureManager: the pool of post-process render targets. Acquire
// hands out a free texture of exactly the size and format asked, making one
// only when none is free; ReleaseAll frees every entry for the next frame.
// Once the pool holds what a frame uses, no target is created per frame.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntVector.h"

namespace engine::render::postprocess {

class CFilterTexture;

class CFilterTextureManager : public base::global::ISingleton<CFilterTextureManager> {
public:
    struct SEntry {
        CFilterTexture* pTexture = nullptr;
        bool bInUse = false;
    };

    // An empty pool.
    CFilterTextureManager();
    CFilterTextureManager(const CFilterTextureManager&) = delete;
    CFilterTextureManager& operator=(const CFilterTextureManager&) = delete;
    // Destroys every pooled texture.
    virtual ~CFilterTextureManager();

    // A free texture of this size and format, marked in use and unlocked; a
    // new one when none is free. Null when the render target cannot be made
    // (that texture is freed at once, so the pool does not grow).
    CFilterTexture* Acquire(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat);
    // Marks every entry free; the textures stay.
    void ReleaseAll();
    // Destroys every pooled texture and empties the pool.
    void DestroyAll();

    uint32_t GetCount() const { return m_entries.GetCount(); }
    const SEntry& GetEntry(uint32_t i) const { return m_entries[i]; }

private:
    // The first free entry of this size and format, marked in use; null when none.
    CFilterTexture* TakeFree(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat);

    base::global::CRntVector<SEntry> m_entries;
};

}  // namespace engine::render::postprocess
