// Render-target textures of the post-process passes.
#include "engine/render/postprocess/FilterTexture.h"

namespace engine::render::postprocess {

namespace windx9 = qvapi::windx9;

// Pairs a size and format with a texture handle that is either borrowed or taken from an owned
// render target. The fields are filled only once the target exists, so a null GetRenderTarget
// tells a caller that allocation failed.
CFilterTexture::CFilterTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat) {
    windx9::TRenderTargetInfo* pTarget = nullptr;
    windx9::AllocRenderTarget(uWidth, uHeight, uFormat, &pTarget);
    if (pTarget == nullptr) return;  // the driver refused it: a texture without a target
    m_pRenderTarget = pTarget;
    m_uWidth = uWidth;
    m_uHeight = uHeight;
    m_uFormat = uFormat;
    m_pHandle = pTarget->pTexture;
}

CFilterTexture::CFilterTexture(windx9::TTextureInfo* pHandle)
    : m_uWidth(kWrappedSize), m_uHeight(kWrappedSize), m_uFormat(0), m_pHandle(pHandle), m_bLocked(true) {}

CFilterTexture::~CFilterTexture() {
    // A wrapped texture has no target, so its handle is only forgotten, not freed.
    if (m_pRenderTarget != nullptr) windx9::FreeRenderTarget(m_pRenderTarget);
    m_pRenderTarget = nullptr;
    m_uWidth = 0;
    m_uHeight = 0;
    m_pHandle = nullptr;
}

void CFilterTexture::RefreshHandle() {
    if (m_pRenderTarget != nullptr) m_pHandle = m_pRenderTarget->pTexture;
}

}  // namespace engine::render::postprocess
