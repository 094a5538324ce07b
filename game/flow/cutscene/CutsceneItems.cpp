// The engine item factories of the cutscene loader.
#include <utility>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/items/ItemRegistry.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/LightSet.h"
#include "engine/items/models/CameraAnimation.h"
#include "game/flow/cutscene/Cutscene.h"

namespace {

// The next id of the registry, the item (tag 9), Init, the path's resource and the
// registration; an item the registry refuses is released and deleted.
template <class T, class... Args>
T* CreateItem(const char* pPath, engine::scene::CItemRegistry* pRegistry, Args&&... args) {
    if (pRegistry == nullptr) return nullptr;  // an engine not started has no registry
    T* pItem = base::mem::New<T>(base::mem::E_ALLOC_GRX, pRegistry->TakeNextId(), std::forward<Args>(args)...);
    if (pItem == nullptr) return nullptr;  // out of memory
    pItem->Init();
    base::res::CRes* pRes = nullptr;
    if (pPath != nullptr && pPath[0] != '\0') {
        pRes = base::res::CResManager::GetInstance()->GetResource(
            base::global::CStrId(pPath), base::res::E_RES_KIND_RENDER, static_cast<uint32_t>(pItem->GetResourceType()),
            nullptr);
    }
    pItem->SetResource(pRes);
    // The registry keys its items by id (their "%u" text is the id written out).
    if (!pRegistry->Register(pItem)) {
        pItem->Release();
        base::mem::Delete(pItem);
        return nullptr;
    }
    return pItem;
}

}  // namespace

void CreateCameraAnimationItem(engine::items::animation::CCameraAnimation*& pOut, const char* pPath,
                               engine::scene::CItemRegistry* pRegistry) {
    pOut = CreateItem<engine::items::animation::CCameraAnimation>(pPath, pRegistry);
}

void CreateLightSetItem(engine::items::light::CLightSet*& pOut, const char* pPath,
                        engine::scene::CItemRegistry* pRegistry) {
    pOut = CreateItem<engine::items::light::CLightSet>(pPath, pRegistry);
}

void CreateDirectionalLightItem(engine::items::light::CDirectionalLight*& pOut, const char* pPath,
                                engine::scene::CItemRegistry* pRegistry) {
    // The file's light has no name of its own here.
    pOut = CreateItem<engine::items::light::CDirectionalLight>(pPath, pRegistry, base::global::CStrId(""));
}
