// The camera tests' world.
#include "tests/game/components/camera/CameraTestWorld.h"

#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

// Builds the small world the camera tests run in and takes it apart again. SetUp registers the
// types first, because the camera component and its controllers are created through them, then
// sends "Init" and looks up the four controllers the tests drive. GiveHeroClass is an optional
// later step that needs the hero and the keys SetUp made. TearDown deletes the entities first and
// shuts the type registry down last.
DEFINE_TYPE(CTestCameraCtrl) {}
DEFINE_TYPE(CTestSlotsCameraComponent) {}

CCameraCtrl* CTestSlotsCameraComponent::CreateCtrl(const char* szClass) const {
    const std::string sClass(szClass);
    // Any other class name falls through to the base class. Ctrl casts to CTestCameraCtrl without
    // a check, so each slot it is asked for must have its class listed here.
    if (sClass == "CCombatCameraCtrl" || sClass == "CSynchronizedBlockCameraCtrl" || sClass == "CZoomCameraCtrl")
        return CreateTypedObjectByName<CCameraCtrl>(CRntString("CTestCameraCtrl"), base::mem::E_ALLOC_LOGIC);
    return CCameraComponent::CreateCtrl(szClass);
}

CEntity* CTestRegistry::FindEntity(const CRntString& sName) const {
    // SetUp fills slot 0 only, so slot 1 can be null and is skipped; a search for "CameraMan" then
    // ends in null.
    for (CEntity* pEntity : m_apEntities) {
        if (pEntity != nullptr && pEntity->GetName() == sName) return pEntity;
    }
    return nullptr;
}

void CameraWorld::SetUp() {
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    m_pKeys = CGlobalRntStringsMng::GetInstance();
    m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    m_registry.m_apEntities[0] = m_pHero;
    IEntityRegistry::Install(&m_registry);
    m_pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("CameraMan"));
    m_pCamera = CreateComponent<CCameraComponent>(CTestSlotsCameraComponent::GetStaticType());
    ASSERT_NE(m_pCamera, nullptr);
    m_pCamera->Setup(m_pKeys->m_sCAMERA, 0, 0.0f);
    m_pEntity->AddComponent(m_pCamera);
    m_pEntity->UpdateComponentCache();
    SendInit(CVector3D(0.0f, 0.0f, -1000.0f), CVector3D(0.0f, 0.0f, 1.0f));
    // A failed ASSERT in SendInit leaves only SendInit, so the camera item is checked here before
    // the controllers are looked up.
    ASSERT_NE(m_pCamera->GetCameraItem(), nullptr);
    m_pDynamic = dynamic_cast<CDynamicCameraCtrl*>(m_pCamera->GetCtrl(m_pKeys->m_sDYNAMIC));
    m_pFraming = Ctrl(m_pKeys->m_sSYNCRONIZEDBLOCK);
    m_pCombat = Ctrl(m_pKeys->m_sCOMBAT);
    m_pZoom = Ctrl(m_pKeys->m_sZOOM);
    ASSERT_TRUE(m_pDynamic != nullptr && m_pFraming != nullptr && m_pCombat != nullptr && m_pZoom != nullptr);
    m_pCombat->SetPriority(2);
    m_pZoom->SetPriority(3);
}

void CameraWorld::TearDown() {
    // The hero goes before the class it was given. m_pClass is still null here when GiveHeroClass
    // was not called.
    base::mem::Delete(m_pEntity);
    base::mem::Delete(m_pHero);
    base::mem::Delete(m_pClass);
    IEntityRegistry::Install(nullptr);
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    CGlobalRntStringsMng::DestroyInstance();
    ShutdownTypeRegistry();
}

void CameraWorld::SendInit(CVector3D vPosition, CVector3D vDirection) {
    SComponentMessage message(m_pKeys->m_sCAMERA, CRntString("Init"), E_MESSAGE_SET);
    CVector3D* pPosition = &vPosition;
    CVector3D* pDirection = &vDirection;
    // One letter per argument: three floats, then two vectors by address. The vectors are by-value
    // parameters, so the pointers stay valid until OnMessage has returned.
    message.m_Parameters.WriteFormat("fffoo", 45.0f, 100.0f, 60000.0f, pPosition, pDirection);
    ASSERT_EQ(m_pCamera->OnMessage(message), E_MESSAGE_HANDLED);
}

void CameraWorld::GiveHeroClass(const std::string& sClassSource) {
    m_pClass = test_support::LoadClassSource(sClassSource);
    ASSERT_NE(m_pClass, nullptr);
    m_pAnim = CreateComponent<CAnimationComponent>(CAnimationComponent::GetStaticType());
    ASSERT_NE(m_pAnim, nullptr);
    m_pAnim->Setup(m_pKeys->m_sANIMATION, 0, 0.0f);
    m_pHero->AddComponent(m_pAnim);
    m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
    m_pHero->UpdateComponentCache();
    m_pAnim->PopulateActions("DEFAULT");
}
