// CFXComponent: free-standing effects loaded from the pools or made anew, and
// spawned at a point.
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/LightEffect.h"
#include "engine/items/effects/LightningEffect.h"
#include "engine/items/effects/ModelEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;
using namespace engine::items::effect;

namespace {

// Supplies effects that belong to no component's table, either reused from a pool or newly made by
// the engine. The public Load and Spawn methods only choose a class, a kind and an engine creator,
// and pass them to the Load and Spawn templates. Load tries the pool first unless forced, then
// creates, and shows the result. Spawn builds on Load, places the effect, starts it, and hands it
// over for release once it has played out. CreateAndPlaceCustomMaterialEffect stands apart and
// goes straight to the engine, without pools or effect folders.
template <class T>
using TCreator = T* (CEngine::*)(const char*);

// A free effect of the pool of that name, when the pool holds effects of the kind.
IEffect* AcquireFromPool(CFXPoolManager* pPools, const char* pName, EFXKind eKind) {
    if (pPools == nullptr) return nullptr;  // without a pool manager every load is new
    CFXPool* pPool = pPools->FindPool(pName);
    // A pool of another kind would hand out an effect of another class.
    if (pPool == nullptr || pPool->GetKind() != eKind) return nullptr;
    // May still give null when the pool has no effect to hand out; Load then creates one, just as
    // for a missing pool.
    return pPool->Acquire();
}

// T, eKind and pCreate must describe the same effect class. The static_cast has no runtime check
// and rests on the kind comparison in AcquireFromPool, so a mismatched kind would treat one class
// as another.
template <class T>
T* Load(CFXPoolManager* pPools, const char* pName, bool bForceNew, EFXKind eKind, TCreator<T> pCreate) {
    T* pEffect = nullptr;
    if (!bForceNew) pEffect = static_cast<T*>(AcquireFromPool(pPools, pName, eKind));
    if (pEffect == nullptr) {
        CEngine* pEngine = CEngine::GetInstance();
        // Searched: the effect's own texture folder, then the additional, then the shared one.
        const int32_t iPushed = CFXPoolManager::PushEffectFolders(pName);
        // Calls the engine method that the wrapper passed in as a member pointer, so one body
        // serves all the classes.
        pEffect = (pEngine->*pCreate)(pName);
        // Only a new effect is put into slot 0; one taken from a pool skips this whole block.
        if (pEffect != nullptr) pEngine->AddItemToSceneSlot(pEffect, 0);
        // The folders are popped before the guard, which leaves the function on failure. Popping
        // after it would leave this effect's folders on the search list for later loads.
        CFXPoolManager::PopFolders(iPushed);
        PROJECT_GUARD(pEffect != nullptr, "fx", nullptr);
    }
    // Applies to both sources, so a pooled effect that was hidden is shown again.
    pEffect->SetVisible(true);
    return pEffect;
}

// The returned pointer is for adjusting the effect just after the spawn. Its release is already
// arranged here, so the caller must not release it or count on it once it has played out.
template <class T>
T* Spawn(const CVector3D& vPosition, const CVector3D& vRotation, const char* pName, CFXPoolManager* pPools,
         EFXKind eKind, TCreator<T> pCreate) {
    T* pEffect = Load<T>(pPools, pName, false, eKind, pCreate);
    if (pEffect == nullptr) return nullptr;  // reported by Load
    // The placement is set before emission starts, so that nothing is emitted at the position a
    // reused effect had before.
    pEffect->SetPosition(vPosition);
    pEffect->SetRotation(vRotation);
    pEffect->SetVisible(true);
    pEffect->SetEmitting(true);
    // The choice depends on whether a pool has the effect's resource name, not on where the effect
    // came from. If a pool had none free and Load made a new one, that one also goes to the pool
    // manager. With no manager, or no pool of that name, the engine releases it when done.
    if (pPools != nullptr && pPools->FindPool(pEffect->GetResourceName()) != nullptr) {
        pPools->ReturnEffect(pEffect);
    } else {
        CEngine::GetInstance()->ReleaseItemWhenDone(pEffect);
    }
    return pEffect;
}

}  // namespace

// The effect stays in the scene, since no release is arranged here; the caller can keep the
// pointer or the returned item number. ppOut may be null when only the number is wanted.
int32_t CreateAndPlaceCustomMaterialEffect(CEngine* pEngine, const char* pName, CCustomMaterialEffect** ppOut) {
    PROJECT_ASSERT(pEngine != nullptr);
    // Cleared before the creation, so the caller finds null instead of an old pointer when -1 is
    // returned.
    if (ppOut != nullptr) *ppOut = nullptr;
    CCustomMaterialEffect* pEffect = pEngine->CreateCustomMaterialEffect(pName);
    PROJECT_GUARD(pEffect != nullptr, "fx", -1);
    pEngine->AddItemToSceneSlot(pEffect, 0);
    if (ppOut != nullptr) *ppOut = pEffect;
    return static_cast<int32_t>(pEffect->GetId());
}

