// The post-process chains' quad sprite.
#include "engine/render/services/PostprocessQuad.h"
#include "base/log/Assert.h"

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/sprites/Sprite.h"
#include "window/ScreenSizes.h"

namespace engine::render::services {

qvapi::geom::CSprite* CreatePostprocessQuad() {
    auto* pSprite = base::mem::New<qvapi::geom::CSprite>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pSprite != nullptr, "render", nullptr);
    pSprite->OnCreated();
    qvapi::item::CGfxItemManager::GetInstance()->Register(pSprite);
    // An opaque copy: add, one, zero.
    pSprite->SetBlendValues(0, 1, 0);
    pSprite->SetTexCoord(0, 0.0f, 1.0f);
    pSprite->SetTexCoord(1, 0.0f, 0.0f);
    pSprite->SetTexCoord(2, 1.0f, 0.0f);
    pSprite->SetTexCoord(3, 1.0f, 1.0f);
    pSprite->MarkDirty();
    return pSprite;
}

void ReleasePostprocessQuad(qvapi::geom::CSprite* pQuad) {
    if (pQuad == nullptr) return;  // never made (a chain not started, or memory exhausted)
    // At shut-down the item manager may already be gone.
    if (qvapi::item::CGfxItemManager* pItems = qvapi::item::CGfxItemManager::GetInstancePtr()) pItems->Destroy(pQuad);
    else base::mem::Delete(pQuad);
}

void RefreshPostprocessQuad(qvapi::geom::CSprite* pQuad) {
    if (pQuad == nullptr) return;  // memory was exhausted when the chain made it
    base::math::CMatrix4x4 scale;
    scale.SetScale(1.0f, GetAreaInverseAspectRatio(), 1.0f);
    pQuad->SetTransform(scale);
    pQuad->Rebuild();
}

}  // namespace engine::render::services
