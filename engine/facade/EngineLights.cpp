// The engine's creators of light handles and light sets.
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/lights/AmbientLight.h"
#include "engine/items/lights/DirectionalLight.h"
#include "engine/items/lights/LightSet.h"
#include "engine/items/lights/OmniLight.h"
#include "engine/items/lights/SpotLight.h"

namespace {

// The creation steps of a light: the next id, the handle (tag 9) with the
// name, Init, the light set of the path (or none), registration, the slot.
template <class TLight>
uint32_t CreateLight(CEngine& engine, const char* pName, const char* pPath, int iSlot, TLight*& pOut) {
    // Cleared before anything can fail, so a caller that gets id 0 also holds a null pointer and
    // not a stale one.
    pOut = nullptr;
    const uint32_t uId = engine.TakeNextItemId();
    // The name goes in at construction, so the light already has it when FinishItemCreation deals
    // with the path.
    auto* pLight = base::mem::New<TLight>(base::mem::E_ALLOC_GRX, uId, base::global::CStrId(pName));
    PROJECT_GUARD(pLight != nullptr, "engine", 0);
    if (!engine.FinishItemCreation(pLight, pPath)) {
        // Not registered: nobody could ever release it.
        pLight->Release();
        base::mem::Delete(pLight);
        return 0;
    }
    // Only a light that passed FinishItemCreation reaches the slot, so the failure branch above
    // has no slot to undo. The slot number is passed on without a range check here.
    engine.AddItemToSceneSlot(pLight, iSlot);
    pOut = pLight;
    return uId;
}

}  // namespace

// The type of pOut selects the light class: CreateLight deduces TLight from it, so the four
// creators have the same body and differ only in that parameter.
uint32_t CEngine::CreateDirectionalLight(const char* pName, const char* pPath, int iSlot,
                                         engine::items::light::CDirectionalLight*& pOut) {
    return CreateLight(*this, pName, pPath, iSlot, pOut);
}

uint32_t CEngine::CreateSpotLight(const char* pName, const char* pPath, int iSlot,
                                  engine::items::light::CSpotLight*& pOut) {
    return CreateLight(*this, pName, pPath, iSlot, pOut);
}

uint32_t CEngine::CreateOmniLight(const char* pName, const char* pPath, int iSlot,
                                  engine::items::light::COmniLight*& pOut) {
    return CreateLight(*this, pName, pPath, iSlot, pOut);
}

uint32_t CEngine::CreateAmbientLight(const char* pName, const char* pPath, int iSlot,
                                     engine::items::light::CAmbientLight*& pOut) {
    return CreateLight(*this, pName, pPath, iSlot, pOut);
}

// A light set has no name and joins no scene slot, so it does not go through CreateLight. The
// contract is the same: the id with pOut filled on success, 0 with pOut null on failure.
uint32_t CEngine::CreateLightSet(const char* pPath, engine::items::light::CLightSet*& pOut) {
    pOut = nullptr;
    const uint32_t uId = TakeNextItemId();
    auto* pSet = base::mem::New<engine::items::light::CLightSet>(base::mem::E_ALLOC_GRX, uId);
    PROJECT_GUARD(pSet != nullptr, "engine", 0);
    if (!FinishItemCreation(pSet, pPath)) {
        pSet->Release();
        base::mem::Delete(pSet);
        return 0;
    }
    pOut = pSet;
    return uId;
}
