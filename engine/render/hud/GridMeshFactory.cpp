// The grid-mesh factory.
#include "engine/render/hud/GridMeshFactory.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/sprites/GridMesh.h"

namespace engine::render {

using qvapi::geom::CGridMesh;

CGridMesh* CreateGridMesh(qvapi::item::CGfxItemManager* pManager, base::res::CRes* pDescriptor) {
    auto* pMesh = base::mem::New<CGridMesh>(base::mem::E_ALLOC_GRX);
    if (pMesh == nullptr) return nullptr;
    pMesh->OnCreated();
    if (pManager != nullptr) pManager->Register(pMesh);
    // From here on a missing descriptor, an empty name, an absent resource manager and a failed
    // load all give a usable mesh without a resource, not null.
    if (pDescriptor == nullptr) return pMesh;
    const base::global::CStrId name = pDescriptor->GetName();
    if (name.IsEmpty()) return pMesh;
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    base::res::CRes* pRes = pResources != nullptr
                                ? pResources->LoadResource(name, base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX)
                                : nullptr;
    if (pRes == nullptr) return pMesh;
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pRes->Query(base::res::E_RES_KIND_RENDER));
    // The load worked, but the resource does not offer a render record. Only this case takes the
    // mesh back, undoing registration and creation in reverse order. pResources needs no test
    // there, since pRes came from it.
    if (pRender == nullptr || pRender->GetRecord() == nullptr) {
        // The data cannot be had: no mesh, and the reference goes back.
        if (pManager != nullptr) pManager->Unregister(pMesh);
        pMesh->OnDestroying();
        base::mem::Delete(pMesh);
        pResources->ReleaseResource(pRes);
        return nullptr;
    }
    // On this path the loaded reference is not released here; it stays with the mesh.
    pMesh->SetResource(pRes);
    return pMesh;
}

}  // namespace engine::render