// The class, kind and creator in this and the following wrappers must be changed together. The
// compiler checks that the creator returns the class, but nothing checks that the kind fits.
CRagdollEffect* CFXComponent::LoadRagdollEffect(CFXPoolManager* pPools, const char* pName, bool bForceNew) {
    return Load<CRagdollEffect>(pPools, pName, bForceNew, E_FX_KIND_RAGDOLL, &CEngine::CreateRagdollEffect);
}

CLightEffect* CFXComponent::LoadLightEffect(CFXPoolManager* pPools, const char* pName, bool bForceNew) {
    return Load<CLightEffect>(pPools, pName, bForceNew, E_FX_KIND_LIGHT, &CEngine::CreateLightEffect);
}

CCustomMaterialEffect* CFXComponent::LoadCustomMaterialEffect(CFXPoolManager* pPools, const char* pName,
                                                              bool bForceNew) {
    return Load<CCustomMaterialEffect>(pPools, pName, bForceNew, E_FX_KIND_CUSTOM_MATERIAL,
                                       &CEngine::CreateCustomMaterialEffect);
}

// If the pool under pName holds lights, for example, the kinds differ, the pool is passed over and
// a new model effect is made.
CModelEffect* CFXComponent::LoadModelEffect(CFXPoolManager* pPools, const char* pName, bool bForceNew) {
    return Load<CModelEffect>(pPools, pName, bForceNew, E_FX_KIND_MODEL, &CEngine::CreateModelEffect);
}

CLightningEffect* CFXComponent::LoadLightningEffect(CFXPoolManager* pPools, const char* pName, bool bForceNew) {
    return Load<CLightningEffect>(pPools, pName, bForceNew, E_FX_KIND_LIGHTNING, &CEngine::CreateLightningEffect);
}

CCurveParticlesEffect* CFXComponent::LoadCurveParticlesEffect(CFXPoolManager* pPools, const char* pName,
                                                              bool bForceNew) {
    return Load<CCurveParticlesEffect>(pPools, pName, bForceNew, E_FX_KIND_CURVE_PARTICLES,
                                       &CEngine::CreateCurveParticlesEffect);
}

// The Spawn wrappers repeat the kind and creator of their Load counterparts, so a change to one of
// the pair belongs in the other too. They offer no forced creation: a free pooled effect is used
// whenever there is one.
CRagdollEffect* CFXComponent::SpawnUnlinkedRagdollEffect(const CVector3D& vPosition, const CVector3D& vRotation,
                                                         const char* pName, CFXPoolManager* pPools) {
    return Spawn<CRagdollEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_RAGDOLL, &CEngine::CreateRagdollEffect);
}

CLightEffect* CFXComponent::SpawnUnlinkedLightEffect(const CVector3D& vPosition, const CVector3D& vRotation,
                                                     const char* pName, CFXPoolManager* pPools) {
    return Spawn<CLightEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_LIGHT, &CEngine::CreateLightEffect);
}

CCustomMaterialEffect* CFXComponent::SpawnUnlinkedCustomMaterialEffect(const CVector3D& vPosition,
                                                                       const CVector3D& vRotation, const char* pName,
                                                                       CFXPoolManager* pPools) {
    return Spawn<CCustomMaterialEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_CUSTOM_MATERIAL,
                                        &CEngine::CreateCustomMaterialEffect);
}

CModelEffect* CFXComponent::SpawnUnlinkedModelEffect(const CVector3D& vPosition, const CVector3D& vRotation,
                                                     const char* pName, CFXPoolManager* pPools) {
    return Spawn<CModelEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_MODEL, &CEngine::CreateModelEffect);
}

CLightningEffect* CFXComponent::SpawnUnlinkedLightningEffect(const CVector3D& vPosition, const CVector3D& vRotation,
                                                             const char* pName, CFXPoolManager* pPools) {
    return Spawn<CLightningEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_LIGHTNING,
                                   &CEngine::CreateLightningEffect);
}

// Gives null when no effect could be made, as the other Spawn wrappers do, so callers must check
// before using the result.
CCurveParticlesEffect* CFXComponent::SpawnUnlinkedCurveParticlesEffect(const CVector3D& vPosition,
                                                                       const CVector3D& vRotation, const char* pName,
                                                                       CFXPoolManager* pPools) {
    return Spawn<CCurveParticlesEffect>(vPosition, vRotation, pName, pPools, E_FX_KIND_CURVE_PARTICLES,
                                        &CEngine::CreateCurveParticlesEffect);
}
