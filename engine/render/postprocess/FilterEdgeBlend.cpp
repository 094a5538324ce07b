// The pp_edgeblend filter: its declarations and the area texture.
#include "engine/render/postprocess/FilterEdgeBlend.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/TextureResource.h"

namespace engine::render::postprocess {

// Declares a two-input pass and supplies the second input itself, from a texture resource held
// between Setup and Release. Calling Release here covers a filter destroyed without it, and a
// second call does nothing because both pointers are nulled. The base destructor runs afterwards,
// so the slot list still exists here.
CFilterEdgeBlend::~CFilterEdgeBlend() { Release(); }

void CFilterEdgeBlend::Setup() {
    LoadProgram(kProgramName);
    AddTexture(0);
    AddTexture(1);

    // Stays null if the resource is missing, is not a texture or has no texture data; slot 1 then
    // gets a wrapper with a null handle.
    qvapi::windx9::TTextureInfo* pHandle = nullptr;
    if (m_pAreaResource == nullptr) {
        m_pAreaResource = base::res::CResManager::GetInstance()->GetResource(
            base::global::CStrId(kAreaTextureName), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_RES, nullptr);
    }
    if (m_pAreaResource != nullptr) {
        auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(m_pAreaResource->Query(base::res::E_RES_KIND_RENDER));
        if (pRender != nullptr && pRender->GetType() == qvapi::res::RRT_TEXTURE) {
            const qvapi::res::CTextureResource* pTexture = pRender->GetTextureResource();
            if (pTexture != nullptr) pHandle = pTexture->pTexture;
        }
    }
    // The typed null or real handle selects the wrapping constructor, so the wrapper never owns
    // the texture behind it.
    if (m_pAreaTexture == nullptr) m_pAreaTexture = base::mem::New<CFilterTexture>(base::mem::E_ALLOC_GRX, pHandle);
    SetTexture(1, m_pAreaTexture);

    const float afPixelSize[4] = {0.00078125f, 0.0013888889f, 0.0f, 0.0f};
    AddParam(base::global::CStrId("uPixelSize"), afPixelSize);
}

void CFilterEdgeBlend::Release() {
    if (m_pAreaTexture != nullptr) {
        // Empties the slot before the delete, so that it does not keep a dangling pointer.
        SetTexture(1, nullptr);
        base::mem::Delete(m_pAreaTexture);
        m_pAreaTexture = nullptr;
    }
    if (m_pAreaResource != nullptr) {
        // At exit the resource manager may already be gone.
        if (base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr())
            pResources->ReleaseResource(m_pAreaResource);
        m_pAreaResource = nullptr;
    }
}

}  // namespace engine::render::postprocess
