// The loaded light set of a resource and the scene light of a record kind.
#include "engine/scene/lights/SceneLightFactory.h"

#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/scene/lights/SceneLightAmbient.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/lights/SceneLightOmni.h"
#include "engine/scene/lights/SceneLightSpot.h"
#include "graphics/res/RenderRes.h"

namespace engine::scene::sceneItems {

const qvapi::res::CLightSetResource* GetLoadedLightSet(base::res::CRes* pRes) {
    // No resource, or one that is no loaded light set, gives none.
    if (pRes == nullptr) return nullptr;
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(pRes->Query(base::res::E_RES_KIND_RENDER));
    if (pRender == nullptr || pRender->GetType() != qvapi::res::RRT_LIGHT) return nullptr;
    const qvapi::res::CLightSetResource* pSet = pRender->GetLightSetResource();
    return pSet != nullptr && pSet->bRebased ? pSet : nullptr;
}

CSceneLight* CreateSceneLight(int32_t iKind, const base::global::CStrId& name) {
    switch (iKind) {
        case E_LIGHT_RECORD_DIRECTIONAL: return base::mem::New<CSceneLightDirectional>(base::mem::E_ALLOC_GRX, name);
        case E_LIGHT_RECORD_SPOT: return base::mem::New<CSceneLightSpot>(base::mem::E_ALLOC_GRX, name);
        case E_LIGHT_RECORD_OMNI: return base::mem::New<CSceneLightOmni>(base::mem::E_ALLOC_GRX, name);
        case E_LIGHT_RECORD_AMBIENT: return base::mem::New<CSceneLightAmbient>(base::mem::E_ALLOC_GRX, name);
        default: return nullptr;
    }
}

}  // namespace engine::scene::sceneItems
