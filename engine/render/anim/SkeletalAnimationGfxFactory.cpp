// The skeletal-animation gfx factory.
#include "engine/render/anim/SkeletalAnimationGfxFactory.h"

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/items/GfxItemManager.h"

namespace engine::render {

// Turns a resource into a registered skeletal animation item, or returns null for a null resource,
// a failed allocation or missing animation data. The item is registered before its data is
// checked, so a failed check goes through the manager's Destroy and not a plain delete.
qvapi::anim::CSkeletalAnimation* CreateSkeletalAnimationGfxItem(base::res::CRes* pResource) {
    if (pResource == nullptr) return nullptr;
    auto* pAnimation = base::mem::New<qvapi::anim::CSkeletalAnimation>(base::mem::E_ALLOC_ANIMATION);
    if (pAnimation == nullptr) return nullptr;
    pAnimation->OnCreated();
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    pManager->Register(pAnimation);
    pResource->Load();
    pAnimation->SetResource(pResource);
    // The check has to follow SetResource, because it reads the data through the item's own render
    // resource.
    if (qvapi::res::GetSkeletalAnimationResource(pAnimation->GetRenderRes()) == nullptr) {
        pManager->Destroy(pAnimation);
        return nullptr;
    }
    return pAnimation;
}

}  // namespace engine::render
