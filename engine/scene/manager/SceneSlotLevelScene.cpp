// Building a slot's level scene from the level's scene description.
#include "engine/scene/manager/SceneSlot.h"

#include <cstring>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/level/LevelSceneDescription.h"
#include "engine/scene/lights/SceneLight.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "engine/scene/registry/Scene.h"
#include "graphics/res/RenderRes.h"

using base::global::CRntString;
using base::global::CStrId;
using engine::scene::sceneItems::CSceneLight;
using engine::scene::sceneItems::CSceneModelSkeletal;
using engine::scene::sceneItems::ISceneItem;

namespace engine::scene {

namespace {

// The resource type models are requested with.
constexpr uint32_t kModelResourceType = base::mem::E_ALLOC_RES;
// The group mask of the lights a description that lists none keeps.
constexpr uint32_t kUnlistedLightMask = 3;

// A level or scenario name becomes a folder of the path: letters, digits,
// "_", "-" and "." only, never "..".
bool IsFolderName(const char* szName) {
    if (szName == nullptr || *szName == '\0') return false;
    for (const char* p = szName; *p != '\0'; ++p) {
        const char c = *p;
        const bool bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                              c == '-' || c == '.';
        if (!bAllowed || (c == '.' && p[1] == '.')) return false;
    }
    return true;
}

// True for a render resource that loaded as a model.
bool IsLoadedModel(base::res::CRes* pRes) {
    auto* pRender =
        pRes != nullptr ? dynamic_cast<qvapi::res::CRenderRes*>(pRes->Query(base::res::E_RES_KIND_RENDER)) : nullptr;
    return pRender != nullptr && pRender->GetType() == qvapi::res::RRT_MODEL && pRender->GetRecord() != nullptr;
}

// Deletes a scene item the scene did not take.
void DeleteItem(ISceneItem* pItem) {
    if (CSceneManager* pManager = CSceneManager::GetCurrent()) {
        pManager->DeleteSceneItem(pItem);
        return;
    }
    pItem->Deactivate();
    if (base::res::CRes* pRes = pItem->GetResource()) {
        // At shut-down the resource manager may be gone already.
        if (base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr())
            pResources->ReleaseResource(pRes);
    }
    base::mem::Delete(pItem);
}

void AddModels(CScene& scene, const CLevelSceneDescription& description, const CRntString& folder) {
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    pResources->PushSearchPath(CStrId((folder + "models/textures/").GetText()));
    const auto& models = description.GetModels();
    for (uint32_t i = 0; i < models.GetCount(); ++i) {
        const CLevelSceneRecord& record = models[i];
        auto* pModel = base::mem::New<CSceneModelSkeletal>(base::mem::E_ALLOC_GRX);
        if (pModel == nullptr) continue;
        pModel->Activate();
        const CRntString path = folder + "models/" + record.m_szName + ".bcmdl";
        base::res::CRes* pRes =
            pResources->LoadResource(CStrId(path.GetText()), base::res::E_RES_KIND_RENDER, kModelResourceType);
        pModel->SetResource(pRes);
        pModel->SetName(CStrId(record.m_szName));
        engine::render::IRenderModel* pRenderModel = pModel->GetRenderModel();
        // A model that is never drawn may have no file.
        if (record.m_uRenderable != 0 && !IsLoadedModel(pRes))
            LOG_WARN("scene", "room model \"%s\" is %s; the room is drawn without it", path.GetText(),
                     pRes == nullptr ? "missing or unreadable" : "damaged");
        if (pRenderModel != nullptr) pRenderModel->SetLevelFlag(true);
        pModel->SetRenderGroup(static_cast<uint32_t>(record.m_iRenderGroup));
        if (!scene.AddItem(pModel)) {
            DeleteItem(pModel);
            continue;
        }
        pModel->SetRenderable(record.m_uRenderable != 0);
        pModel->SetRenderFlag2(record.m_uRenderFlag2 != 0);
        pModel->SetVisible(true);
        // Models without per-frame work are not updated.
        if (pRenderModel != nullptr && !pRenderModel->NeedsUpdate()) pModel->SetUpdatable(false);
        if (pRenderModel != nullptr) pRenderModel->SetLevelFlag(true);
        pModel->SetRenderFlag1(false);
        pModel->OnTransformUpdated(0.0f);
    }
    pResources->PopSearchPath();
}

// Puts a light of the set into the scene with its mask; false when the scene refused it.
bool AddLight(CScene& scene, CSceneLight* pLight, uint32_t uMask) {
    pLight->SetLightMask(uMask);
    if (!scene.AddItem(pLight)) return false;
    pLight->SetUpdatable(true);
    pLight->OnTransformUpdated(0.0f);
    return true;
}

void AddLights(CScene& scene, const CLevelSceneDescription& description, const CRntString& path) {
    CSceneManager* pManager = CSceneManager::GetCurrent();
    // Lights come from the current scene manager; a slot used on its own adds none.
    if (pManager == nullptr) return;
    CSceneSlot::TLightTable lights;
    pManager->LoadLightSet(path.GetText(), lights);
    const auto& records = description.GetLights();
    if (records.GetCount() == 0) {
        // A description that lists no light keeps the whole set.
        for (auto* e = lights.GetHead(); e != nullptr; e = e->m_pNext) {
            if (!AddLight(scene, e->m_value, kUnlistedLightMask)) pManager->DeleteSceneItem(e->m_value);
        }
        lights.Clear();
        return;
    }
    for (uint32_t i = 0; i < records.GetCount(); ++i) {
        const CLightRecord& record = records[i];
        auto* pElement = lights.FindByName(record.m_szName);
        if (pElement == nullptr) continue;
        CSceneLight* pLight = pElement->m_value;
        lights.RemoveElement(pElement);
        pLight->SetName(CStrId(record.m_szName));
        pLight->SetLightFlag(false);
        if (!AddLight(scene, pLight, static_cast<uint32_t>(record.m_iLightMask))) pManager->DeleteSceneItem(pLight);
    }
    // The lights the description does not list are not kept.
    for (auto* e = lights.GetHead(); e != nullptr; e = e->m_pNext) pManager->DeleteSceneItem(e->m_value);
    lights.Clear();
}

}  // namespace

CScene* CSceneSlot::LoadLevelScene(const char* pPrefix, const char* pLevel, const char* pScenario, bool) {
    auto* pScene = base::mem::New<CScene>(base::mem::E_ALLOC_GRX, m_iOrganizerKind, m_iCapacity);
    PROJECT_GUARD(pScene != nullptr, "scene", nullptr);
    pScene->Init();
    if (m_iOrganizerKind != CScene::E_ORGANIZER_SCENE || !IsFolderName(pLevel) || !IsFolderName(pScenario))
        return pScene;

    const CRntString folder = CLevelSceneDescription::MakeScenarioFolder(pPrefix, pLevel, pScenario);
    base::file::CRntFile file(base::mem::E_ALLOC_APP);
    const CRntString path = folder + pScenario + ".bqvsd";
    if (!file.Open(base::file::CPath(path), CRntString("rb"))) {
        LOG_WARN("scene", "scene description \"%s\" is missing; the room is drawn empty", path.GetText());
        return pScene;
    }
    CLevelSceneDescription description;
    // A file without the description's tag is damaged, however its records read.
    const bool bTagged = file.GetSize() >= 5 && std::memcmp(file.GetData(), "BQVSD", 5) == 0;
    const bool bRead = bTagged && description.Read(file);
    file.Close();
    if (!bRead) {
        LOG_WARN("scene", "scene description \"%s\" is damaged; the room is drawn empty", path.GetText());
        return pScene;
    }

    if (description.GetModels().GetCount() == 0 && description.GetLights().GetCount() == 0)
        LOG_WARN("scene", "scene description \"%s\" lists no model and no light; the room is drawn empty",
                 path.GetText());
    AddModels(*pScene, description, folder);
    AddLights(*pScene, description, folder + pScenario + ".bclgt");
    pScene->SetAllHidden(false);
    return pScene;
}

}  // namespace engine::scene
