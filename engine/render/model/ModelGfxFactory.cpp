// The model gfx factory.
#include "engine/render/model/ModelGfxFactory.h"
#include "base/log/Assert.h"

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"

namespace engine::render {

namespace {

// The file behind the descriptor with one reference taken; null when the
// resource manager has no file of its name.
base::res::CRes* TakeFile(base::res::CRes* pDescriptor) {
    if (pDescriptor->GetBuffer() != nullptr) {
        pDescriptor->Load();
        return pDescriptor;
    }
    // A name only: the resource manager is asked for its file.
    const base::global::CStrId name = pDescriptor->GetName();
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    if (name.IsEmpty()) return nullptr;  // a descriptor without a name names no file
    return pResources->LoadResource(name, base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX);
}

}  // namespace

qvapi::geom::CModel* CreateModelGfxItem(base::res::CRes* pDescriptor) {
    auto* pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pModel != nullptr, "render", nullptr);
    pModel->OnCreated();
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    pManager->Register(pModel);
    if (pDescriptor == nullptr) return pModel;  // an empty model was asked for
    base::res::CRes* pFile = TakeFile(pDescriptor);
    // Nothing found: the empty model, which draws nothing.
    if (pFile == nullptr) return pModel;
    pModel->SetResource(pFile);
    const qvapi::res::CModelResource* pData = qvapi::res::GetModelResource(pModel->GetRenderRes());
    if (pData == nullptr || !pData->bRebased) {
        // The flush deletes it and drops the reference taken above.
        pManager->Destroy(pModel);
        return nullptr;
    }
    return pModel;
}

}  // namespace engine::render
