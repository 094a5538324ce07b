// The pool of post-process render targets.
#include "engine/render/postprocess/FilterTextureManager.h"
#include "base/log/Assert.h"

#include "base/mem/Memory.h"
#include "engine/render/postprocess/FilterTexture.h"

namespace engine::render::postprocess {

// Lends render-target textures out by exact size and format and keeps them for reuse. Acquire
// searches the free entries first and grows the pool only on a miss; ReleaseAll makes everything
// available again, while DestroyAll deletes the textures. Callers borrow the pointers and must not
// delete them.
CFilterTextureManager::CFilterTextureManager() : m_entries(0, 10) {}

CFilterTextureManager::~CFilterTextureManager() { DestroyAll(); }

CFilterTexture* CFilterTextureManager::TakeFree(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat) {
    for (SEntry& entry : m_entries) {
        CFilterTexture* pTexture = entry.pTexture;
        if (entry.bInUse || pTexture == nullptr) continue;
        // There is no nearest match: a free 640 x 360 texture of format 0 does not serve a request
        // for format 1.
        if (pTexture->GetWidth() != uWidth || pTexture->GetHeight() != uHeight || pTexture->GetFormat() != uFormat)
            continue;
        entry.bInUse = true;
        // The target's texture may have changed while the entry lay idle.
        pTexture->RefreshHandle();
        pTexture->SetLocked(false);
        return pTexture;
    }
    return nullptr;
}

CFilterTexture* CFilterTextureManager::Acquire(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat) {
    if (CFilterTexture* pFound = TakeFree(uWidth, uHeight, uFormat)) return pFound;
    CFilterTexture* pNew = base::mem::New<CFilterTexture>(base::mem::E_ALLOC_GRX, uWidth, uHeight, uFormat);
    PROJECT_GUARD(pNew != nullptr, "render", nullptr);
    // A texture whose target failed would match no request and sit in the
    // pool for good: free it instead of pooling it.
    if (pNew->GetRenderTarget() == nullptr) {
        base::mem::Delete(pNew);
        return nullptr;
    }
    // The entry goes in as free so that the TakeFree below finds it, marks it in use and unlocks
    // it.
    if (!m_entries.PushBack(SEntry{pNew, false})) {
        // The pool did not take the texture, so nothing else would free it.
        base::mem::Delete(pNew);
        return nullptr;
    }
    return TakeFree(uWidth, uHeight, uFormat);
}

void CFilterTextureManager::ReleaseAll() {
    for (SEntry& entry : m_entries) entry.bInUse = false;
}

// Pointers handed out by Acquire dangle after this, including those of entries still in use.
void CFilterTextureManager::DestroyAll() {
    for (SEntry& entry : m_entries) {
        base::mem::Delete(entry.pTexture);
        entry.pTexture = nullptr;
    }
    m_entries.Resize(0);
}

}  // namespace engine::render::postprocess
