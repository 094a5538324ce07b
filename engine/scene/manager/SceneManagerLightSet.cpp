// Loading a light set into scene lights.
#include "engine/scene/manager/SceneManager.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/AllocTag.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/scene/lights/SceneLight.h"
#include "engine/scene/lights/SceneLightFactory.h"

using engine::scene::sceneItems::CSceneLight;

namespace engine::scene {

namespace {
// The resource type light sets are requested with.
constexpr uint32_t kLightSetResourceType = base::mem::E_ALLOC_GRX;
}  // namespace

void CSceneManager::LoadLightSet(const char* pPath, TLightTable& lights) {
    lights.Clear();
    // No path: no light set, an empty table.
    if (pPath == nullptr) return;
    base::res::CResManager* pManager = base::res::CResManager::GetInstance();
    base::res::CRes* pRes =
        pManager->LoadResource(base::global::CStrId(pPath), base::res::E_RES_KIND_RENDER, kLightSetResourceType);
    if (pRes == nullptr) {
        LOG_WARN("scene", "light set \"%s\" is missing or unreadable; the room has none of its lights", pPath);
        return;
    }
    const qvapi::res::CLightSetResource* pSet = sceneItems::GetLoadedLightSet(pRes);
    if (pSet == nullptr) LOG_WARN("scene", "light set \"%s\" is damaged; the room has none of its lights", pPath);
    if (pSet != nullptr) {
        sceneItems::ForEachLightRecord(*pSet, [&](const char* szName, int32_t iKind) {
            CSceneLight* pLight = sceneItems::CreateSceneLight(iKind, base::global::CStrId(szName));
            // A record of an unknown kind makes no light.
            if (pLight == nullptr) return;
            pLight->Activate();
            // Each light keeps a reference of its own, released when it is deleted.
            pRes->Load();
            pLight->SetResource(pRes);
            if (lights.Insert(szName, pLight) == nullptr) DeleteSceneItem(pLight);
        });
    }
    pManager->ReleaseResource(pRes);
}

}  // namespace engine::scene
