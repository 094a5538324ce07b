// The skeletal-animation gfx factory.
#include "engine/render/model/SkeletalAnimationGfxFactory.h"

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "engine/render/model/RenderModel.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

namespace engine::render {

// Builds the animation in a fixed order: creation hook, registration, resource load, attachment.
// The result can only be judged after SetResource, because the check reads the render resource
// through the animation itself.
qvapi::anim::CSkeletalAnimation* CreateSkeletalAnimationGfxItem(base::res::CRes* pResource) {
    if (pResource == nullptr) return nullptr;
    auto* pAnimation = base::mem::New<qvapi::anim::CSkeletalAnimation>(base::mem::E_ALLOC_ANIMATION);
    if (pAnimation == nullptr) return nullptr;
    pAnimation->OnCreated();
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    pManager->Register(pAnimation);
    pResource->Load();
    pAnimation->SetResource(pResource);
    if (qvapi::res::GetSkeletalAnimationResource(pAnimation->GetRenderRes()) == nullptr) {
        // The animation is already registered here, so it goes back through the manager instead of
        // being freed directly.
        pManager->Destroy(pAnimation);
        return nullptr;
    }
    return pAnimation;
}

// The old animation goes first, so on a false return the caller's pointer is null and never names
// the destroyed item. Models without a gfx model are skipped and do not make the call fail.
bool ReplacePlayerAnimation(qvapi::anim::CSkeletalAnimation*& pAnimation, base::res::CRes* pResource,
                            const base::global::CRntVector<CRenderModel*>& models) {
    if (pAnimation != nullptr) {
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(pAnimation);
        pAnimation = nullptr;
    }
    if (pResource == nullptr) return false;
    pAnimation = CreateSkeletalAnimationGfxItem(pResource);
    if (pAnimation == nullptr) return false;
    for (uint32_t i = 0; i < models.GetCount(); ++i) {
        qvapi::geom::CModel* pModel = models[i]->GetGfxModel();
        if (pModel != nullptr) pModel->BindAnimation(*pAnimation);
    }
    return true;
}

// Models are compared by pointer, so adding one twice returns its first index with bAdded false
// and binds nothing again. With three models held, a new one gets index 3. A model without a gfx
// model is still listed, and a later ReplacePlayerAnimation can bind it.
int AddPlayerModel(base::global::CRntVector<CRenderModel*>& models, IRenderItem* pItem,
                   qvapi::anim::CSkeletalAnimation* pAnimation, bool& bAdded) {
    bAdded = false;
    auto* pModel = pItem != nullptr ? static_cast<CRenderModel*>(pItem->GetInterface("CRenderModel")) : nullptr;
    if (pModel == nullptr) return -1;
    for (uint32_t i = 0; i < models.GetCount(); ++i) {
        if (models[i] == pModel) return static_cast<int>(i);
    }
    if (!models.PushBack(pModel)) return -1;
    if (pAnimation != nullptr && pModel->GetGfxModel() != nullptr) pModel->GetGfxModel()->BindAnimation(*pAnimation);
    bAdded = true;
    return static_cast<int>(models.GetCount() - 1);
}

}  // namespace engine::render
