// The main camera entity the game manager makes for the in-game mode.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/camera/controllers/PureFollowCameraCtrl.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// The real camera component under its class name (the flow tests' stand-in goes by it
// too), with the controllers it makes by name linked in.
class MainCameraTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        for (CType* pType : {CCameraComponent::GetStaticType(), CPureFollowCameraCtrl::GetStaticType(),
                             CDynamicCameraCtrl::GetStaticType(), CCameraScriptComponent::GetStaticType()})
            GetTypeRegistry()->Insert(CRntString(pType->GetName()), pType);
    }
    // The camera entity's component, when it is the real one.
    CCameraComponent* Camera() {
        CEntity* pCamera = Find("MainCamera");
        CComponent* pComponent = pCamera != nullptr ? pCamera->GetComponentByName("CAMERA") : nullptr;
        return CTypedObject::IsA(pComponent, CCameraComponent::GetStaticType())
                   ? static_cast<CCameraComponent*>(pComponent)
                   : nullptr;
    }
    static std::string Name(const CCameraCtrl* pCtrl) { return pCtrl != nullptr ? pCtrl->GetName().CStr() : "-"; }
};

TEST_F(MainCameraTest, MakesTheCameraEntityAimedAtThePlayer) {
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    pPlayer->StorePosition(CVector3D(100.0f, 200.0f, 300.0f));
    m_pManager->CreateMainCamera();

    CEntity* pCamera = Find("MainCamera");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(pCamera->IsUpdatedElsewhere());
    EXPECT_TRUE(m_pManager->GetLooseEntities().Contains(pCamera));
    CComponent* pCameraComponent = pCamera->GetComponentByName("CAMERA");
    CComponent* pScript = pCamera->GetComponentByName("SCRIPT");
    ASSERT_NE(pCameraComponent, nullptr);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pCameraComponent->GetPriority(), 5000);
    EXPECT_EQ(pScript->GetPriority(), 5000);
    EXPECT_TRUE(CTypedObject::IsA(pScript, CCameraScriptComponent::GetStaticType()));
    EXPECT_EQ(m_pManager->GetCamera(), pCamera);
    // Its controllers made with the field of view and planes, the first one placed beside
    // the player and looking along the third axis, the pure-follow one running.
    CCameraComponent* pReal = Camera();
    ASSERT_NE(pReal, nullptr);
    EXPECT_EQ(pReal->GetDefaultFov(), 45.0f);
    EXPECT_EQ(pReal->m_fDefaultNear, 100.0f);
    EXPECT_EQ(pReal->m_fDefaultFar, 60000.0f);
    EXPECT_EQ(pReal->GetTargetEntity(), pPlayer);
    ASSERT_NE(pReal->GetFirstCtrl(), nullptr);
    EXPECT_EQ(pReal->GetFirstCtrl()->m_vCurrentPos, CVector3D(100.0f, 200.0f, 2300.0f));
    EXPECT_EQ(pReal->GetFirstCtrl()->m_vCurrentDir, CVector3D(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Name(pReal->GetTopCtrl()), "PUREFOLLOW");
}

TEST_F(MainCameraTest, AnExistingCameraIsKeptAndADyingOneReplaced) {
    m_pManager->CreateMainCamera();
    m_pManager->CreateMainCamera();
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    // Without a player the camera is made but not aimed: its controllers keep their start.
    CCameraComponent* pReal = Camera();
    ASSERT_NE(pReal, nullptr);
    EXPECT_EQ(pReal->GetTargetEntity(), nullptr);
    ASSERT_NE(pReal->GetFirstCtrl(), nullptr);
    EXPECT_EQ(pReal->GetFirstCtrl()->m_vCurrentPos, CVector3D(0.0f, 0.0f, 15000.0f));
    EXPECT_EQ(Name(pReal->GetTopCtrl()), "PUREFOLLOW");

    m_pManager->FileLooseEntities();
    CEntity* pOld = Find("MainCamera");
    m_pManager->DestroyEntity(pOld);
    m_pManager->CreateMainCamera();
    ASSERT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    EXPECT_NE(m_pManager->GetLooseEntities().GetHead()->m_value, pOld);
}
