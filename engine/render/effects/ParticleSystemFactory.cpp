// The particle-system factory.
#include "engine/render/effects/ParticleSystemFactory.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/res/RenderRes.h"

namespace engine::render {

using qvapi::particle::CParticleSystem;

// Builds a particle system in stages: allocate, announce, register, then look up the render
// resource by the descriptor's name and attach it. Each early return hands back the system as far
// as it got, still registered; only a failed allocation or a resource without render data gives
// null.
CParticleSystem* CreateParticleSystem(qvapi::item::CGfxItemManager* pManager, base::res::CRes* pDescriptor) {
    auto* pSystem = base::mem::New<CParticleSystem>(base::mem::E_ALLOC_GRX);
    if (pSystem == nullptr) return nullptr;
    pSystem->OnCreated();
    if (pManager != nullptr) pManager->Register(pSystem);
    if (pDescriptor == nullptr) return pSystem;
    const base::global::CStrId name = pDescriptor->GetName();
    if (name.IsEmpty()) return pSystem;
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    base::res::CRes* pRes = pResources != nullptr
                                ? pResources->LoadResource(name, base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX)
                                : nullptr;
    if (pRes == nullptr) return pSystem;
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pRes->Query(base::res::E_RES_KIND_RENDER));
    // Checked before SetResource, so the system being torn down never held the resource and the
    // reference is still this function's to release.
    if (pRender == nullptr || pRender->GetRecord() == nullptr) {
        // The data cannot be had: no system, and the reference goes back.
        if (pManager != nullptr) pManager->Unregister(pSystem);
        pSystem->OnDestroying();
        base::mem::Delete(pSystem);
        // pResources cannot be null here, because pRes was loaded through it.
        pResources->ReleaseResource(pRes);
        return nullptr;
    }
    // The loaded reference goes with the system, so it is not released here.
    pSystem->SetResource(pRes);
    return pSystem;
}

}  // namespace engine::render
