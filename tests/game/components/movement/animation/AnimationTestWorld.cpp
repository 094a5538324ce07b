// The animation tests' world.
#include "tests/game/components/movement/animation/AnimationTestWorld.h"

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tests/support/charclass/ClassFromSource.h"

// AddComponent creates these classes by name through the type registry, so each test component
// needs its definition here as well as its declaration in the header.
DEFINE_TYPE(CRecordingCallbacks) {}
DEFINE_TYPE(CRecorderComponent) {}
DEFINE_TYPE(CTestLifeComponent) {}
DEFINE_TYPE(CTestScriptComponent) {}

void CTestScriptComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    (void)params;
    m_Ids.push_back(iCallbackId);
}
DEFINE_TYPE(CTestAttackComponent) {}
DEFINE_TYPE(CReleaseRecordingAttack) {}
DEFINE_TYPE(CTestGrabComponent) {}
DEFINE_TYPE(CRecordingMovement) {}
DEFINE_TYPE(CTestTauntComponent) {}

void CTestTauntComponent::OnCallback(int32_t iCallbackId, CProps& /*params*/) { m_Ids.push_back(iCallbackId); }

void CRecorderComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    (void)params;
    m_Ids.push_back(iCallbackId);
    // The hook runs after the id is stored, so it can already see it in m_Ids. Calling an empty
    // std::function would throw, hence the test.
    if (m_OnCall) m_OnCall(iCallbackId);
}

void CTestGrabComponent::OnCallback(int32_t iCallbackId, CProps& /*params*/) {
    m_Ids.push_back(iCallbackId);
    if (m_OnCall) m_OnCall(iCallbackId);
}

void CTestAttackComponent::OnCallback(int32_t iCallbackId, CProps& /*params*/) { m_Ids.push_back(iCallbackId); }

void CReleaseRecordingAttack::ClearHitLists() {
    // The key is noted before the real release runs. ms_Released is static, so it is shared by all
    // instances and keeps its entries from one test to the next until it is cleared.
    ms_Released.emplace_back(GetKey().CStr());
    CPlayerAttackComponent::ClearHitLists();
}

void CTestLifeComponent::OnCallback(int32_t iCallbackId, CProps& /*params*/) { m_Ids.push_back(iCallbackId); }

void CRecordingMovement::OnCallback(int32_t iCallbackId, CProps& params) {
    (void)params;
    m_Ids.push_back(iCallbackId);
}

bool CRecordingCallbacks::OnCallback(CProps& params) {
    // Stays -1 when the block has no "N". The hook then runs before the base class dispatches the
    // block, so a change it makes is in place when the event is handled.
    int32_t iN = -1;
    params.GetInt(base::global::CRntString("N"), iN, false);
    m_Seen.push_back(iN);
    if (m_OnSeen) m_OnSeen(iN);
    return CCallbacksComponent::OnCallback(params);
}

void AnimationWorld::SetUp() {
    // The allocator has to be in place before the first New, and the types have to be registered
    // before AddComponent can create anything by name.
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
}

void AnimationWorld::TearDown() {
    // The hero goes before the class it was given, and both go before the engine. The type
    // registry is closed last.
    base::mem::Delete(m_pHero);
    base::mem::Delete(m_pClass);
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    ShutdownTypeRegistry();
}

namespace {

CCharClass* LoadClass(const std::string& sClassSource) {
    CCharClass* pClass = test_support::LoadClassSource(sClassSource);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is only recorded
    // here and the callers stop on the null pointer.
    EXPECT_NE(pClass, nullptr);
    return pClass;
}

}  // namespace

void AnimationWorld::ReplaceClass(const std::string& sClassSource) {
    m_pClass = LoadClass(sClassSource);
    ASSERT_NE(m_pClass, nullptr);
    // The actions are read from the entity's class, so the new class must be set before
    // PopulateActions.
    m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
    m_pAnim->PopulateActions("DEFAULT");
}

void AnimationWorld::MakeHero(const std::string& sClassSource) {
    m_pClass = LoadClass(sClassSource);
    ASSERT_NE(m_pClass, nullptr);
    m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, base::global::CRntString("Hero"));
    m_pAnim = static_cast<CAnimationComponent*>(AddComponent("CAnimationComponent", "ANIMATION"));
    m_pCallbacks = static_cast<CRecordingCallbacks*>(AddComponent("CRecordingCallbacks", "CALLBACKS"));
    // ASSERT_TRUE leaves only MakeHero; the calling test goes on after a failure.
    ASSERT_TRUE(m_pAnim != nullptr && m_pCallbacks != nullptr);
    m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
    // Binding waits until both components are added, so that they can find each other.
    Rebind();
    m_pAnim->PopulateActions("DEFAULT");
}

CComponent* AnimationWorld::AddComponent(const char* szClass, const char* szKey, int32_t iPriority) {
    auto* pComponent = CreateTypedObjectByName<CComponent>(base::global::CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    EXPECT_NE(pComponent, nullptr) << szClass;
    // The failure above does not stop the test, so null is returned before Setup would use the
    // pointer. Callers cast the result themselves, so the class name must match the type they cast
    // to.
    if (pComponent == nullptr) return nullptr;
    pComponent->Setup(base::global::CRntString(szKey), iPriority, 0.0f);
    m_pHero->AddComponent(pComponent);
    return pComponent;
}

void AnimationWorld::Rebind() { m_pHero->UpdateComponentCache(); }
