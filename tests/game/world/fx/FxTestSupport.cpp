// Effect test helpers.
#include "tests/game/world/fx/FxTestSupport.h"

#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXPoolManager.h"

namespace fx_test {

DEFINE_TYPE(CPXRecordingAttack) {}

// Adds up the amount and then passes the call on, so a test can read the total while the attack
// component still does its normal work.
void CPXRecordingAttack::AddPX(float fAmount, const char* pSource, CEntity* pFrom) {
    ms_fPX += fAmount;
    CPlayerAttackComponent::AddPX(fAmount, pSource, pFrom);
}

// Counts every failed attack, hard or not, before the base class handles it.
void CPXRecordingAttack::OnAttackFailed(bool bHard) {
    ++ms_iFailed;
    CPlayerAttackComponent::OnAttackFailed(bHard);
}

template <class T>
T* AddSibling(CEntity* pEntity, const char* pKey) {
    T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
    // Set up before it is added, so the entity never holds a component without its key.
    pComponent->Setup(base::global::CRntString(pKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    // Refreshed last, once the component is on the entity; a cache built earlier could not include
    // it.
    pEntity->UpdateComponentCache();
    return pComponent;
}

// The template's body exists only in this source file, so other files can link just the types
// listed here. A test that needs another component type has to add a line.
template CInputComponent* AddSibling<CInputComponent>(CEntity*, const char*);
template CModelUpdaterComponent* AddSibling<CModelUpdaterComponent>(CEntity*, const char*);
template CInterpolationComponent* AddSibling<CInterpolationComponent>(CEntity*, const char*);
template CAnimationComponent* AddSibling<CAnimationComponent>(CEntity*, const char*);
template CMagicComponent* AddSibling<CMagicComponent>(CEntity*, const char*);
template CPXRecordingAttack* AddSibling<CPXRecordingAttack>(CEntity*, const char*);
template CMovementComponent* AddSibling<CMovementComponent>(CEntity*, const char*);

CMagicComponent* AddMagic(CEntity* pEntity) {
    CMagicComponent* pMagic = AddSibling<CMagicComponent>(pEntity, "MAGIC");
    pMagic->SetMaxEnergy(1000.0f);
    return pMagic;
}

CFxWorld::CFxWorld() {
    // The engine gets its scene manager before the pool manager is created, because effects are
    // registered as engine items.
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    CFXPoolManager::GetInstance();
}

CFxWorld::~CFxWorld() {
    // Tears down from the top: the pool manager still needs the engine to release its effects, and
    // the resource manager goes last, after everything that uses its resources.
    CFXPoolManager::DestroyInstance();
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    base::res::CResManager::Shutdown();
}

// For files that only need to exist; the content is a filler.
void CFxWorld::Put(const std::string& name) const { m_Files.Put(name, std::string("fx")); }

void CFxWorld::Put(const std::string& name, const std::string& text) const { m_Files.Put(name, text); }

void CFxWorld::Remove(const std::string& name) const { m_Files.Remove(name); }

void CFxWorld::Flush() const { CEngine::GetInstance()->ClearItems(0); }

}  // namespace fx_test
