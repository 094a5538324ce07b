// The engine's effect creators: the creation steps every handle follows, and
// the engine's time scale handed to the scene effects.
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/LightEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/ModelEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "engine/scene/effects/SceneEffect.h"

using namespace engine::items::effect;

namespace {

// Scene effects also run without the facade (the scene's own tests): full speed then.
float EngineTimeScale() {
    // The engine pointer is looked up on each call and not kept, so the answer follows the
    // engine's current scale and falls back to 1.0 whenever no engine exists.
    const CEngine* pEngine = CEngine::GetInstancePtr();
    return pEngine != nullptr ? pEngine->GetTimeScale() : 1.0f;
}

// Next id, construction, Init, resource, registration; a refused handle is
// released and deleted again.
template <class T>
T* CreateEffect(CEngine& engine, const char* pPath) {
    // Hands over the function, not a value, so the scale is read whenever the source is called.
    // Every creation installs the same address, so repeating it changes nothing.
    engine::scene::sceneItems::CSceneEffect::SetTimeScaleSource(&EngineTimeScale);
    const uint32_t uId = engine.TakeNextItemId();
    T* pItem = base::mem::New<T>(base::mem::E_ALLOC_GRX, uId);
    PROJECT_GUARD(pItem != nullptr, "engine", nullptr);
    // The test for a scene effect comes first, so a handle without one never reaches
    // FinishItemCreation. Both refusals share the cleanup below, which means T's Release must also
    // cope with a handle that has not been through Init.
    if (pItem->GetSceneEffect() == nullptr || !engine.FinishItemCreation(pItem, pPath)) {
        pItem->Release();
        base::mem::Delete(pItem);
        return nullptr;
    }
    return pItem;
}

}  // namespace

// This creator and the eight below differ only in the type they name. T appears in no parameter of
// CreateEffect, so it has to be written out. A new effect type needs a constructor taking the id,
// GetSceneEffect and Release, and callers must expect null.
CParticleSystemEffect* CEngine::CreateParticleSystemEffect(const char* pPath) {
    return CreateEffect<CParticleSystemEffect>(*this, pPath);
}

CRagdollEffect* CEngine::CreateRagdollEffect(const char* pPath) { return CreateEffect<CRagdollEffect>(*this, pPath); }

CCustomMaterialEffect* CEngine::CreateCustomMaterialEffect(const char* pPath) {
    return CreateEffect<CCustomMaterialEffect>(*this, pPath);
}

CModelEffect* CEngine::CreateModelEffect(const char* pPath) { return CreateEffect<CModelEffect>(*this, pPath); }

CLightningEffect* CEngine::CreateLightningEffect(const char* pPath) {
    return CreateEffect<CLightningEffect>(*this, pPath);
}

CLightEffect* CEngine::CreateLightEffect(const char* pPath) { return CreateEffect<CLightEffect>(*this, pPath); }

CCurveParticlesEffect* CEngine::CreateCurveParticlesEffect(const char* pPath) {
    return CreateEffect<CCurveParticlesEffect>(*this, pPath);
}

CCurveModelsEffect* CEngine::CreateCurveModelsEffect(const char* pPath) {
    return CreateEffect<CCurveModelsEffect>(*this, pPath);
}

CTrailEffect* CEngine::CreateTrailEffect(const char* pPath) { return CreateEffect<CTrailEffect>(*this, pPath); }
