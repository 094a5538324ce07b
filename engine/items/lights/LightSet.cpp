// Building and releasing the lights of CLightSet.
#include "engine/items/lights/LightSet.h"

#include "base/res/Res.h"
#include "engine/items/IItemEngine.h"
#include "engine/items/lights/AmbientLight.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/OmniLight.h"
#include "engine/items/lights/SpotLight.h"
#include "engine/scene/lights/SceneLightFactory.h"

using namespace engine::scene::sceneItems;

namespace engine::items::light {

// Turns a loaded light-set resource into engine lights and keeps a table of pointer and id pairs,
// found by record name. OnResourceSet fills the table; lookup, animation time and release all pass
// through LiveLight, which asks the running engine about an entry before its pointer is used. The
// engine holds the lights, so an entry may outlast its light.
CLightSet::CLightSet(uint32_t uId) : IItem(uId) { SetKind(0); }

ILight* CLightSet::LiveLight(const SEntry& entry) {
    IItemEngine* pEngine = IItemEngine::GetRunningEngine();
    // Both halves of the entry must agree: an id that finds nothing, or finds a different item,
    // yields null, and so does a missing engine. Callers can therefore use a non-null result
    // directly.
    if (pEngine == nullptr || pEngine->FindItem(entry.uId) != static_cast<IItem*>(entry.pLight)) return nullptr;
    return entry.pLight;
}

void CLightSet::Release() {
    for (auto* e = m_lights.GetHead(); e != nullptr; e = e->m_pNext) {
        // A non-null light implies a running engine, because LiveLight returns null without one,
        // so the second lookup needs no check of its own.
        if (ILight* pLight = LiveLight(e->m_value)) IItemEngine::GetRunningEngine()->DestroyItem(pLight);
    }
    // Entries whose light was already gone were skipped above and are simply dropped here.
    m_lights.Clear();
}

void CLightSet::OnResourceSet() {
    base::res::CRes* pRes = GetResource();
    const qvapi::res::CLightSetResource* pSet = GetLoadedLightSet(pRes);
    IItemEngine* pEngine = IItemEngine::GetRunningEngine();
    if (pSet == nullptr || pEngine == nullptr) return;
    // Each light requests the set by the set's own path and binds to its record by name.
    const char* szPath = pRes->GetName().CStr();
    const int iSlot = GetSceneSlot();
    ForEachLightRecord(*pSet, [&](const char* szName, int32_t iKind) {
        ILight* pLight = nullptr;
        uint32_t uId = 0;
        switch (iKind) {
            case E_LIGHT_RECORD_DIRECTIONAL: {
                CDirectionalLight* p = nullptr;
                uId = pEngine->CreateDirectionalLight(szName, szPath, iSlot, p);
                pLight = p;
                break;
            }
            case E_LIGHT_RECORD_SPOT: {
                CSpotLight* p = nullptr;
                uId = pEngine->CreateSpotLight(szName, szPath, iSlot, p);
                pLight = p;
                break;
            }
            case E_LIGHT_RECORD_OMNI: {
                COmniLight* p = nullptr;
                uId = pEngine->CreateOmniLight(szName, szPath, iSlot, p);
                pLight = p;
                break;
            }
            case E_LIGHT_RECORD_AMBIENT: {
                CAmbientLight* p = nullptr;
                uId = pEngine->CreateAmbientLight(szName, szPath, iSlot, p);
                pLight = p;
                break;
            }
            // A record of another kind leaves pLight null, so it creates no light and gets no
            // table entry.
            default: break;
        }
        // A light that the table could not take is destroyed at once; without an entry, neither
        // GetLight nor Release could ever reach it.
        if (pLight != nullptr && m_lights.Insert(szName, SEntry{pLight, uId}) == nullptr) pEngine->DestroyItem(pLight);
    });
}

ILight* CLightSet::GetLight(const char* szName) const {
    auto* pElement = m_lights.FindByName(szName);
    return pElement != nullptr ? LiveLight(pElement->m_value) : nullptr;
}

void CLightSet::SetAnimationTime(float fTime) {
    for (auto* e = m_lights.GetHead(); e != nullptr; e = e->m_pNext) {
        if (ILight* pLight = LiveLight(e->m_value)) pLight->SetAnimationTime(fTime);
    }
}

}  // namespace engine::items::light
