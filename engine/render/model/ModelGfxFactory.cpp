// The model gfx factory.
#include "engine/render/model/ModelGfxFactory.h"

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"

namespace engine::render {

qvapi::geom::CModel* CreateModelGfxItem(base::res::CRes* pResource) {
    if (pResource == nullptr) return nullptr;
    auto* pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
    if (pModel == nullptr) return nullptr;
    pModel->OnCreated();
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    pManager->Register(pModel);
    pResource->Load();
    pModel->SetResource(pResource);
    const qvapi::res::CModelResource* pData = qvapi::res::GetModelResource(pModel->GetRenderRes());
    if (pData == nullptr || !pData->bRebased) {
        // The flush deletes it and drops the reference taken above.
        pManager->Destroy(pModel);
        return nullptr;
    }
    return pModel;
}

}  // namespace engine::render
